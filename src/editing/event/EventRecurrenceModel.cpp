// The recurrence dialog's working copy and its OK.
#include "editing/event/EventRecurrenceModel.h"

#include "core/dates/DateRules.h"
#include "core/dates/DurationText.h"
#include "core/items/EventItem.h"
#include "core/items/RecurrenceBits.h"
#include "core/system/Messages.h"
#include "core/system/PrintfText.h"
#include "editing/base/EditingStrings.h"
#include "editing/base/OutOfRangeQuestion.h"
#include "editing/event/EventSave.h"

#include <cmath>
#include <vector>

namespace {

// Keeps only the time of day, moved onto the fixed base day. Times taken from different days can
// then be compared and subtracted as clock times: any day at 14:05:00 becomes 14:05:00 on the base
// day.
CDateTime ClockTimeOf(const CDateTime &t)
{
    return CDateTime(1899, 12, 30, t.GetHour(), t.GetMinute(), t.GetSecond());
}

// Returns the lowest week index, 0 to 4, whose bit is set in the word. A word with no week bit
// gives 0, so the first week is shown.
int WeekIndexOfWord(std::uint32_t word)
{
    for (int i = 0; i <= 4; ++i) {
        if (word & CRecurrencePatternBuilder::WeekBit(i))
            return i;
    }
    return 0;
}

// Returns the lowest weekday index, 0 to 6, with its bit set, and 0 when none is set.
int WeekdayIndexOfWord(std::uint32_t word)
{
    for (int i = 0; i <= 6; ++i) {
        if (word & CRecurrencePatternBuilder::WeekdayBit(i))
            return i;
    }
    return 0;
}

// A case-insensitive match of the type name against the Birthday, Holiday and Anniversary texts.
// An event of one of these types that does not yet recur opens on the Yearly page.
bool IsYearlyByDefault(const QString &typeName)
{
    for (int id : {EditText::Birthday, EditText::Holiday, EditText::Anniversary}) {
        if (typeName.compare(EditingText(id), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

// Seeds the form from the event. The start is the event's start, or now when it has none. The end
// time is the clock time of the start plus the duration. The end date is the pattern's end, or
// else the later of today and the start date. The period comes from an existing pattern, then
// Yearly for those type names, then Weekly.
CEventRecurrenceModel::CEventRecurrenceModel(CEventItem &event, bool readOnly)
    : m_event(event), m_readOnly(readOnly)
{
    const CDateTime start = event.GetStart().IsValid() ? event.GetStart() : GetNow();
    m_form.startDate = DateOnly(start);
    m_form.startTime = ClockTimeOf(start);
    m_form.duration = event.GetDuration();
    m_form.endTime = ClockTimeOf(start + event.GetDuration());
    m_form.calculateAge = event.HasFlag(CCalendarItem::FlagCalculateAge);
    const std::uint32_t word = event.GetRecurrenceFlags();
    // The end-date bit counts only while the event recurs.
    m_form.endsOn = event.IsRecurring() && (word & Recur::HasEndDate);
    if (m_form.endsOn) {
        m_form.endDate = DateOnly(event.GetPatternEnd());
    } else {
        const CDateTime today = GetTodayOrNow();
        // A start date in the past gives today as the end date. A start date in the future gives
        // the start date itself, so the end shown is never before the start.
        m_form.endDate = today > m_form.startDate ? today : m_form.startDate;
    }
    for (const CRecurrenceException &x : event.GetExceptions()) {
        // Set when any exception has a nonzero reservedWord.
        if (x.reservedWord != 0)
            m_hadExternalRefs = true;
    }
    if (event.IsRecurring() && (word & Recur::PeriodMask)) {
        FillFromPattern();
    } else if (IsYearlyByDefault(event.GetItemTypeName())) {
        FillDefaults(Recur::Yearly);
    } else {
        FillDefaults(Recur::Weekly);
    }
}

bool CEventRecurrenceModel::CanRemove() const
{
    return m_event.IsRecurring() && !m_readOnly;
}

// Joins the day of the start date with the clock of the start time. Either one being invalid gives
// an invalid start, which Ok() refuses.
CDateTime CEventRecurrenceModel::PatternStart() const
{
    const CDateTime &d = m_form.startDate;
    const CDateTime &t = m_form.startTime;
    if (!d.IsValid() || !t.IsValid())
        return CDateTime::Invalid();
    return CDateTime(d.GetYear(), d.GetMonth(), d.GetDay(), t.GetHour(), t.GetMinute(), t.GetSecond());
}

// Sets the period and fills only that period's fields from the start date, leaving the other
// periods' fields as they were. Monthly fills both the day and the Nth fields, so switching radios
// shows values from the start date. The month indexes count from 0, so March gives 2.
void CEventRecurrenceModel::FillDefaults(std::uint32_t period)
{
    m_form.period = period;
    const CDateTime &s = m_form.startDate;
    const int weekday = CRecurrencePatternBuilder::WeekdayIndex(s);
    const int week = CRecurrencePatternBuilder::WeekOfMonth(s.GetDay());
    switch (period) {
    case Recur::Daily:
        m_form.dailyEvery = 1;
        break;
    case Recur::Weekly:
        m_form.weeklyEvery = 1;
        m_form.weekdays = Recur::WeekdayBit(s.GetDayOfWeek());
        break;
    case Recur::Monthly:
        m_form.monthlyNth = false;
        m_form.monthlyDay = s.GetDay();
        m_form.monthlyDayEvery = 1;
        m_form.monthlyNthEvery = 1;
        m_form.monthlyWeek = week;
        m_form.monthlyWeekday = weekday;
        break;
    case Recur::Yearly:
        m_form.yearlyNth = false;
        m_form.yearlyMonth = s.GetMonth() - 1;
        m_form.yearlyDay = s.GetDay();
        m_form.yearlyWeek = week;
        m_form.yearlyWeekday = weekday;
        m_form.yearlyNthMonth = s.GetMonth() - 1;
        break;
    default:
        break;
    }
}

// Defaults come first, so anything the pattern does not carry comes from the start date. The
// pattern then adds its interval (at least 1), its weekdays and its day number. A day number
// outside 1 to 31 falls back to the start day. A yearly date pattern keeps the start date's month
// and day.
void CEventRecurrenceModel::FillFromPattern()
{
    const CRecurrencePattern &p = m_event.GetPattern();
    const std::uint32_t word = p.GetWord();
    FillDefaults(p.Period());
    const int every = std::max<int>(1, p.GetInterval());
    const bool nth = p.Kind() == Recur::NthWeekday;
    const int day =
        p.GetDayNumber() >= 1 && p.GetDayNumber() <= 31 ? p.GetDayNumber() : m_form.startDate.GetDay();
    switch (p.Period()) {
    case Recur::Daily:
        m_form.dailyEvery = every;
        break;
    case Recur::Weekly:
        m_form.weeklyEvery = every;
        m_form.weekdays = word & Recur::WeekdayMask;
        break;
    case Recur::Monthly:
        m_form.monthlyNth = nth;
        if (nth) {
            m_form.monthlyNthEvery = every;
            m_form.monthlyWeek = WeekIndexOfWord(word);
            m_form.monthlyWeekday = WeekdayIndexOfWord(word);
        } else {
            m_form.monthlyDayEvery = every;
            m_form.monthlyDay = day;
        }
        break;
    case Recur::Yearly:
        m_form.yearlyNth = nth;
        if (nth) {
            m_form.yearlyWeek = WeekIndexOfWord(word);
            m_form.yearlyWeekday = WeekdayIndexOfWord(word);
        }
        break;
    default:
        break;
    }
}

void CEventRecurrenceModel::ChoosePeriod(std::uint32_t period)
{
    FillDefaults(period);
}

void CEventRecurrenceModel::ClickMonthlyDay()
{
    m_form.monthlyNth = false;
    m_form.monthlyWeek = CRecurrencePatternBuilder::WeekOfMonth(m_form.startDate.GetDay());
    m_form.monthlyWeekday = CRecurrencePatternBuilder::WeekdayIndex(m_form.startDate);
}

void CEventRecurrenceModel::ClickYearlyEvery()
{
    m_form.yearlyNth = false;
    m_form.yearlyWeek = CRecurrencePatternBuilder::WeekOfMonth(m_form.startDate.GetDay());
    m_form.yearlyWeekday = CRecurrencePatternBuilder::WeekdayIndex(m_form.startDate);
    m_form.yearlyNthMonth = m_form.startDate.GetMonth() - 1;
}

// The end follows and the duration is kept.
void CEventRecurrenceModel::SetStartTime(const CDateTime &time)
{
    m_form.startTime = ClockTimeOf(time);
    m_form.endTime = ClockTimeOf(m_form.startTime + m_form.duration);
}

// An end before the start counts as the next day. 23:30 to 00:15 gives minus 23 hours 15 minutes;
// adding one day gives 45 minutes.
void CEventRecurrenceModel::SetEndTime(const CDateTime &time)
{
    m_form.endTime = ClockTimeOf(time);
    CDateSpan span = m_form.endTime - m_form.startTime;
    if (span.Value() < 0)
        span += CDateSpan(1.0);
    // Rounds to whole seconds. Without it, a duration worked out from two clock times could differ
    // by a fraction from the stored one and make Ok() count the pattern as changed.
    m_form.duration = CDateSpan(std::round(span.Value() * 86400.0) / 86400.0);
}

void CEventRecurrenceModel::SetDuration(const CDateSpan &duration)
{
    m_form.duration = duration;
    m_form.endTime = ClockTimeOf(m_form.startTime + duration);
}

// Only day-of-month and date-of-year modes follow the new date. Monthly keeps its typed "every"
// across the refill. The Nth modes, Daily and Weekly keep their values.
void CEventRecurrenceModel::SetStartDate(const CDateTime &date)
{
    if (!date.IsValid() || DateOnly(date) == m_form.startDate)
        return;
    m_form.startDate = DateOnly(date);
    if (m_form.period == Recur::Monthly && !m_form.monthlyNth) {
        const int every = m_form.monthlyDayEvery;
        FillDefaults(Recur::Monthly);
        m_form.monthlyDayEvery = every;
    } else if (m_form.period == Recur::Yearly && !m_form.yearlyNth) {
        FillDefaults(Recur::Yearly);
    }
}

// Turns the fields of the current period into the builder's input. The default branch handles
// Yearly and any other period value.
RecurrenceInput CEventRecurrenceModel::CurrentInput() const
{
    RecurrenceInput in;
    const RecurrenceForm &f = m_form;
    switch (f.period) {
    case Recur::Daily:
        in.choice = RecurrenceChoice::Daily;
        in.every = f.dailyEvery;
        break;
    case Recur::Weekly:
        in.choice = RecurrenceChoice::Weekly;
        in.every = f.weeklyEvery;
        in.weekdays = f.weekdays;
        break;
    case Recur::Monthly:
        if (f.monthlyNth) {
            in.choice = RecurrenceChoice::MonthlyNth;
            in.every = f.monthlyNthEvery;
            in.week = f.monthlyWeek;
            in.weekday = f.monthlyWeekday;
        } else {
            in.choice = RecurrenceChoice::MonthlyDay;
            in.every = f.monthlyDayEvery;
            in.day = f.monthlyDay;
        }
        break;
    default:
        if (f.yearlyNth) {
            in.choice = RecurrenceChoice::YearlyNth;
            in.week = f.yearlyWeek;
            in.weekday = f.yearlyWeekday;
            in.month = f.yearlyNthMonth;
        } else {
            in.choice = RecurrenceChoice::YearlyDate;
            in.month = f.yearlyMonth;
            in.day = f.yearlyDay;
        }
        break;
    }
    return in;
}

// Records the field for the dialog to focus and shows the warning. The result keeps the dialog
// open.
RecurrenceOkResult CEventRecurrenceModel::Refuse(RecurrenceField field, int messageId)
{
    m_badField = field;
    ShowWarningText(EditingText(messageId));
    return RecurrenceOkResult::StayOpen;
}

// Validates first: the start, the end time, the duration, the built pattern, the short-months
// question, the duration against the gap, and the end date. It then tests whether a former series'
// exceptions are affected and asks about them. Only then does it write the event. Every early
// return leaves the event as it was.
RecurrenceOkResult CEventRecurrenceModel::Ok()
{
    m_badField = RecurrenceField::None;
    if (m_readOnly)
        return RecurrenceOkResult::StayOpen;
    const CDateTime start = PatternStart();
    if (!start.IsValid() || !m_form.endTime.IsValid())
        return Refuse(RecurrenceField::StartDate, EditText::PatternNotValid);
    const CDateSpan duration = m_form.duration;
    if (!duration.IsValid() || duration.Value() < 0)
        return Refuse(RecurrenceField::Duration, EditText::DurationNotValid);

    BuiltPattern p = CRecurrencePatternBuilder::Build(CurrentInput(), start);
    if (!p.ok)
        return Refuse(p.badField, EditText::PatternNotValid);
    if (p.warnShortMonths) {
        const QString text = PrintfText(EditingText(EditText::ShortMonthsQuestion), {CurrentInput().day});
        if (ShowMessageBox(nullptr, true, text, MessageIcon::Warning, MessageButtons::OkCancel) !=
            MessageResult::Ok)
            return RecurrenceOkResult::StayOpen;
    }
    // The duration may not be longer than the shortest gap ShortestRecurrenceGap gives for the
    // word and interval. Where that gap is one day, a duration of 25 hours is refused.
    if (duration > ShortestRecurrenceGap(p.word, p.interval))
        return Refuse(RecurrenceField::Duration, EditText::DurationLongerThanPattern);

    CDateTime end;
    if (m_form.endsOn) {
        if (!m_form.endDate.IsValid())
            return Refuse(RecurrenceField::EndDate, EditText::PatternNotValid);
        // The end is the last second of the chosen day, so an occurrence on that day still falls
        // inside the range.
        end = CDateTime(m_form.endDate.GetYear(), m_form.endDate.GetMonth(), m_form.endDate.GetDay(), 23, 59,
                        59);
        if (end < p.patternStart)
            return Refuse(RecurrenceField::EndDate, EditText::EndBeforePatternStart);
        p.word |= Recur::HasEndDate;
    }

    const bool recurredBefore = m_event.IsRecurring();
    const CRecurrencePattern old = m_event.GetPattern();
    const CDateTime oldStart = m_event.GetStart();
    // Counts only for a former series. It compares the duration, the word without its end-date
    // bit, the interval, the day number and the start's hour and minute. A change of range alone
    // does not count as changed here; the tests below catch that.
    const bool changed = recurredBefore &&
                         (!(duration == m_event.GetDuration()) ||
                          (p.word & ~Recur::HasEndDate) != (old.GetWord() & ~Recur::HasEndDate) ||
                          p.interval != old.GetInterval() || p.dayNumber != old.GetDayNumber() ||
                          oldStart.GetHour() != start.GetHour() || oldStart.GetMinute() != start.GetMinute());

    bool asked = false;
    m_keepExceptions = false;
    m_askedToKeep = false;
    m_outOfRange = false;
    // The trial copy carries the new start and pattern, so the exceptions can be tested against it
    // while the event itself stays untouched until the answer.
    if (recurredBefore && m_event.GetExceptionCount() > 0) {
        CEventItem trial(m_event);
        trial.SetStart(p.patternStart);
        trial.SetPattern(CRecurrencePattern(p.word, p.interval, p.dayNumber, p.patternStart, end));
        bool strayed = false;    // a changed or moved occurrence the new pattern has no day for
        bool offPattern = false; // one within the new range that the change took off the pattern's days
        int leftOut = 0;         // changed or moved occurrences outside the new range
        for (const CRecurrenceException &x : m_event.GetExceptions()) {
            // By the rule saving drops them by: what is counted here is what goes.
            const bool outside = CEventSave::IsOutOfRange(trial, x);
            m_outOfRange = m_outOfRange || outside;
            if (x.IsDeleted())
                continue;
            leftOut += outside ? 1 : 0;
            if (!trial.IsOccurrenceDate(x.keyDate)) {
                strayed = true;
                // A start moved by a week on a fortnightly series changes the days as surely as
                // a new interval does.
                offPattern = offPattern || (!outside && m_event.IsOccurrenceDate(x.keyDate));
            }
        }
        // An earlier start or a later end that adds an occurrence where a moved one now is asks
        // the same question.
        if ((changed && strayed) || offPattern || MeetsAddedOccurrence(trial, old, duration)) {
            const int answer = AskQuestion(EditingText(EditText::KeepExceptionsQuestion), nullptr,
                                           MessageButtons::YesNoCancel, 2);
            if (answer == MessageResult::Cancel)
                return RecurrenceOkResult::StayOpen;
            m_keepExceptions = answer == MessageResult::Yes;
            m_askedToKeep = true;
            // Once the question has been answered, that answer decides the fate of the exceptions,
            // so the out-of-range flag is cleared.
            m_outOfRange = false;
            asked = true;
        } else if (leftOut > 0 && !COutOfRangeQuestion::Confirm(leftOut)) {
            m_outOfRange = false;
            return RecurrenceOkResult::StayOpen;
        }
    }

    m_event.SetFlag(CCalendarItem::FlagCalculateAge, m_form.calculateAge);
    // A former series with no question asked gets its new pattern through SetPattern. A first
    // recurrence, or one after the question, goes through SetRecurrence. For a former series, the
    // exceptions and duration are read before that call, so CarryExceptions works from the old
    // list.
    if (recurredBefore && !asked) {
        m_event.SetStart(p.patternStart);
        m_event.SetDuration(duration);
        m_event.SetPattern(CRecurrencePattern(p.word, p.interval, p.dayNumber, p.patternStart, end));
    } else {
        const std::vector<CRecurrenceException> before = m_event.GetExceptions();
        const CDateSpan oldDuration = m_event.GetDuration();
        m_event.SetStart(p.patternStart);
        m_event.SetDuration(duration);
        m_event.SetRecurrence(p.word, p.interval, p.dayNumber, p.patternStart, end);
        if (recurredBefore)
            CarryExceptions(before, oldDuration);
    }
    return RecurrenceOkResult::Done;
}

// Deleted exceptions are always carried, and changed ones only when the person chose to keep them.
// Each gets a key on its old day at the new start time. Days that the new pattern skips, or that
// already have an exception, are passed over. For example, an unmoved exception of a 09:00 series
// that is now at 10:30 gets its key and start at 10:30 on the same day.
void CEventRecurrenceModel::CarryExceptions(const std::vector<CRecurrenceException> &before,
                                            const CDateSpan &oldDuration)
{
    // The new pattern has at most one occurrence a day. A day the person deleted stays deleted
    // while the new pattern still has an occurrence on it, whatever the answer to the question;
    // a kept changed or moved occurrence stays with the series on its day (following the new
    // time when only its texts or reminder were its own), so it is neither lost nor there twice
    // beside an event made of it.
    const CDateTime start = m_event.GetStart();
    for (const CRecurrenceException &x : before) {
        if (!x.IsDeleted() && !m_keepExceptions)
            continue;
        const CDateTime key(x.keyDate.GetYear(), x.keyDate.GetMonth(), x.keyDate.GetDay(), start.GetHour(),
                            start.GetMinute(), start.GetSecond());
        if (!m_event.IsOccurrenceDate(key) || m_event.FindExceptionIndex(key) >= 0)
            continue;
        CRecurrenceException carried = x;
        // An occurrence that was not moved, or has the old length, takes the new time or the new
        // length. Its texts and reminder come from the exception as they were.
        const bool followsTime = x.newStart == x.keyDate;
        const bool followsLength = x.duration == oldDuration;
        const int index = m_event.InsertException(key);
        CRecurrenceException *placed = m_event.GetExceptionAt(index);
        if (!placed)
            continue;
        carried.keyDate = key;
        if (followsTime)
            carried.newStart = key;
        if (followsLength)
            carried.duration = m_event.GetDuration();
        *placed = carried;
        // Kept where it was moved to, it must still fit between its neighbours of the new
        // pattern; where it does not, it goes on as an event of its own (made on saving) and
        // its day stays empty in the series.
        const int fit = x.IsDeleted() ? 0 : m_event.ValidateMovedOccurrence(*placed, false);
        if (fit == 1 || fit == 2 || fit == 4)
            placed->SetDeleted(true);
    }
}

// Collects the occurrences the new range adds before the old start, and after the old end when the
// old pattern had one, at most 5000 on each side. It returns true when any exception that is not
// deleted overlaps one of them at the new duration. For example, an added occurrence at 10:00 for
// 1 hour meets an exception at 10:30 for 30 minutes. Ranges that only touch do not overlap.
bool CEventRecurrenceModel::MeetsAddedOccurrence(const CEventItem &trial, const CRecurrencePattern &old,
                                                 const CDateSpan &duration) const
{
    // Occurrences the new range adds: before the old start, and after the old end when the old
    // pattern ended. The walk is bounded; a pattern that cannot step adds nothing here.
    const CRecurrencePattern &now = trial.GetPattern();
    if (!now.IsSteppable())
        return false;
    std::vector<CDateTime> added;
    constexpr int kMaxSteps = 5000;
    CDateTime d;
    if (now.GetStart() < old.GetStart() && now.FirstDateOnOrAfter(now.GetStart(), d)) {
        for (int i = 0; i < kMaxSteps && d < old.GetStart() && now.IsBeforeSeriesEnd(d); ++i) {
            added.push_back(d);
            if (!now.FirstDateAfter(d, d))
                break;
        }
    }
    const bool laterEnd = old.HasEndDate() && (!now.HasEndDate() || now.GetEnd() > old.GetEnd());
    if (laterEnd && now.FirstDateAfter(old.GetEnd(), d)) {
        for (int i = 0; i < kMaxSteps && now.IsBeforeSeriesEnd(d); ++i) {
            added.push_back(d);
            if (!now.FirstDateAfter(d, d))
                break;
        }
    }
    for (const CRecurrenceException &x : m_event.GetExceptions()) {
        if (x.IsDeleted())
            continue;
        for (const CDateTime &a : added) {
            // A zero-length exception starting exactly at an added date fails the overlap test,
            // because a < a is false. This equality catches that case, but only for the first date
            // added, which is picked out by its address.
            const bool first = &a == &added.front() && x.newStart == a;
            const bool overlaps = x.newStart < a + duration && a < x.newStart + x.duration;
            if (first || overlaps)
                return true;
        }
    }
    return false;
}

// Called by the dialog's Remove button, which closes the dialog right after it without calling
// Ok().
void CEventRecurrenceModel::RemoveRecurrence()
{
    m_event.RemoveRecurrence();
}
