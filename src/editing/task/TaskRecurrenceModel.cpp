// The task recurrence dialog's working copy and its OK.
#include "editing/task/TaskRecurrenceModel.h"

#include "core/dates/DateFormats.h"
#include "core/dates/DateRules.h"
#include "core/items/RecurrenceBits.h"
#include "core/items/TaskItem.h"
#include "core/system/Messages.h"
#include "core/system/PrintfText.h"
#include "editing/base/EditingStrings.h"
#include "editing/base/OutOfRangeQuestion.h"

namespace {

using Row = TaskRecurrenceRow;

// Moves a time to 23:59:59 on the same date, so an end date covers the whole day. For example,
// 09:30 on a day becomes 23:59:59 on that day.
CDateTime EndOfDay(const CDateTime &day)
{
    return CDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), 23, 59, 59);
}

// The Last bit wins and gives index 4. Otherwise the first set week bit gives 0 to 3, and with no
// week bit the week is derived from the day.
int WeekIndexOfWord(std::uint32_t word, int day)
{
    if (word & Recur::Last)
        return 4;
    for (int i = 0; i < 4; ++i) {
        if (word & CRecurrencePatternBuilder::WeekBit(i))
            return i;
    }
    return CRecurrencePatternBuilder::WeekOfMonth(day);
}

} // namespace

// An existing pattern is used only if the task recurs, has period bits and has a valid start.
// Otherwise the form defaults to Weekly, starting on the due date (or today) and ending the same
// day. With no end date stored, the end shown is the end of today or of the start, whichever is
// later.
CTaskRecurrenceModel::CTaskRecurrenceModel(CTaskItem &task, bool readOnly)
    : m_task(task), m_readOnly(readOnly)
{
    const std::uint32_t word = task.GetRecurrenceFlags();
    if (task.IsRecurring() && (word & Recur::PeriodMask) && task.GetPatternStart().IsValid()) {
        m_form.start = task.GetPatternStart();
        m_form.endsOn = (word & Recur::HasEndDate) != 0;
        if (m_form.endsOn) {
            m_form.end = EndOfDay(task.GetPatternEnd());
        } else {
            const CDateTime today = GetTodayOrNow();
            m_form.end = EndOfDay(today > m_form.start ? today : m_form.start);
        }
        FillFromPattern();
    } else {
        const CDateTime due = task.HasDueDate() ? task.GetDueDate().DatePart() : GetTodayOrNow();
        m_form.start = due;
        m_form.end = EndOfDay(due);
        FillDefaults(Recur::Weekly);
    }
}

bool CTaskRecurrenceModel::CanRemove() const
{
    return m_task.IsRecurring() && !m_readOnly;
}

// Sets only the chosen period's fields plus the period itself; the other pages keep their values.
// Months are stored as 0-based indexes, so month 3 becomes index 2.
void CTaskRecurrenceModel::FillDefaults(std::uint32_t period)
{
    TaskRecurrenceForm &f = m_form;
    f.period = period;
    const CDateTime &s = f.start;
    const int weekday = CRecurrencePatternBuilder::WeekdayIndex(s);
    const int week = CRecurrencePatternBuilder::WeekOfMonth(s.GetDay());
    switch (period) {
    case Recur::Daily:
        f.dailyRow = Row::Every;
        f.dailyEvery = f.dailyRegenerate = 1;
        break;
    case Recur::Weekly:
        f.weeklyRow = Row::Every;
        f.weeklyEvery = f.weeklyRegenerate = 1;
        f.weekdays = Recur::WeekdayBit(s.GetDayOfWeek());
        break;
    case Recur::Monthly:
        f.monthlyRow = Row::Every;
        f.monthlyDay = s.GetDay();
        f.monthlyDayEvery = f.monthlyNthEvery = f.monthlyRegenerate = 1;
        f.monthlyWeek = week;
        f.monthlyWeekday = weekday;
        break;
    case Recur::Yearly:
        f.yearlyRow = Row::Every;
        f.yearlyMonth = f.yearlyNthMonth = s.GetMonth() - 1;
        f.yearlyDay = s.GetDay();
        f.yearlyWeek = week;
        f.yearlyWeekday = weekday;
        f.yearlyRegenerate = 1;
        break;
    default:
        break;
    }
}

