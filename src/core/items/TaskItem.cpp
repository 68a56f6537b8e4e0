// Task item: dates and completion, reminder check, copies and conversion from events, next
// due dates of recurring tasks, and the values of its display item.
#include "core/items/TaskItem.h"

#include "core/system/AppSettings.h"
#include "core/dates/DateRules.h"
#include "core/items/DisplayNotes.h"
#include "core/items/EventItem.h"
#include "core/lists/ItemTypeCatalog.h"
#include "core/system/StringTable.h"

namespace {

// Returns false when the parts cannot be read, so CopyFromEvent then keeps an end time it cannot
// split.
bool IsMidnight(const CDateTime &t)
{
    CDateTime::Parts p;
    return t.GetParts(p) && p.hour == 0 && p.minute == 0 && p.second == 0;
}

// The date `days` days after the date, or `months` months after it keeping its day (the
// month's last day when shorter).
CDateTime DaysLater(CDateTime date, long days)
{
    AddDays(date, days);
    return date;
}
// Works on a copy so that `out` is written only when AddMonths succeeds; GetNextDueDate then
// returns false and leaves `next` as it was.
bool MonthsLater(const CDateTime &from, int months, CDateTime &out)
{
    CDateTime date = from;
    if (!AddMonths(date, from.GetDay(), months))
        return false;
    out = date;
    return true;
}
} // namespace

// The ids here are not consecutive, so a table maps each priority to its string. GetTaskStatusName
// instead adds the status to a base id.
QString GetPriorityName(int priority)
{
    static constexpr int kIds[] = {59419, 59420, 59423, 59421, 59422};
    return priority >= 0 && priority <= 4 ? LoadResString(kIds[priority]) : QString();
}

QString GetTaskStatusName(int status)
{
    return status >= 0 && status <= 4 ? LoadResString(59395 + status) : QString();
}

// For example, PriorityHigh (1) sorts as 3 and PriorityLowest (4) as 0.
int PriorityToSortOrder(int priority)
{
    return priority >= 0 && priority <= 4 ? 4 - priority : -1;
}

CTaskItem::CTaskItem()
{
    SetKind(KindTask);
}

// Delegates first so that the kind is set before the record id.
CTaskItem::CTaskItem(std::uint32_t recordId) : CTaskItem()
{
    SetRecordId(recordId);
}

CTaskItem::~CTaskItem() = default;

void CTaskItem::CopyFromItem(const CCalendarItem &other)
{
    CopyFromItem(other, CDateTime());
}

void CTaskItem::CopyFromItem(const CCalendarItem &other, const CDateTime &occurrence)
{
    // Tasks are tested first. The copy is then stripped of its identity, so storing it makes a new
    // record rather than overwriting the source. A source that is neither a task nor an event
    // leaves this task unchanged.
    if (const auto *task = dynamic_cast<const CTaskItem *>(&other)) {
        Copy(*task);
        SetRecordId(0);
        SetDataFileStamp(0);
        SetUniqueId(QString());
        SetKeepMark(0);
        return;
    }
    if (const auto *event = dynamic_cast<const CEventItem *>(&other))
        CopyFromEvent(*event, occurrence);
}

