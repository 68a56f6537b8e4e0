/*
 * Decides whether a calendar item falls in a shown period of start plus dayCount days, with flags
 * that govern hidden items, tasks with due dates, completed tasks and tasks shown from their
 * start. End gives the period's exclusive end, and Contains tests one item against start and that
 * end by its kind.
 */
#include "containers/base/ShownRange.h"

#include "core/dates/DateRules.h"
#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"

CDateTime CShownRange::End() const
{
    // A load tests every item against the same period: its end is worked out once.
    thread_local CDateTime lastStart;
    thread_local int lastCount = -1;
    thread_local CDateTime lastEnd;
    // The cache lives per thread and holds one period; a different start or count, or an invalid
    // start, makes it compute again. lastCount starts at -1 so no call hits before the first
    // store.
    if (start.IsValid() && lastStart.IsValid() && dayCount == lastCount && start == lastStart)
        return lastEnd;
    CDateTime end = start;
    AddDays(end, dayCount);
    lastStart = start;
    lastCount = dayCount;
    lastEnd = end;
    return end;
}

bool CShownRange::Contains(const CCalendarItem &item) const
{
    // Hidden items pass only when the range shows hidden ones; deleted items never pass.
    if (item.HasFlag(CCalendarItem::FlagHidden) && !showHidden)
        return false;
    if (item.HasFlag(CCalendarItem::FlagDeleted))
        return false;
    const CDateTime end = End();
    if (item.GetKind() == CCalendarItem::KindEvent) {
        const auto &event = static_cast<const CEventItem &>(item);
        if (!event.IsRecurring()) {
            // An event that starts exactly at the end is not refused here; one that ends exactly
            // at the start falls to the midnight test below.
            if (event.GetStart() > end)
                return false;
            if (event.GetStart() + event.GetDuration() > start)
                return true;
            // A zero-length event at midnight is an all-day mark of its day.
            return event.GetStart() == event.GetStart().DatePart() && event.GetDuration().Value() == 0.0;
        }
        // A recurring event is in when flagged always in range, or when it starts by the end and
        // its pattern either has no end or ends after the start.
        if (event.HasFlag(FlagAlwaysInRange))
            return true;
        if (event.GetStart() > end)
            return false;
        if ((event.GetRecurrenceFlags() & PatternHasEnd) == 0)
            return true;
        return event.GetPatternEnd() > start;
    }
    if (item.GetKind() == CCalendarItem::KindTask) {
        const auto &task = static_cast<const CTaskItem &>(item);
        if (!includeTasksWithDue || !task.HasDueDate())
            return false;
        if (task.IsCompleted() && !includeCompleted)
            return false;
        // A task is placed by its due date: due within start to end shows. A task due later shows
        // only when tasks run from start to due and it starts before the end. Example: 7 days from
        // the 1st give the 8th as end; a task due the 10th that starts the 5th shows only with
        // tasksFromStart.
        if (task.GetDueDate() < start)
            return false;
        if (task.GetDueDate() < end)
            return true;
        return tasksFromStart && task.HasStartDate() && task.GetStartDate() < end;
    }
    // Any other kind is never in the range.
    return false;
}
