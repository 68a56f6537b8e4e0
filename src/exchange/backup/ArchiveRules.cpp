// CArchiveRules: the archive's event and task rules.
#include "exchange/backup/ArchiveRules.h"

#include "core/items/EventItem.h"
#include "core/items/Occurrence.h"
#include "core/items/TaskItem.h"

namespace {

bool IsKept(const CCalendarItem &item, bool archiveLocked)
{
    return item.HasFlag(CCalendarItem::FlagDeleted) ||
           (item.HasFlag(CCalendarItem::FlagLocked) && !archiveLocked);
}

} // namespace

bool CArchiveRules::IsEventToArchive(const CEventItem &event, const CDateTime &cutOff, const CDateTime &today,
                                     bool archiveLocked)
{
    if (IsKept(event, archiveLocked))
        return false;
    if (!event.IsRecurring())
        return event.GetStart() + event.GetDuration() < cutOff;
    // A series without an end goes on for ever.
    if (!event.GetPattern().HasEndDate() || !(event.GetPatternEnd() < cutOff))
        return false;
    // An occurrence moved to a later date keeps the whole series (with its reminders) in the
    // calendar until that occurrence too has ended before the cut-off.
    for (const CRecurrenceException &exception : event.GetExceptions())
        if (!exception.IsDeleted() && !(exception.GetEnd() < cutOff))
            return false;
    CDateTime from = today;
    if (event.GetPatternEnd() < today) {
        const CDateTime start = event.GetStart();
        from = event.GetPatternEnd().DatePart() + (start - start.DatePart());
    }
    COccurrence last;
    CDateSpan lead;
    if (!event.FindOccurrenceFrom(false, from, last, lead) &&
        !event.FindOccurrenceBefore(false, from, last, lead))
        return false;
    return last.End() < cutOff;
}

bool CArchiveRules::IsTaskToArchive(const CTaskItem &task, const CDateTime &cutOff, bool archiveLocked)
{
    if (IsKept(task, archiveLocked) || !task.IsCompleted())
        return false;
    // Completed on the cut-off day counts, whatever the hour.
    return !(cutOff.DatePart() < task.GetCompletedDate().DatePart());
}
