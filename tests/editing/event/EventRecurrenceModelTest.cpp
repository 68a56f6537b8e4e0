// The recurrence dialog's model: page defaults, the checks of OK with their messages, and what a
// pattern change means for the exceptions (asked, kept, dropped or out of range).
#include "editing/event/EventRecurrenceModel.h"

#include "common/FakeMessagePort.h"
#include "core/items/EventItem.h"
#include "core/items/ItemTestUtil.h"
#include "core/items/RecurrenceBits.h"
#include "editing/base/EditingStrings.h"

#include <gtest/gtest.h>

namespace {

class EventRecurrenceModelTest : public ::testing::Test
{
  protected:
    FixedClock clock{At(2024, 5, 1, 12, 0)};
    FakeMessagePort messages;

    // A weekly series on Mondays from Monday 6 May 2024 at 9:00, one hour long, whose 20 May
    // occurrence is moved to 11:00 the same day. The tests below change the pattern or the start
    // around that single exception.
    static CEventItem WeeklyWithMovedOccurrence()
    {
        CEventItem e =
            MakeSeries(At(2024, 5, 6, 9, 0), Hours(1), Recur::ByDate | Recur::Weekly | Recur::Monday, 1);
        // The exception is keyed by the occurrence's original start, 20 May at 9:00. Giving it a
        // new start and a duration is what turns it into a moved occurrence.
        CRecurrenceException *x = e.GetException(At(2024, 5, 20, 9, 0), true);
        x->newStart = At(2024, 5, 20, 11, 0);
        x->duration = Hours(1);
        return e;
    }
};

// 8 May 2024 is a Wednesday, so the weekly page ticks only Wednesday. The end date takes the
// start, 8 May, because the fixed clock's today, 1 May, is earlier. With the birthday type name
// the model opens on Yearly instead. yearlyMonth is 4 for May, so months count from 0, while
// yearlyDay keeps the day itself, 8.
TEST_F(EventRecurrenceModelTest, NewEventOpensWeeklyOnItsDayAndBirthdaysYearly)
{
    CEventItem e;
    e.SetStart(At(2024, 5, 8, 9, 0));
    e.SetDuration(Hours(1));
    // The second argument is false here for an editable model; the read-only test at the end
    // passes true.
    CEventRecurrenceModel weekly(e, false);
    EXPECT_EQ(weekly.Form().period, Recur::Weekly);
    EXPECT_EQ(weekly.Form().weekdays, Recur::Wednesday);
    EXPECT_EQ(weekly.Form().endDate, At(2024, 5, 8)) << "the later of today and the start";

    e.SetItemTypeName(QStringLiteral("birthday"));
    CEventRecurrenceModel yearly(e, false);
    EXPECT_EQ(yearly.Form().period, Recur::Yearly);
    EXPECT_EQ(yearly.Form().yearlyMonth, 4);
    EXPECT_EQ(yearly.Form().yearlyDay, 8);
}

// Day 7 still falls in week index 0, since days 1 to 7 make the first week. Tuesday comes out as
// weekday 1, so weekdays count from Monday as 0. The yearly page fills its week the same way.
TEST_F(EventRecurrenceModelTest, TheSeventhIsInTheFirstWeek)
{
    CEventItem e;
    e.SetStart(At(2024, 5, 7, 9, 0)); // a Tuesday
    e.SetDuration(Hours(1));
    CEventRecurrenceModel m(e, false);
    m.ChoosePeriod(Recur::Monthly);
    m.ClickMonthlyDay();
    EXPECT_EQ(m.Form().monthlyWeek, 0);
    EXPECT_EQ(m.Form().monthlyWeekday, 1);
    m.ChoosePeriod(Recur::Yearly);
    m.ClickYearlyEvery();
    EXPECT_EQ(m.Form().yearlyWeek, 0);
}

// The checks run in a fixed order, and each refusal shows one message and keeps the dialog open.
// With no weekday ticked and 25 hours, the pattern is reported first. On Daily, the 25 hours
// exceed the one-day period. The end date of 1 May falls before the 8 May start.
TEST_F(EventRecurrenceModelTest, RefusalsAndTheirMessages)
{
    CEventItem e;
    e.SetStart(At(2024, 5, 8, 9, 0));
    e.SetDuration(Hours(25));
    CEventRecurrenceModel m(e, false);
    m.Form().weekdays = 0;
    EXPECT_EQ(m.Ok(), RecurrenceOkResult::StayOpen);
    EXPECT_EQ(messages.LastText(), EditingText(EditText::PatternNotValid));
    EXPECT_EQ(m.GetBadField(), RecurrenceField::Weekdays);

    m.ChoosePeriod(Recur::Daily);
    EXPECT_EQ(m.Ok(), RecurrenceOkResult::StayOpen);
    EXPECT_EQ(messages.LastText(), EditingText(EditText::DurationLongerThanPattern));

    m.SetDuration(Hours(1));
    m.Form().endsOn = true;
    m.Form().endDate = At(2024, 5, 1);
    EXPECT_EQ(m.Ok(), RecurrenceOkResult::StayOpen);
    EXPECT_EQ(messages.LastText(), EditingText(EditText::EndBeforePatternStart));
    // Nothing is written to the event until every check passes, so after three refusals it is
    // still not recurring.
    EXPECT_FALSE(e.IsRecurring());

    m.Form().endDate = At(2024, 6, 1);
    EXPECT_EQ(m.Ok(), RecurrenceOkResult::Done);
    EXPECT_TRUE(e.IsRecurring());
    EXPECT_TRUE(e.GetPattern().HasEndDate());
    // The end is stored as the last second of the chosen day, so an occurrence on 1 June still
    // counts as inside the range.
    EXPECT_EQ(e.GetPatternEnd(), At(2024, 6, 1, 23, 59, 59));
}

TEST_F(EventRecurrenceModelTest, MonthlyDayThirtyOneAsksFirst)
{
    CEventItem e;
    e.SetStart(At(2024, 5, 8, 9, 0));
    e.SetDuration(Hours(1));
    CEventRecurrenceModel m(e, false);
    m.ChoosePeriod(Recur::Monthly);
    m.Form().monthlyDay = 31;
    // The answer set on the fake port is what the day-31 warning returns. Cancel keeps the dialog
    // open, and a second OK answered with Ok stores day 31.
    messages.answer = MessageResult::Cancel;
    EXPECT_EQ(m.Ok(), RecurrenceOkResult::StayOpen);
    EXPECT_EQ(
        messages.LastText(),
        QStringLiteral("Some months have fewer than 31 days. For these months, the occurrence will fall on "
                       "the last day of the month."));
    messages.answer = MessageResult::Ok;
    EXPECT_EQ(m.Ok(), RecurrenceOkResult::Done);
    EXPECT_EQ(e.GetRecurrenceDayNumber(), 31);
}

// Moving the pattern from Monday to Tuesday leaves the 20 May exception with no occurrence to
// belong to, so exactly one question is asked. The start moves from Monday 6 May to Tuesday 7 May
// and keeps 9:00.
TEST_F(EventRecurrenceModelTest, ChangedPatternThatStrandsAnExceptionAsksToKeepIt)
{
    for (int answer : {MessageResult::Cancel, MessageResult::Yes, MessageResult::No}) {
        SCOPED_TRACE(answer);
        CEventItem e = WeeklyWithMovedOccurrence();
        CEventRecurrenceModel m(e, false);
        m.Form().weekdays = Recur::Tuesday;
        messages.answer = answer;
        // The port is shared by every pass of the loop. Clearing it means the size check counts
        // only the messages from this pass's OK.
        messages.shown.clear();
        const auto result = m.Ok();
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.LastText(), EditingText(EditText::KeepExceptionsQuestion));
        if (answer == MessageResult::Cancel) {
            EXPECT_EQ(result, RecurrenceOkResult::StayOpen);
            EXPECT_EQ(e.GetExceptionCount(), 1);
            continue;
        }
        EXPECT_EQ(result, RecurrenceOkResult::Done);
        // The answer is recorded for later use: Yes gives true and No gives false, while Cancel
        // never reaches this point.
        EXPECT_EQ(m.GetKeepAnswer(), std::optional<bool>(answer == MessageResult::Yes));
        EXPECT_EQ(e.GetExceptionCount(), 0) << "the new pattern drops them from the event";
        EXPECT_EQ(e.GetStart(), At(2024, 5, 7, 9, 0));
    }
}