void CTaskItem::CopyFromEvent(const CEventItem &event, const CDateTime &occurrence)
{
    CDateTime start = event.GetStart();
    CDateSpan duration = event.GetDuration();
    QString subject = event.GetSubject();
    QString notes = event.GetNotes();
    // The event's series start, duration and texts are used unless a nonzero occurrence of a
    // recurring event is given. Then an exception for that occurrence replaces start and duration,
    // and replaces subject and notes only where its override bits say so.
    if (occurrence.Value() != 0.0 && event.IsRecurring()) {
        const int index = event.FindExceptionIndex(occurrence);
        if (index >= 0) {
            const CRecurrenceException &x = *event.GetExceptionAt(index);
            start = x.newStart;
            duration = x.duration;
            if (x.overrideFlags & CRecurrenceException::OverrideSubject)
                subject = x.subject;
            if (x.overrideFlags & CRecurrenceException::OverrideNotes)
                notes = x.notes;
        } else {
            CDateTime::Parts day, time;
            // With no exception, the occurrence's day is joined to the series' start time and the
            // seconds are dropped. For example, occurrence 12 May with series start 3 March
            // 09:30:45 gives 12 May 09:30. If either date cannot be split, the series start stays.
            if (occurrence.GetParts(day) && start.GetParts(time))
                start = CDateTime(day.year, day.month, day.day, time.hour, time.minute, 0);
        }
    }
    // An event that ends at midnight ends on the day before: an all-day event is due on its
    // last day, not the next.
    CDateTime end = start + duration;
    // Only a positive duration is pulled back, so a zero-length event at midnight stays on its own
    // day. For example, 10 June 00:00 plus two days ends 12 June 00:00, and the task is due 11
    // June.
    if (duration > CDateSpan(0.0) && IsMidnight(end))
        end = end - CDateSpan(0, 0, 1, 0);
    // The due date must be set before the start date. SetStartDate rejects any day when TF_HAS_DUE
    // is clear, so the reverse order would lose the start.
    SetDueDate(end);
    SetStartDate(start);
    SetSubject(subject);
    SetNotes(notes);
    // The packed word is split into its low and high 16 bits, which are passed in that order.
    if (event.HasFlag(FlagReminderWindowSize)) {
        const std::uint32_t size = event.GetReminderWindowSize();
        SetReminderWindowSize(true, int(size & 0xFFFF), int(size >> 16));
    }
    if (event.HasFlag(FlagEditorWindowSize)) {
        const std::uint32_t size = event.GetEditorWindowSize();
        SetEditorWindowSize(true, int(size & 0xFFFF), int(size >> 16));
    }
    SetItemTypeIndex(event.GetItemTypeIndex());
    SetItemTypeName(event.GetItemTypeName());
    SetCategories(event.GetCategories());
    // Of the event's flags, only the locked flag is carried over.
    SetFlag(FlagLocked, event.HasFlag(FlagLocked));
}

// This always succeeds and returns the stored values even when TF_HAS_DUE or TF_HAS_START is
// clear, so callers must check those flags themselves.
bool CTaskItem::GetTaskDates(CDateTime &startDate, CDateTime &dueDate) const
{
    startDate = m_startDate;
    dueDate = m_dueDate;
    return true;
}

void CTaskItem::SetDueDate(const CDateTime &date)
{
    m_dueDate = DateOnly(date);
    SetFlag(TF_HAS_DUE, true);
}

bool CTaskItem::SetStartDate(const CDateTime &date)
{
    const CDateTime day = DateOnly(date);
    // For example, with due 5 May a start of 7 May is rejected, and HasStartDate then reports
    // false even though m_startDate still holds the old day.
    if (!HasDueDate() || day > m_dueDate) {
        SetFlag(TF_HAS_START, false);
        return false;
    }
    m_startDate = day;
    SetFlag(TF_HAS_START, true);
    return true;
}

void CTaskItem::SetCompletionDate(const CDateTime &date)
{
    // Leaves TF_COMPLETED, status and percent alone; MarkCompleted is what sets those.
    m_completedDate = DateOnly(date);
}

void CTaskItem::MarkCompleted(const CDateTime &date)
{
    m_status = StatusCompleted;
    m_percentComplete = 100;
    SetFlag(TF_COMPLETED, true);
    SetCompletionDate(date);
    ClearReminder();
}

void CTaskItem::ClearCompleted()
{
    // A task that is not flagged completed keeps its status and percent, so In Progress at 40
    // stays that way.
    if (!IsCompleted())
        return;
    m_status = StatusNotStarted;
    m_percentComplete = 0;
    SetFlag(TF_COMPLETED, false);
}

bool CTaskItem::IsOverdue() const
{
    return !IsCompleted() && HasDueDate() && m_dueDate < GetToday();
}

bool CTaskItem::IsReminderDue(const CDateTime &when, bool force, CDateTime *occurrence,
                              CDateTime *reminderTime, bool *snoozed) const
{
    // Past this check `snoozed` is written straight away, even when the reminder then turns out
    // not to be due.
    if (HasFlag(FlagDeleted))
        return false;
    CDateTime moment, occurrenceDate;
    const bool isSnoozed = HasFlag(FlagSnoozed);
    if (snoozed)
        *snoozed = isSnoozed;
    // A snooze takes over from the regular reminder even when FlagReminder is off. In both
    // branches the reminder becomes due once `when` reaches the moment. For example, with a moment
    // of 09:00, a `when` of 08:59 gives false unless forced, and 09:00 gives true.
    if (isSnoozed) {
        moment = GetSnoozedUntil();
        occurrenceDate = GetSnoozedOccurrence();
        if (moment > when && !force)
            return false;
    } else {
        if (!HasFlag(FlagReminder))
            return false;
        moment = m_reminderTime;
        // The reported occurrence is the reminder's own day, not the due date.
        occurrenceDate = DateOnly(m_reminderTime);
        if (when < moment && !force)
            return false;
    }
    if (occurrence)
        *occurrence = occurrenceDate;
    if (reminderTime)
        *reminderTime = moment;
    return true;
}

