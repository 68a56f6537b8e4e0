// The pattern cursor against the pattern's own steps: every date it steps to must be the one
// NextDate and FirstDateAfter give, bit for bit, over daily, weekly, monthly and yearly
// patterns by date and by weekday, with intervals, month ends, leap days, dates before 1900 and
// the end of the calendar; and the window enumeration that walks with it must give what the
// plain neighbour search gives.
#include "core/items/ItemTestUtil.h"

#include "core/items/PatternCursor.h"
#include "core/items/RecurrencePattern.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// One recurrence pattern as the cursor tests build it: word, interval, day number and start.
// MonthWindowsMatchThePlainSearch reuses the entries of kPatterns by index.
struct PatternCase
{
    const char *what;
    std::uint32_t word;
    std::uint16_t interval;
    std::uint16_t dayNumber;
    CDateTime start;
};

// MonthWindowsMatchThePlainSearch takes entries 0, 1, 3, 6, 7, 10, 15, 18 and 20 by position, so
// inserting or reordering entries changes those cases. The last five entries start in 3990 or
// later, and StepsAsThePatternDoes expects each of their walks to end at the calendar's end.
const PatternCase kPatterns[] = {
    {"daily", Recur::Daily | Recur::ByDate, 1, 0, At(2024, 8, 1, 6, 15)},
    {"every 3 days", Recur::Daily | Recur::ByDate, 3, 0, At(2023, 12, 30, 23, 59, 59)},
    {"every 400 days", Recur::Daily | Recur::ByDate, 400, 0, At(1999, 2, 28, 12)},
    {"daily before 1900", Recur::Daily | Recur::ByDate, 1, 0, At(1899, 12, 25, 18, 30)},
    {"daily from 1753", Recur::Daily | Recur::ByDate, 2, 0, At(1753, 1, 1, 0, 0, 1)},
    {"weekly, one day", Recur::Weekly | Recur::ByDate | Recur::Wednesday, 1, 0, At(2024, 1, 3, 9)},
    {"weekly, Monday and Sunday, every 2", Recur::Weekly | Recur::ByDate | Recur::Monday | Recur::Sunday, 2, 0,
     At(2024, 1, 1, 8)},
    {"weekly, work days", Recur::Weekly | Recur::ByDate | 0x7C, 1, 0, At(2021, 3, 26, 7, 45)},
    {"weekly, every day, every 5", Recur::Weekly | Recur::ByDate | Recur::WeekdayMask, 5, 0, At(1890, 6, 7, 0)},
    {"weekly, Saturday before 1900", Recur::Weekly | Recur::ByDate | Recur::Saturday, 3, 0, At(1899, 12, 30, 10)},
    {"monthly on the 31st", Recur::Monthly | Recur::ByDate, 1, 31, At(2023, 1, 31, 9)},
    {"monthly on the 30th every 2", Recur::Monthly | Recur::ByDate, 2, 30, At(2023, 12, 30, 9)},
    {"monthly, day from the start", Recur::Monthly | Recur::ByDate, 1, 0, At(2024, 1, 29, 20)},
    {"monthly on the 29th every 12", Recur::Monthly | Recur::ByDate, 12, 29, At(2020, 2, 29, 11)},
    {"monthly, first Monday", Recur::Monthly | Recur::NthWeekday | Recur::Monday | Recur::First, 1, 0,
     At(2024, 1, 1, 10)},
    {"monthly, last Friday every 3", Recur::Monthly | Recur::NthWeekday | Recur::Friday | Recur::Last, 3, 0,
     At(2024, 5, 31, 16)},
    {"monthly, fourth Sunday every 7", Recur::Monthly | Recur::NthWeekday | Recur::Sunday | Recur::Fourth, 7, 0,
     At(1880, 3, 28, 0)},
    {"monthly, no week bit", Recur::Monthly | Recur::NthWeekday | Recur::Thursday, 1, 0, At(2024, 2, 1, 12)},
    {"yearly on 29 February", Recur::Yearly | Recur::ByDate, 1, 0, At(2024, 2, 29, 8)},
    {"yearly on 31 December, interval ignored", Recur::Yearly | Recur::ByDate, 5, 0, At(1999, 12, 31, 23)},
    {"yearly, second Tuesday of March", Recur::Yearly | Recur::NthWeekday | Recur::Tuesday | Recur::Second, 12, 0,
     At(2024, 3, 12, 14)},
    {"yearly, last Saturday of February", Recur::Yearly | Recur::NthWeekday | Recur::Saturday | Recur::Last, 12,
     0, At(2020, 2, 29, 6)},
    {"daily near the end", Recur::Daily | Recur::ByDate, 1, 0, At(4000, 12, 1, 9)},
    {"weekly near the end", Recur::Weekly | Recur::ByDate | Recur::Tuesday | Recur::Friday, 1, 0,
     At(4000, 10, 3, 9)},
    {"monthly near the end", Recur::Monthly | Recur::ByDate, 1, 31, At(3999, 1, 31, 9)},
    {"monthly by weekday near the end", Recur::Monthly | Recur::NthWeekday | Recur::Sunday | Recur::Last, 5, 0,
     At(3998, 1, 25, 9)},
    {"yearly near the end", Recur::Yearly | Recur::ByDate, 1, 0, At(3990, 12, 31, 9)},
};