// A later start leaves a moved occurrence out: asked first, naming it. No keeps the dialog up
// with the event as it was; Yes marks the exceptions out of range for saving to drop.
TEST_F(EventRecurrenceModelTest, LaterStartAsksBeforeLeavingOutAMovedOccurrence)
{
    // A start of 27 May puts the moved 20 May occurrence before the series begins.
    for (int answer : {MessageResult::No, MessageResult::Yes}) {
        SCOPED_TRACE(answer);
        CEventItem e = WeeklyWithMovedOccurrence();
        CEventRecurrenceModel m(e, false);
        m.SetStartDate(At(2024, 5, 27));
        messages.answer = answer;
        messages.shown.clear();
        const auto result = m.Ok();
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.LastText(), EditingText(EditText::OccurrenceOutOfRangeQuestion));
        EXPECT_EQ(messages.shown.last().buttons, MessageButtons::YesNo);
        EXPECT_EQ(messages.shown.last().defaultButton, 1) << "No is the default";
        // In both answers the exception stays on the event. Yes only sets the out-of-range mark,
        // and it leaves the keep answer empty because the keep question is never asked.
        EXPECT_EQ(e.GetExceptionCount(), 1);
        if (answer == MessageResult::No) {
            EXPECT_EQ(result, RecurrenceOkResult::StayOpen);
            EXPECT_FALSE(m.GetExceptionsOutOfRange());
            EXPECT_EQ(e.GetStart(), At(2024, 5, 6, 9, 0)) << "the event as it was";
            continue;
        }
        EXPECT_EQ(result, RecurrenceOkResult::Done);
        EXPECT_TRUE(m.GetExceptionsOutOfRange());
        EXPECT_FALSE(m.GetKeepAnswer().has_value());
        EXPECT_EQ(e.GetStart(), At(2024, 5, 27, 9, 0));
    }
}