bool CTaskItem::GetNextDueDate(const CDateTime &from, CDateTime &next) const
{
    if (!IsRecurring() || !HasDueDate() || HasFlag(TF_SERIES_CLOSED))
        return false;
    const CRecurrencePattern &pattern = GetPattern();
    const long interval = pattern.GetInterval();
    const std::uint32_t period = pattern.Period();
    const std::uint32_t kind = pattern.Kind();
    // Regenerating tasks count from the completion day `from`, not from the due date. For example,
    // from 10 May a daily interval of 3 gives 13 May, and a weekly interval of 2 gives 24 May.
    // Yearly steps are 12 months per interval.
    if (kind == Recur::Regenerate) {
        switch (period) {
        case Recur::Daily:
            next = DaysLater(from, interval);
            return true;
        case Recur::Weekly:
            next = DaysLater(from, 7 * interval);
            return true;
        case Recur::Monthly:
            return MonthsLater(from, int(interval), next);
        case Recur::Yearly:
            return MonthsLater(from, 12 * int(interval), next);
        default:
            return false;
        }
    }
    // Other kinds step from the stored due date. Daily and weekly accept only by-date patterns,
    // while monthly and yearly also accept nth-weekday patterns; anything else gives false. Daily
    // adds the interval directly, and the rest ask the pattern for its next date.
    const bool byDate = kind == Recur::ByDate;
    const bool nthWeekday = kind == Recur::NthWeekday;
    switch (period) {
    case Recur::Daily:
        if (!byDate)
            return false;
        next = DaysLater(m_dueDate, interval);
        return true;
    case Recur::Weekly:
        if (!byDate)
            return false;
        next = NextPatternDate(m_dueDate);
        return true;
    case Recur::Monthly:
    case Recur::Yearly:
        if (!byDate && !nthWeekday)
            return false;
        next = NextPatternDate(m_dueDate);
        return true;
    default:
        return false;
    }
}

bool CTaskItem::StepsAlongPattern() const
{
    if (!IsRecurring() || !HasDueDate() || HasFlag(TF_SERIES_CLOSED))
        return false;
    const CRecurrencePattern &pattern = GetPattern();
    const std::uint32_t kind = pattern.Kind();
    // A regenerating task has no fixed dates to search, so it has no occurrence on a given day.
    if (kind == Recur::Regenerate)
        return false;
    // A word without a kind steps by date, as the pattern itself does.
    switch (pattern.Period()) {
    case Recur::Daily:
    case Recur::Weekly:
        return kind == Recur::ByDate || kind == 0;
    case Recur::Monthly:
    case Recur::Yearly:
        return kind == Recur::ByDate || kind == 0 || kind == Recur::NthWeekday;
    default:
        return false;
    }
}

bool CTaskItem::GetOccurrenceOnOrAfter(const CDateTime &date, CDateTime &first) const
{
    if (!StepsAlongPattern())
        return false;
    const CRecurrencePattern &pattern = GetPattern();
    CDateTime found;
    // Both the search and the series-end test must pass. The time of `date` is dropped before the
    // search, and dropped again from the date found.
    if (!pattern.FirstDateOnOrAfter(date.DatePart(), found) || !pattern.IsBeforeSeriesEnd(found))
        return false;
    first = found.DatePart();
    return true;
}

bool CTaskItem::MoveToDueDate(const CDateTime &newDue)
{
    if (!IsRecurring() || HasFlag(TF_SERIES_CLOSED) || !HasDueDate() || IsCompleted())
        return false;
    // The old due date is kept so that the offsets of the start date and the reminder can be
    // measured from it. For example, due 10 May, start 7 May and reminder 9 May 08:00, moved to 20
    // May, give start 17 May and reminder 19 May 08:00.
    const CDateTime oldDue = m_dueDate;
    SetDueDate(newDue);
    ClearSnooze();
    if (HasStartDate())
        SetStartDate(m_dueDate - (oldDue - m_startDate));
    if (HasFlag(FlagReminder))
        m_reminderTime = m_dueDate - (oldDue - m_reminderTime);
    // TF_COMPLETED needs no clearing here because the check above already refused completed tasks;
    // ClearCompleted has to run before a completed task can move.
    m_status = StatusNotStarted;
    m_percentComplete = 0;
    return true;
}

