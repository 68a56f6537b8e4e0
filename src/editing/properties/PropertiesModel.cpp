// The Properties window's texts.
#include "editing/properties/PropertiesModel.h"

#include "core/dates/DateFormats.h"
#include "core/dates/DurationText.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/items/RecurrenceException.h"
#include "core/items/TaskItem.h"
#include "core/system/PrintfText.h"
#include "core/system/SystemUtilities.h"
#include "editing/base/EditingStrings.h"

#include <algorithm>

namespace {

QString Stamp(const CDateTime &t)
{
    // An invalid time, or one whose value is zero, shows as empty text rather than a date.
    return t.IsValid() && t.Value() != 0.0 ? FormatDateTimeOrDate(t) : QString();
}

QString DateOrNone(bool has, const CDateTime &date)
{
    // The date is formatted with true as the second argument, as for all-day values. A missing
    // date reads "None".
    return has ? FormatDateTimeOrDate(date, true) : QStringLiteral("None");
}

} // namespace

CPropertiesModel::CPropertiesModel(const CItemRef &holder) : m_holder(holder) {}

QString CPropertiesModel::GetItemTypeName() const
{
    const CCalendarItem *item = m_holder.GetItem();
    return item ? item->GetItemTypeName() : QString();
}

QString CPropertiesModel::GetTitle() const
{
    QString name = GetItemTypeName();
    // An item of no known type still gets a title, with the undefined type's text in the type's
    // place.
    if (name.isEmpty())
        name = EditingText(EditText::UndefinedType);
    return PrintfText(EditingText(EditText::PropertiesTitle), {name});
}

bool CPropertiesModel::HasEventGeneral() const
{
    return m_holder.GetEvent() != nullptr;
}

bool CPropertiesModel::HasExceptions() const
{
    const CEventItem *event = m_holder.GetEvent();
    // Exceptions count only on a recurring event, so a non-recurring one shows none even if it
    // holds some.
    return event && event->IsRecurring() && event->GetExceptionCount() > 0;
}

bool CPropertiesModel::HasTaskGeneral() const
{
    return m_holder.GetTask() != nullptr;
}

EventProperties CPropertiesModel::GetEventProperties(const CDateTime &now) const
{
    EventProperties p;
    const CEventItem *event = m_holder.GetEvent();
    if (!event)
        return p;
    p.subject = event->GetSubject();
    p.created = Stamp(event->GetCreatedTime());
    p.modified = Stamp(event->GetModified());
    CDateTime start = event->GetStart();
    CDateSpan duration = event->GetDuration();
    const CDateTime key = m_holder.GetOccurrenceDate();
    // The occurrence date chooses which occurrence is described. A zero or invalid date describes
    // the series itself.
    if (event->IsRecurring() && key.IsValid() && key.Value() != 0.0) {
        const int index = event->FindExceptionIndex(key);
        // A stored exception replaces the start and the duration. It replaces the subject only
        // when its override flag is set.
        if (index >= 0) {
            const CRecurrenceException &x = event->GetExceptions()[std::size_t(index)];
            start = x.newStart;
            duration = x.duration;
            if (x.overrideFlags & CRecurrenceException::OverrideSubject)
                p.subject = x.subject;
        } else {
            // An occurrence without an exception keeps the series' time of day on the occurrence's
            // own date.
            start = CDateTime(key.GetYear(), key.GetMonth(), key.GetDay(), start.GetHour(), start.GetMinute(),
                              start.GetSecond());
        }
    }
    // An all-day event (or occurrence) starts on a day, not at midnight: as its editor shows it.
    const CDateTime end = start + duration;
    // Example: a start at 00:00 with a duration of 1.0 ends at 00:00 the next day and shows as a
    // date alone. A duration of 0.5 ends at 12:00 and shows with its time.
    const bool allDay = start.GetHour() == 0 && start.GetMinute() == 0 && end.GetHour() == 0 &&
                        end.GetMinute() == 0 && duration.Value() >= 1.0;
    p.start = FormatDateTimeOrDate(start, allDay);
    p.duration = FormatDuration(duration);
    CDateTime when, occurrence;
    bool snoozed = false;
    // Slot 0 gives the previous reminder, with the snoozed text appended when it was snoozed. Slot
    // 1 gives the next reminder.
    if (event->FindReminder(0, now, when, occurrence, snoozed)) {
        p.previousReminder = FormatDateTimeOrDate(when);
        if (snoozed)
            p.previousReminder += EditingText(EditText::Snoozed);
    }
    if (event->FindReminder(1, now, when, occurrence, snoozed))
        p.nextReminder = FormatDateTimeOrDate(when);
    if (event->IsRecurring())
        p.recurrence = event->GetRecurrenceText();
    return p;
}

TaskProperties CPropertiesModel::GetTaskProperties() const
{
    TaskProperties p;
    const CTaskItem *task = m_holder.GetTask();
    if (!task)
        return p;
    p.subject = task->GetSubject();
    p.created = Stamp(task->GetCreatedTime());
    p.modified = Stamp(task->GetModified());
    // Each optional date shows as "None" while its flag is off, whatever date the task holds.
    p.due = DateOrNone(task->HasDueDate(), task->GetDueDate());
    p.start = DateOrNone(task->HasStartDate(), task->GetStartDate());
    // The reminder time shows only while the task's reminder flag is set.
    p.reminder = task->HasFlag(CCalendarItem::FlagReminder) ? FormatDateTimeOrDate(task->GetReminderTime())
                                                            : QStringLiteral("None");
    p.status = GetTaskStatusName(task->GetStatus());
    p.percent = FormatPercent(task->GetPercentComplete());
    p.completed = DateOrNone(task->IsCompleted(), task->GetCompletedDate());
    p.categories = task->GetCategories();
    p.priority = GetPriorityName(task->GetPriority());
    return p;
}

std::vector<ExceptionRow> CPropertiesModel::GetExceptionRows() const
{
    std::vector<ExceptionRow> rows;
    const CEventItem *event = m_holder.GetEvent();
    if (!event)
        return rows;
    const auto &exceptions = event->GetExceptions();
    for (std::size_t i = 0; i < exceptions.size(); ++i) {
        const CRecurrenceException &x = exceptions[i];
        ExceptionRow row;
        row.key = x.keyDate;
        // The index is the exception's place in the event's array, taken before sorting, so it
        // still finds that exception after the rows are reordered.
        row.index = int(i);
        // The date column shows only the day part of the key date.
        row.date = FormatDateTimeOrDate(x.keyDate.DatePart(), true);
        row.status = x.IsDeleted() ? QStringLiteral("Deleted") : FormatDateTimeOrDate(x.newStart);
        rows.push_back(row);
    }
    // stable_sort keeps exceptions with equal key dates in their stored order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ExceptionRow &a, const ExceptionRow &b) { return a.key < b.key; });
    return rows;
}