// An earlier start adds an occurrence on the day a moved occurrence was moved to: asked.
TEST_F(EventRecurrenceModelTest, EarlierStartThatMeetsAMovedOccurrenceAsks)
{
    // The series starts Monday 13 May, and its 20 May occurrence is moved to 6 May at 9:30. Moving
    // the start to 6 May therefore adds a regular occurrence on that same day.
    CEventItem e =
        MakeSeries(At(2024, 5, 13, 9, 0), Hours(1), Recur::ByDate | Recur::Weekly | Recur::Monday, 1);
    CRecurrenceException *x = e.GetException(At(2024, 5, 20, 9, 0), true);
    x->newStart = At(2024, 5, 6, 9, 30); // moved back onto a Monday before the series started
    x->duration = Hours(1);
    CEventRecurrenceModel m(e, false);
    m.SetStartDate(At(2024, 5, 6));
    messages.answer = MessageResult::Yes;
    EXPECT_EQ(m.Ok(), RecurrenceOkResult::Done);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(m.GetKeepAnswer(), std::optional<bool>(true));
    // Kept, the moved occurrence no longer fits beside the added one: it goes on as an event of
    // its own (made on saving), and its own day stays empty rather than coming back.
    ASSERT_EQ(e.GetExceptionCount(), 1);
    EXPECT_TRUE(e.GetExceptionAt(0)->IsDeleted());
    EXPECT_EQ(e.GetExceptionAt(0)->keyDate, At(2024, 5, 20, 9, 0));
}

TEST_F(EventRecurrenceModelTest, ReadOnlyNeverWrites)
{
    CEventItem e = WeeklyWithMovedOccurrence();
    // Passing true makes the model read-only. OK then stays open, and the pattern word keeps only
    // Monday among its weekday bits.
    CEventRecurrenceModel m(e, true);
    EXPECT_FALSE(m.CanRemove());
    m.Form().weekdays = Recur::Tuesday;
    EXPECT_EQ(m.Ok(), RecurrenceOkResult::StayOpen);
    EXPECT_EQ(e.GetPattern().GetWord() & Recur::WeekdayMask, Recur::Monday);
}

} // namespace