// Turns a date into a std::string for gtest failure messages.
std::string Iso(const CDateTime &d)
{
    return d.ToIsoString().toStdString();
}
} // namespace

TEST(PatternCursor, StepsAsThePatternDoes)
{
    for (const PatternCase &c : kPatterns) {
        SCOPED_TRACE(c.what);
        // The pattern is built on its own, without an event. IsSteppable is asserted so that every
        // case below really steps.
        const CRecurrencePattern p(c.word, c.interval, c.dayNumber, c.start);
        ASSERT_TRUE(p.IsSteppable());
        // The walk begins on the first pattern date on or after the start, because the cursor
        // seats only on pattern dates.
        CDateTime date = p.DateOnOrAfter(c.start);
        CPatternCursor cursor;
        ASSERT_TRUE(cursor.Seat(p, date)) << Iso(date);
        EXPECT_TRUE(cursor.IsOn(p, date));
        bool gaveUp = false;
        // Each step compares three answers for the same date: NextDate, FirstDateAfter and the
        // cursor's Advance. The walk is capped at 1500 steps.
        for (int step = 0; step < 1500 && !gaveUp; ++step) {
            const CDateTime plain = p.NextDate(date);
            CDateTime after;
            const bool plainAfter = p.FirstDateAfter(date, after);
            // Advance may fail only at the calendar's end. For example, daily from 4000-12-01
            // 09:00 fails once NextDate would give 4000-12-31 or later.
            if (!cursor.Advance()) {
                // Only where the plain step reaches the calendar's last day or passes it.
                EXPECT_GE(DateOnly(plain), DateRange::Max()) << "after " << Iso(date);
                gaveUp = true;
                break;
            }
            const CDateTime &next = cursor.Date();
            // The status is compared before the value, so an invalid date that carries the same
            // number still fails. The values are compared with plain equality, with no tolerance.
            ASSERT_EQ(next.GetStatus(), plain.GetStatus()) << "after " << Iso(date);
            ASSERT_EQ(next.Value(), plain.Value()) << Iso(next) << " instead of " << Iso(plain);
            ASSERT_TRUE(plainAfter);
            ASSERT_EQ(after.Value(), next.Value());
            // After each advance the cursor must still report being on the pattern. The next plain
            // step is then taken from the cursor's date.
            ASSERT_TRUE(cursor.IsOn(p, next));
            date = next;
        }
        // Starts in 3990 or later reach the end well within 1500 steps, for example ten yearly
        // steps from 3990-12-31. Such a walk must stop because the cursor gives up, not because
        // the step count runs out.
        if (c.start.GetYear() >= 3990) {
            EXPECT_TRUE(gaveUp) << "the walk should reach the end of the calendar";
        }
    }
}