// Defaults come first, so any field the pattern lacks keeps its start-derived value. A stored
// interval of 0 or less becomes 1. A day outside 1 to 31 falls back to the start's day.
void CTaskRecurrenceModel::FillFromPattern()
{
    const CRecurrencePattern &p = m_task.GetPattern();
    const std::uint32_t word = p.GetWord();
    FillDefaults(p.Period());
    TaskRecurrenceForm &f = m_form;
    const int every = std::max<int>(1, p.GetInterval());
    const Row row = p.Kind() == Recur::Regenerate   ? Row::Regenerate
                    : p.Kind() == Recur::NthWeekday ? Row::Nth
                                                    : Row::Every;
    const int day = p.GetDayNumber() >= 1 && p.GetDayNumber() <= 31 ? p.GetDayNumber() : f.start.GetDay();
    switch (p.Period()) {
    case Recur::Daily:
        f.dailyRow = row;
        f.dailyEvery = f.dailyRegenerate = every;
        break;
    case Recur::Weekly:
        // Weekly has no Nth row, so any kind other than Regenerate maps to Every.
        f.weeklyRow = row == Row::Regenerate ? Row::Regenerate : Row::Every;
        f.weeklyEvery = f.weeklyRegenerate = every;
        // With no weekday bits in the word, the weekday from the defaults stays.
        if (word & Recur::WeekdayMask)
            f.weekdays = word & Recur::WeekdayMask;
        break;
    case Recur::Monthly:
        f.monthlyRow = row;
        f.monthlyDayEvery = f.monthlyNthEvery = f.monthlyRegenerate = every;
        f.monthlyDay = day;
        f.monthlyWeek = WeekIndexOfWord(word, day);
        break;
    case Recur::Yearly:
        f.yearlyRow = row;
        // The Yearly date and Nth rows carry no count, so the interval is read only for
        // Regenerate.
        if (row == Row::Regenerate)
            f.yearlyRegenerate = every;
        f.yearlyWeek = WeekIndexOfWord(word, day);
        break;
    default:
        break;
    }
}

void CTaskRecurrenceModel::ChoosePeriod(std::uint32_t period)
{
    FillDefaults(period);
}

// Resets the row that was not chosen to values derived from the start date. Regenerate leaves both
// other rows as they are.
void CTaskRecurrenceModel::ChooseMonthlyRow(TaskRecurrenceRow row)
{
    m_form.monthlyRow = row;
    const CDateTime &s = m_form.start;
    if (row == Row::Nth) {
        m_form.monthlyDay = s.GetDay();
    } else if (row == Row::Every) {
        m_form.monthlyWeek = CRecurrencePatternBuilder::WeekOfMonth(s.GetDay());
        m_form.monthlyWeekday = CRecurrencePatternBuilder::WeekdayIndex(s);
    }
}

void CTaskRecurrenceModel::ChooseYearlyRow(TaskRecurrenceRow row)
{
    m_form.yearlyRow = row;
    const CDateTime &s = m_form.start;
    if (row == Row::Nth) {
        m_form.yearlyMonth = s.GetMonth() - 1;
        m_form.yearlyDay = s.GetDay();
    } else if (row == Row::Every) {
        m_form.yearlyWeek = CRecurrencePatternBuilder::WeekOfMonth(s.GetDay());
        m_form.yearlyWeekday = CRecurrencePatternBuilder::WeekdayIndex(s);
        m_form.yearlyNthMonth = s.GetMonth() - 1;
    }
}

// Does nothing for an invalid date or the same moment. Only the date part changes; the time of day
// stays.
void CTaskRecurrenceModel::SetStartDate(const CDateTime &date)
{
    if (!date.IsValid())
        return;
    const CDateTime &old = m_form.start;
    const CDateTime moved(date.GetYear(), date.GetMonth(), date.GetDay(), old.GetHour(), old.GetMinute(),
                          old.GetSecond());
    if (moved == old)
        return;
    m_form.start = moved;
    // The by-date rows show the start's day, so they follow it; counts stay as typed.
    if (m_form.period == Recur::Monthly && m_form.monthlyRow == Row::Every) {
        const int every = m_form.monthlyDayEvery;
        FillDefaults(Recur::Monthly);
        m_form.monthlyDayEvery = every;
    } else if (m_form.period == Recur::Yearly && m_form.yearlyRow == Row::Every) {
        FillDefaults(Recur::Yearly);
    }
}

