// Which items belong in a shown period, the period steps of every kind, and the start of a new
// event: pure rules, as tables.
#include "core/items/ItemTestUtil.h"

#include "containers/base/PeriodStep.h"
#include "containers/base/ShownRange.h"
#include "containers/base/ViewContainer.h"
#include "containers/base/ViewKinds.h"
#include "core/items/RecurrenceBits.h"
#include "core/items/ItemSummary.h"
#include "core/items/TaskItem.h"
#include "core/storage/EventReachIndex.h"

#include <gtest/gtest.h>

namespace {

// The week of Monday 11 March 2024.
CShownRange Week()
{
    // Starts on Monday 11 March and runs 7 days, so the range ends at 18 March 00:00.
    CShownRange r;
    r.start = At(2024, 3, 11);
    r.dayCount = 7;
    return r;
}

// The given flags are OR'd onto the item's defaults, never replacing them.
CEventItem Single(const CDateTime &start, const CDateSpan &duration, std::uint32_t flags = 0)
{
    CEventItem e;
    e.SetStart(start);
    e.SetDuration(duration);
    e.SetFlags(e.GetFlags() | flags);
    return e;
}

CEventItem DailyUntil(const CDateTime &start, const CDateTime &end)
{
    // Builds an hour-long daily series, repeating every day by date, that stops at `end`.
    return MakeSeries(start, Hours(1), Recur::Daily | Recur::ByDate | Recur::HasEndDate, 1, 0, end);
}

CTaskItem TaskDue(const CDateTime &due, const CDateTime &start = CDateTime(), bool completed = false)
{
    CTaskItem t;
    t.SetDueDate(due);
    // A default CDateTime leaves the task without a start date.
    if (start.Value() != 0.0)
        t.SetStartDate(start);
    if (completed)
        t.MarkCompleted(due);
    return t;
}

TEST(ShownRangeTest, EventsAgainstTheWeek)
{
    const CShownRange week = Week();
    struct Case
    {
        const char *name;
        CEventItem event;
        bool in;
    };
    // The cases pin the borders. An event ending exactly at 11 March 00:00 is out, but one running
    // a minute past it is in. A zero-length event counts at midnight of the first day but not at
    // 09:00 the day before. A start at 18 March 00:00 is still in, while a start one minute later
    // is out.
    const Case cases[] = {
        {"inside", Single(At(2024, 3, 13, 9), Hours(1)), true},
        {"ends exactly at the range start", Single(At(2024, 3, 10, 23), Hours(1)), false},
        {"reaches one minute into the range", Single(At(2024, 3, 10, 23), Minutes(61)), true},
        {"zero length at midnight of the first day", Single(At(2024, 3, 11), Days(0)), true},
        {"zero length at 09:00 before the range", Single(At(2024, 3, 10, 9), Days(0)), false},
        {"starts at the range end", Single(At(2024, 3, 18), Hours(1)), true},
        {"starts after the range end", Single(At(2024, 3, 18, 0, 1), Hours(1)), false},
        {"pattern ends exactly at the range start", DailyUntil(At(2024, 3, 1, 9), At(2024, 3, 10)), false},
        {"pattern ends inside", DailyUntil(At(2024, 3, 1, 9), At(2024, 3, 12)), true},
        {"pattern starts after the range", DailyUntil(At(2024, 3, 19, 9), At(2024, 3, 30)), false},
        {"pattern without end", MakeSeries(At(2020, 1, 1, 9), Hours(1), Recur::Daily | Recur::ByDate, 1),
         true},
        {"hidden", Single(At(2024, 3, 13, 9), Hours(1), CCalendarItem::FlagHidden), false},
        {"deleted record", Single(At(2024, 3, 13, 9), Hours(1), CCalendarItem::FlagDeleted), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(week.Contains(c.event), c.in) << c.name;

    // Showing hidden items takes in a hidden event, but a deleted record stays out either way.
    CShownRange showingHidden = week;
    showingHidden.showHidden = true;
    EXPECT_TRUE(showingHidden.Contains(Single(At(2024, 3, 13, 9), Hours(1), CCalendarItem::FlagHidden)));
    EXPECT_FALSE(showingHidden.Contains(Single(At(2024, 3, 13, 9), Hours(1), CCalendarItem::FlagDeleted)));

    CEventItem always = DailyUntil(At(2024, 3, 1, 9), At(2024, 3, 5));
    // The flag takes in a series that ended on 5 March, before the week starts.
    always.SetFlag(CShownRange::FlagAlwaysInRange, true);
    EXPECT_TRUE(week.Contains(always));
}

// The days the open's walk notes for an event never leave out a period the range test takes it
// in, and leave out far ones.
TEST(ShownRangeTest, TheNotedReachOfAnEventCoversEveryPeriodThatTakesIt)
{
    CEventItem always = DailyUntil(At(2024, 3, 1, 9), At(2024, 3, 5));
    always.SetFlag(CShownRange::FlagAlwaysInRange, true);
    CEventItem badDuration = Single(At(2024, 3, 13, 9), Hours(1));
    // The span has a length of one hour but is marked invalid, so the index has to cope with an
    // unusable duration.
    CDateSpan notValid(1.0 / 24.0);
    notValid.SetStatus(CDateSpan::invalid);
    badDuration.SetDuration(notValid);
    const std::vector<CEventItem> events = {
        Single(At(2024, 3, 13, 9), Hours(1)),
        Single(At(2024, 3, 10, 23), Minutes(61)),
        Single(At(2024, 3, 4), Days(0)),
        Single(At(2024, 3, 10, 9), Days(0)),
        Single(At(2024, 3, 9, 22), Days(3)),
        Single(At(2024, 3, 13, 9), Hours(1), CCalendarItem::FlagHidden),
        DailyUntil(At(2024, 3, 1, 9), At(2024, 3, 10)),
        DailyUntil(At(2024, 3, 1, 9), At(2024, 3, 12)),
        DailyUntil(At(2024, 3, 19, 9), At(2024, 3, 30)),
        MakeSeries(At(2020, 1, 1, 9), Hours(1), Recur::Daily | Recur::ByDate, 1),
        always,
        badDuration,
    };
    CEventReachIndex reach;
    for (std::size_t i = 0; i < events.size(); ++i) {
        CEventItem e = events[i];
        // Ids run from 100 downwards, so the index receives them in descending order. Index i has
        // id 100 - i.
        e.SetRecordId(std::uint32_t(100 - i)); // noted out of order
        reach.Note(CItemSummary::FromEvent(e));
    }
    reach.Finish();
    CShownRange range;
    range.showHidden = true;
    // Periods of 1, 7 and 42 days are tried, starting on each day from 1 February to 29 April.
    // Whenever the range test takes an event, MayTouch must not rule it out. showHidden is set so
    // the hidden event is checked too.
    for (int days : {1, 7, 42}) {
        for (CDateTime first = At(2024, 2, 1); first < At(2024, 4, 30); AddDays(first, 1)) {
            range.start = first;
            range.dayCount = days;
            for (std::size_t i = 0; i < events.size(); ++i) {
                if (range.Contains(events[i])) {
                    EXPECT_TRUE(reach.MayTouch(std::uint32_t(100 - i), first, range.End()))
                        << "event " << i << " from " << first.ToIsoString().toStdString() << " for " << days;
                }
            }
        }
    }
    // Id 100 is the single event on 13 March 2024, so periods in 2023 and 2025 are ruled out.
    EXPECT_FALSE(reach.MayTouch(100, At(2025, 1, 1), At(2025, 2, 1))) << "a single event far before";
    EXPECT_FALSE(reach.MayTouch(100, At(2023, 1, 1), At(2023, 2, 1))) << "a single event far after";
    // Id 94 is the daily series that ended on 10 March.
    EXPECT_FALSE(reach.MayTouch(94, At(2024, 6, 1), At(2024, 7, 1))) << "a series ended";
    // Id 91 is the series without an end, so it may touch any later period.
    EXPECT_TRUE(reach.MayTouch(91, At(2030, 1, 1), At(2030, 1, 8))) << "a series without end";
    // Id 98 is the zero-length event at midnight on 4 March. It is still reported as possibly
    // touching a period in 2030.
    EXPECT_TRUE(reach.MayTouch(98, At(2030, 1, 1), At(2030, 1, 8))) << "a mark at midnight";
    EXPECT_TRUE(reach.MayTouch(88, At(2030, 1, 1), At(2030, 1, 8))) << "a duration that is not valid";
    // An id that was never noted is always answered with true.
    EXPECT_TRUE(reach.MayTouch(7, At(2030, 1, 1), At(2030, 1, 8))) << "an event the walk did not see";
    // After Forget the index knows nothing of id 100 and answers true, as it does for an unseen
    // id.
    reach.Forget(100);
    EXPECT_TRUE(reach.MayTouch(100, At(2025, 1, 1), At(2025, 2, 1))) << "an event written since";
}

TEST(ShownRangeTest, TasksAgainstTheWeek)
{
    CShownRange week = Week();
    struct Case
    {
        const char *name;
        CTaskItem task;
        bool withStartSetting;
        bool withoutStartSetting;
    };
    const Case cases[] = {
        {"due inside", TaskDue(At(2024, 3, 14)), true, true},
        {"due on the first day", TaskDue(At(2024, 3, 11)), true, true},
        {"due before the range", TaskDue(At(2024, 3, 10)), false, false},
        {"due exactly at the range end", TaskDue(At(2024, 3, 18)), false, false},
        {"due at the end, started inside", TaskDue(At(2024, 3, 18), At(2024, 3, 15)), true, false},
        {"due later, started before", TaskDue(At(2024, 3, 25), At(2024, 3, 1)), true, false},
        {"due later, starting at the end", TaskDue(At(2024, 3, 25), At(2024, 3, 18)), false, false},
        {"completed inside", TaskDue(At(2024, 3, 14), CDateTime(), true), true, true},
    };
    // Each case is checked with both values of tasksFromStart. With it set, a task counts from its
    // start date. For example, start 15 March with due 18 March is in, while start 18 March, at
    // the range end, is out. Without it, only a due date inside the range counts, and 18 March
    // 00:00 is already past the end.
    for (const Case &c : cases) {
        week.tasksFromStart = true;
        EXPECT_EQ(week.Contains(c.task), c.withStartSetting) << c.name;
        week.tasksFromStart = false;
        EXPECT_EQ(week.Contains(c.task), c.withoutStartSetting) << c.name;
    }
    // A default task has no due date, so it is never in.
    CTaskItem noDue;
    EXPECT_FALSE(week.Contains(noDue));
    // Turning off completed tasks drops the completed one that was in before.
    week.includeCompleted = false;
    EXPECT_FALSE(week.Contains(TaskDue(At(2024, 3, 14), CDateTime(), true)));
    week.includeCompleted = true;
    // Turning off tasks with a due date drops an open task due inside the week.
    week.includeTasksWithDue = false;
    EXPECT_FALSE(week.Contains(TaskDue(At(2024, 3, 14))));
}

TEST(PeriodStepTest, EveryKindStepsOrStaysPut)
{
    struct Case
    {
        int kind;
        bool workWeek;
        bool forward;
        CDateTime from;
        bool steps;
        CDateTime to;
        // The mode the step reports, which stays 0 when the kind does not step.
        int mode;
    };
    // Work-week multi-day steps move a whole week. A year step lands on the first of the same
    // month, so 12 March 2024 goes to 1 March 2025 and 29 February 2024 back to 1 February 2023.
    // At the calendar's ends the date is clamped, yet the step still reports true: 28 December
    // 4000 forward gives 31 December 4000, and 1 January 1753 back stays put. Month and list kinds
    // return false, leaving both the date and the mode untouched.
    const Case cases[] = {
        {ViewKind::Day, false, true, At(2024, 3, 12), true, At(2024, 3, 13), 2},
        {ViewKind::Day, false, false, At(2024, 3, 12), true, At(2024, 3, 11), 2},
        {ViewKind::MultiDay, false, true, At(2024, 3, 12), true, At(2024, 3, 13), 2},
        {ViewKind::MultiDay, true, true, At(2024, 3, 12), true, At(2024, 3, 19), 2},
        {ViewKind::MultiDay, true, false, At(2024, 3, 12), true, At(2024, 3, 5), 2},
        {ViewKind::Week, false, false, At(2024, 3, 12), true, At(2024, 3, 5), 3},
        {ViewKind::Week, false, true, At(2024, 3, 12), true, At(2024, 3, 19), 4},
        {ViewKind::Year, false, true, At(2024, 3, 12), true, At(2025, 3, 1), 4},
        {ViewKind::Year, false, false, At(2024, 2, 29), true, At(2023, 2, 1), 3},
        {ViewKind::Day, false, false, At(1753, 1, 1), true, At(1753, 1, 1), 2},
        {ViewKind::Week, false, true, At(4000, 12, 28), true, At(4000, 12, 31), 4},
        {ViewKind::Year, false, true, At(4000, 6, 1), true, At(4000, 12, 31), 4},
        {ViewKind::Year, false, false, At(1753, 6, 1), true, At(1753, 1, 1), 3},
        {ViewKind::Month, false, true, At(2024, 3, 12), false, At(2024, 3, 12), 0},
        {ViewKind::EventList, false, true, At(2024, 3, 12), false, At(2024, 3, 12), 0},
        {ViewKind::Tasks, false, false, At(2024, 3, 12), false, At(2024, 3, 12), 0},
        {ViewKind::Search, false, true, At(2024, 3, 12), false, At(2024, 3, 12), 0},
    };
    for (const Case &c : cases) {
        CDateTime date = c.from;
        int mode = 0;
        EXPECT_EQ(CPeriodStep::Step(c.kind, c.workWeek, c.forward, date, mode), c.steps) << c.kind;
        EXPECT_EQ(date, c.to) << "kind " << c.kind << " from " << c.from.ToIsoString().toStdString();
        EXPECT_EQ(mode, c.mode) << c.kind;
    }
}

TEST(NewEventStartTest, RoundsUpToTheHalfHourOnTheSameDate)
{
    const CDateTime day = At(2024, 5, 3);
    struct Case
    {
        int hour, minute;
        CDateTime start;
    };
    // 10:10 and 10:01 go up to 10:30, and 10:45 goes to 11:00, while exact half hours stay. 23:45
    // rounds to 00:00 of the same date, not of the next day. The 27 seconds never push a time up,
    // so 10:00:27 stays 10:00.
    const Case cases[] = {
        {10, 10, At(2024, 5, 3, 10, 30)}, {10, 30, At(2024, 5, 3, 10, 30)}, {10, 45, At(2024, 5, 3, 11, 0)},
        {10, 0, At(2024, 5, 3, 10, 0)},   {10, 1, At(2024, 5, 3, 10, 30)},  {23, 45, At(2024, 5, 3, 0, 0)},
    };
    // The current time is on 9 January, but only its time of day is used; the date comes from
    // `day`.
    for (const Case &c : cases)
        EXPECT_EQ(CViewContainer::RoundedNewEventStart(day, At(2024, 1, 9, c.hour, c.minute, 27)), c.start)
            << c.hour << ":" << c.minute;
}

TEST(ViewKindTest, RangesAndSuccessCodes)
{
    // The kind borders are: a TaskPad up to kind 4, feeding the navigator up to kind 5, and kinds
    // 6 to 8 as lists.
    EXPECT_TRUE(ViewKind::HasTaskPad(4));
    EXPECT_FALSE(ViewKind::HasTaskPad(5));
    EXPECT_TRUE(ViewKind::FeedsNavigator(5));
    EXPECT_FALSE(ViewKind::FeedsNavigator(6));
    for (int k = 6; k <= 8; ++k)
        EXPECT_TRUE(ViewKind::IsList(k));
    // 0 and 1 count as success, as does the one error code 0x80040509; its neighbour 0x8004050A
    // and the value 2 do not.
    EXPECT_TRUE(IsReloadSuccess(0));
    EXPECT_TRUE(IsReloadSuccess(1));
    EXPECT_TRUE(IsReloadSuccess(0x80040509));
    EXPECT_FALSE(IsReloadSuccess(0x8004050A));
    EXPECT_FALSE(IsReloadSuccess(2));
}

} // namespace