TEST(PatternCursor, SeatsOnlyOnPatternDates)
{
    const CRecurrencePattern daily(Recur::Daily | Recur::ByDate, 1, 0, At(2024, 3, 1, 9, 30));
    CPatternCursor cursor;
    // 5 March at 09:30 is a date of the daily pattern, so seating succeeds.
    EXPECT_TRUE(cursor.Seat(daily, At(2024, 3, 5, 9, 30)));
    // Another time of day, a date a second off, the calendar's last day, an invalid date.
    EXPECT_FALSE(cursor.Seat(daily, At(2024, 3, 5, 10, 30)));
    // A failed seat leaves the cursor not on the date it held before.
    EXPECT_FALSE(cursor.IsOn(daily, At(2024, 3, 5, 9, 30)));
    // Being off by 0.4 seconds, written as a fraction of a day, is enough to refuse the seat, so
    // seating needs an exact match.
    EXPECT_FALSE(cursor.Seat(daily, At(2024, 3, 5, 9, 30) + CDateSpan(0.4 / 86400)));
    // The calendar's last day is refused even though 09:30 on it fits the pattern.
    EXPECT_FALSE(cursor.Seat(daily, At(4000, 12, 31, 9, 30)));
    EXPECT_FALSE(cursor.Seat(daily, CDateTime::Invalid()));
    // After the refused seats, the cursor cannot advance.
    EXPECT_FALSE(cursor.Advance());
    // A pattern that cannot step, and another pattern than the one seated on.
    const CRecurrencePattern still(Recur::Daily | Recur::ByDate, 0, 0, At(2024, 3, 1, 9, 30));
    // With interval 0 the pattern cannot step, so even its own start is refused.
    EXPECT_FALSE(cursor.Seat(still, At(2024, 3, 1, 9, 30)));
    ASSERT_TRUE(cursor.Seat(daily, At(2024, 3, 5, 9, 30)));
    const CRecurrencePattern other(Recur::Daily | Recur::ByDate, 2, 0, At(2024, 3, 1, 9, 30));
    // Counting from 1 March in steps of two days, 5 March is also a date of `other`. IsOn still
    // fails, so it checks against the pattern the cursor was seated with, not only the date.
    EXPECT_FALSE(cursor.IsOn(other, At(2024, 3, 5, 9, 30)));
}

namespace {
// The occurrences touching [w0, w1) by the plain neighbour search: every occurrence from the
// first one on (moved ones at their new place), kept when it touches the window.
std::vector<COccurrence> PlainWindow(const CEventItem &e, const CDateTime &w0, const CDateTime &w1,
                                     const CDateTime &horizon)
{
    std::vector<COccurrence> out;
    COccurrence o;
    // NextOccurrence returns occurrences after the given date, so starting one minute before the
    // series start includes the first occurrence. The walk goes by key date and stops at the
    // horizon, because a series without an end date never runs out.
    for (bool ok = e.NextOccurrence(e.GetStart() - Minutes(1), o); ok && o.keyDate < horizon;
         ok = e.NextOccurrence(o.keyDate, o)) {
        // A zero-length occurrence is given one minute of reach, so one that starts inside the
        // window still touches it. The test is half-open: an occurrence that ends exactly at w0 is
        // left out.
        const CDateSpan reach = o.duration > Days(0) ? o.duration : Minutes(1);
        if (w0 < o.start + reach && o.start < w1)
            out.push_back(o);
    }
    return out;
}
} // namespace