void CTaskRecurrenceModel::SetEndDate(const CDateTime &date)
{
    if (!date.IsValid())
        return;
    m_form.end = EndOfDay(date);
    m_form.endsOn = true;
}

// Copies only the selected row's values. Any period that is not Daily, Weekly or Monthly is
// treated as Yearly, and the Yearly date and Nth rows set no count.
RecurrenceInput CTaskRecurrenceModel::CurrentInput() const
{
    using C = RecurrenceChoice;
    const TaskRecurrenceForm &f = m_form;
    RecurrenceInput in;
    switch (f.period) {
    case Recur::Daily:
        in.choice = f.dailyRow == Row::Regenerate ? C::DailyRegenerate : C::Daily;
        in.every = f.dailyRow == Row::Regenerate ? f.dailyRegenerate : f.dailyEvery;
        break;
    case Recur::Weekly:
        in.choice = f.weeklyRow == Row::Regenerate ? C::WeeklyRegenerate : C::Weekly;
        in.every = f.weeklyRow == Row::Regenerate ? f.weeklyRegenerate : f.weeklyEvery;
        in.weekdays = f.weekdays;
        break;
    case Recur::Monthly:
        switch (f.monthlyRow) {
        case Row::Every:
            in.choice = C::MonthlyDay;
            in.every = f.monthlyDayEvery;
            in.day = f.monthlyDay;
            break;
        case Row::Nth:
            in.choice = C::MonthlyNth;
            in.every = f.monthlyNthEvery;
            in.week = f.monthlyWeek;
            in.weekday = f.monthlyWeekday;
            break;
        case Row::Regenerate:
            in.choice = C::MonthlyRegenerate;
            in.every = f.monthlyRegenerate;
            break;
        }
        break;
    default:
        switch (f.yearlyRow) {
        case Row::Every:
            in.choice = C::YearlyDate;
            in.month = f.yearlyMonth;
            in.day = f.yearlyDay;
            break;
        case Row::Nth:
            in.choice = C::YearlyNth;
            in.week = f.yearlyWeek;
            in.weekday = f.yearlyWeekday;
            in.month = f.yearlyNthMonth;
            break;
        case Row::Regenerate:
            in.choice = C::YearlyRegenerate;
            in.every = f.yearlyRegenerate;
            break;
        }
        break;
    }
    return in;
}

// Records the field for the dialog's FocusField and shows the warning. It returns false so callers
// can write return Refuse(...).
bool CTaskRecurrenceModel::Refuse(TaskRecurrenceField field, int messageId)
{
    m_badField = field;
    ShowWarningText(EditingText(messageId));
    return false;
}

// True when an open recurring task's due date lies inside its series but is not an occurrence. In
// that case, the first occurrence on or after the due date differs from it. Regenerating patterns
// never count.
bool CTaskRecurrenceModel::IsDueDateMoved(const CTaskItem &task)
{
    if (!task.IsRecurring() || task.HasFlag(CTaskItem::TF_SERIES_CLOSED) || !task.HasDueDate())
        return false;
    const CRecurrencePattern &pattern = task.GetPattern();
    const CDateTime due = task.GetDueDate().DatePart();
    if (pattern.Kind() == Recur::Regenerate || due < pattern.GetStart().DatePart() ||
        !pattern.IsBeforeSeriesEnd(due))
        return false;
    CDateTime first;
    return task.GetOccurrenceOnOrAfter(due, first) && !(first == due);
}