bool CTaskItem::OverlapsRange(const CDateTime &start, const CDateTime &end) const
{
    // An empty range meets nothing.
    if (start == end || !HasDueDate())
        return false;
    // For example, with due 10 May and no start date, the range [10 May, 11 May) meets the task.
    // The range [11 May, 12 May) does not, because 11 May is not before 10 May plus one day.
    const CDateTime &first = HasStartDate() ? m_startDate : m_dueDate;
    // The task lasts through its due day, as its display item does: a range that opens on
    // the due day meets it.
    return start < m_dueDate + kOneDay && first < end;
}

bool CTaskItem::IsShownInRange(const CDateTime &rangeStart, int dayCount) const
{
    if (dayCount <= 0 || !HasDueDate())
        return false;
    // A task due before the range opens is never shown, whatever its start date or the STSD
    // setting.
    if (m_dueDate < rangeStart)
        return false;
    const CDateTime rangeEnd = rangeStart + CDateSpan(double(dayCount));
    // For example, a range from 1 May over 7 days ends at 8 May 00:00. A task due 7 May is shown;
    // one due 8 May is shown only with the setting on and a start date before 8 May.
    if (m_dueDate < rangeEnd)
        return true;
    return ProgramSettings().tasksOverStartToDue != 0 && HasStartDate() && m_startDate < rangeEnd;
}

TaskDisplayValues CTaskItem::GetDisplayValues(DisplayBuilder builder, int detailsMode, bool noDetails) const
{
    TaskDisplayValues v;
    v.recordId = GetRecordId();
    v.text = GetSubject();
    v.text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // noDetails forces mode 0, in which the notes only set the has-notes flag.
    const int mode = noDetails ? 0 : detailsMode;
    if (mode == 0) {
        if (!GetNotes().isEmpty())
            v.flags |= DisplayHasNotes;
    } else {
        // Only the views cut long notes; printing keeps them whole outside the one-line mode.
        v.details = (mode == 1 || builder == DisplayBuilder::View) ? DisplayNotesText(GetNotes(), mode)
                                                                   : NotesWithoutTrailingBreaks(GetNotes());
        // In modes 1 and 2 the flag follows the treated text, so notes that treat to nothing do
        // not set it. Other modes test the raw notes.
        if (mode == 1 || mode == 2 ? !v.details.isEmpty() : !GetNotes().isEmpty())
            v.flags |= DisplayHasNotes;
    }
    v.created = GetCreatedTime();
    v.modified = GetModified();

    // shownStart takes the due date even without TF_HAS_DUE; in that case shownEnd and the
    // occurrence date keep their default values.
    v.shownStart = m_dueDate;
    if (HasDueDate()) {
        v.flags |= DisplayHasDue;
        v.occurrenceDate = m_dueDate;
        v.shownEnd = m_dueDate + kOneDay;
    }
    // Print always shows the task from its start date; views do so only with the STSD setting.
    const bool fromStart = builder == DisplayBuilder::Print || ProgramSettings().tasksOverStartToDue != 0;
    if (HasStartDate() && fromStart) {
        v.flags |= DisplayHasStart;
        v.shownStart = m_startDate;
    }
    // Only views mark a task all-day. With the start not after the due date the span is always a
    // day or more; for example, start 3 May and due 5 May give three days.
    if (builder == DisplayBuilder::View && HasDueDate() && v.shownEnd - v.shownStart >= kOneDay)
        v.flags |= DisplayAllDay;

    if (IsRecurring())
        v.flags |= DisplayRecurring;
    if (HasFlag(TF_SERIES_CLOSED))
        v.flags |= DisplaySeriesClosed;
    if (HasFlag(FlagReminder))
        v.flags |= DisplayReminder;
    if (GetKeepMark() != 0)
        v.flags |= DisplayKeepMark;
    // With force the time passed plays no part. A snoozed task, or one with its reminder on,
    // always gets its moment and this flag.
    if (IsReminderDue(GetNow(), true, nullptr, &v.reminderMoment))
        v.flags |= DisplayReminderMoment;
    if (HasFlag(FlagLocked))
        v.flags |= DisplayLocked;
    v.flags |= DisplayNotPrivate;

    v.status = m_status;
    v.percentComplete = m_percentComplete;
    v.priority = m_priority;
    // Completed takes precedence, so a completed task never carries the overdue flag.
    if (IsCompleted()) {
        v.flags |= DisplayCompleted;
        v.completedDate = m_completedDate;
    } else if (IsOverdue()) {
        v.flags |= DisplayOverdue;
    }
    v.itemTypeIndex = GetItemTypeIndex();
    v.itemTypeName = GetItemTypeName();
    v.categories = GetCategories();
    return v;
}