TEST(PatternCursor, MonthWindowsMatchThePlainSearch)
{
    struct EventCase
    {
        const char *what;
        PatternCase pattern;
        CDateSpan duration;
        // A default CDateTime is not valid, so those cases get no HasEndDate bit.
        CDateTime end;                   // with an end date when valid
        // Indexes into the first 100 key dates of the unchanged series. Indexes past the last key
        // date are skipped.
        std::vector<int> moved, deleted; // occurrence numbers
    } cases[] = {
        {"daily", kPatterns[0], Minutes(30), CDateTime(), {}, {}},
        {"daily with exceptions", kPatterns[0], Hours(1), CDateTime(), {3, 40, 41}, {5, 6, 70}},
        {"daily ending", kPatterns[1], Hours(2), At(2024, 5, 2, 0), {10}, {11}},
        {"daily across midnight", kPatterns[3], Hours(9), CDateTime(), {1}, {2}},
        {"weekly", kPatterns[6], Days(2), CDateTime(), {4}, {0}},
        {"work days", kPatterns[7], Hours(1), At(2022, 1, 1), {7, 8}, {9}},
        {"month ends", kPatterns[10], Days(1), CDateTime(), {2}, {3}},
        {"last Friday", kPatterns[15], Days(3), CDateTime(), {1}, {}},
        {"leap day", kPatterns[18], Hours(1), CDateTime(), {1}, {2}},
        {"second Tuesday of March", kPatterns[20], Hours(1), At(2040, 1, 1), {}, {3}},
    };
    // Each series also plainly, without changed occurrences: the walk's shortest step.
    for (const bool plain : {false, true}) {
        for (const EventCase &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (plain ? ", plain" : ""));
            const PatternCase &p = c.pattern;
            const std::uint32_t word = p.word | (c.end.IsValid() ? Recur::HasEndDate : 0);
            CEventItem e = MakeSeries(p.start, c.duration, word, p.interval, p.dayNumber, c.end);
            std::vector<CDateTime> keys;
            COccurrence o;
            // The key dates are collected before any exception exists, so each index names an
            // occurrence of the unchanged series.
            for (bool ok = e.NextOccurrence(p.start - Minutes(1), o); ok && keys.size() < 100;
                 ok = e.NextOccurrence(o.keyDate, o))
                keys.push_back(o.keyDate);
            for (int i : c.moved)
                if (!plain && i < int(keys.size())) {
                    CRecurrenceException *x = e.GetException(keys[size_t(i)], true);
                    // Odd indexes move 9 days later and even ones 9 days earlier, each plus 3
                    // hours. For example, index 3 of the daily series from 2024-08-01 06:15 moves
                    // from 4 August 06:15 to 13 August 09:15, so moved occurrences cross window
                    // edges both ways.
                    x->newStart = keys[size_t(i)] + Days(i % 2 ? 9 : -9) + Hours(3);
                    x->duration = Hours(2);
                }
            for (int i : c.deleted)
                if (!plain && i < int(keys.size()))
                    e.GetException(keys[size_t(i)], true)->SetDeleted(true);

            // Six-week windows month after month, as the month view asks for them.
            CDateTime w0(p.start.GetYear(), p.start.GetMonth(), 1);
            // The first window begins 10 days before the first day of the start month, so it also
            // covers days before the series begins.
            AddDays(w0, -10);
            for (int month = 0; month < 30; ++month) {
                // Windows are 42 days long and start 30 days apart, so neighbouring windows
                // overlap by 12 days.
                const CDateTime w1 = w0 + Days(42);
                CDateTime horizon = w1;
                // A horizon 60 days past the window's end still reaches keys whose occurrences
                // were moved 9 days back into the window.
                AddDays(horizon, 60);
                const std::vector<COccurrence> expected = PlainWindow(e, w0, w1, horizon);
                SCOPED_TRACE("window from " + Iso(w0));
                std::vector<COccurrence> walked;
                for (bool ok = e.FindFirstOccurrenceBetween(w0, w1, &o); ok; ok = e.FindNextOccurrenceInRange(&o))
                    walked.push_back(o);
                // Both the cursor walk and OccurrencesInWindow must equal the plain search element
                // for element. That includes its key order, so a moved occurrence appears in the
                // place of its key date, not of its new start.
                ASSERT_EQ(walked, expected);
                ASSERT_EQ(e.OccurrencesInWindow(w0, w1), expected);
                AddDays(w0, 30);
            }
        }
    }
}