bool CTaskRecurrenceModel::Ok()
{
    // The flags are reset first so results from an earlier failed try do not linger.
    m_badField = TaskRecurrenceField::None;
    m_changed = false;
    m_keepsMovedDue = false;
    if (m_readOnly)
        return false;
    if (!m_form.start.IsValid())
        return Refuse(TaskRecurrenceField::Start, EditText::PatternNotValid);

    const RecurrenceInput input = CurrentInput();
    BuiltPattern p = CRecurrencePatternBuilder::Build(input, m_form.start);
    if (!p.ok) {
        // Indexed by the builder's bad-field value, so this order must match that enumeration's
        // order.
        static constexpr TaskRecurrenceField kFields[] = {
            TaskRecurrenceField::Start, TaskRecurrenceField::Every, TaskRecurrenceField::Weekdays,
            TaskRecurrenceField::Day,   TaskRecurrenceField::Week,  TaskRecurrenceField::Weekday,
            TaskRecurrenceField::Month};
        return Refuse(kFields[int(p.badField)], EditText::PatternNotValid);
    }
    // Cancel returns false without a bad field, so the dialog stays open with no focus change.
    if (p.warnShortMonths) {
        const QString text = PrintfText(EditingText(EditText::ShortMonthsQuestion), {input.day});
        if (ShowMessageBox(nullptr, true, text, MessageIcon::Warning, MessageButtons::OkCancel) !=
            MessageResult::Ok)
            return false;
    }
    CDateTime end;
    if (m_form.endsOn) {
        if (!m_form.end.IsValid())
            return Refuse(TaskRecurrenceField::End, EditText::PatternNotValid);
        end = EndOfDay(m_form.end);
        if (end < p.patternStart)
            return Refuse(TaskRecurrenceField::End, EditText::EndBeforePatternStart);
        // A series that has run is due on its first open occurrence: an end before it would
        // leave nothing to do, and the occurrences before it are done or deleted.
        const bool running = m_task.IsRecurring() && !m_task.HasFlag(CTaskItem::TF_SERIES_CLOSED) &&
                             m_task.HasDueDate() &&
                             m_task.GetDueDate().DatePart() > p.patternStart.DatePart();
        // Compares the 23:59:59 end with the full due date and time.
        if (running && end < m_task.GetDueDate()) {
            m_badField = TaskRecurrenceField::End;
            ShowWarningText(
                QStringLiteral("The end date cannot be less then %1, the date the series is due on.")
                    .arg(FormatWeekdayDate(m_task.GetDueDate())));
            return false;
        }
        p.word |= Recur::HasEndDate;
    }
    // A series due on a day its open occurrence was moved to goes on from there, still due on
    // it, while the new range holds it (an end before it is refused above). A start moved past
    // it leaves it out: asked first, as for an event's changed or moved occurrences.
    bool keepsMovedDue = false;
    if (IsDueDateMoved(m_task)) {
        // The moved due date is kept only if it falls on or after the new pattern start. Otherwise
        // the user is asked before it is dropped.
        keepsMovedDue = !(m_task.GetDueDate().DatePart() < p.patternStart.DatePart());
        if (!keepsMovedDue && !COutOfRangeQuestion::Confirm(1))
            return false;
    }

    const CRecurrencePattern &old = m_task.GetPattern();
    // The end counts as changed when the HasEndDate bit flips, or when it is set and the end
    // moved.
    const bool endChanged = (p.word & Recur::HasEndDate) != (old.GetWord() & Recur::HasEndDate) ||
                            (m_form.endsOn && !(end == old.GetEnd()));
    // Any non-recurring, closed or undated task counts as changed. The pattern words are compared
    // without the end bit, because endChanged already covers it.
    m_changed = !m_task.IsRecurring() || m_task.HasFlag(CTaskItem::TF_SERIES_CLOSED) ||
                !m_task.HasDueDate() ||
                (p.word & ~Recur::HasEndDate) != (old.GetWord() & ~Recur::HasEndDate) ||
                p.interval != old.GetInterval() || p.dayNumber != old.GetDayNumber() ||
                !(p.patternStart == old.GetStart()) || endChanged;
    // The task is written even when nothing changed. m_changed tells callers which case happened.
    m_task.SetRecurrence(p.word, p.interval, p.dayNumber, p.patternStart, end);
    m_keepsMovedDue = keepsMovedDue;
    return true;
}

void CTaskRecurrenceModel::RemoveRecurrence()
{
    m_task.RemoveRecurrence();
    // Removal always reports a change.
    m_changed = true;
}
