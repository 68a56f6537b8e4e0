// The task editor's model: the status, percent and completion coupling as a table of steps, the
// date coupling of start, due and reminder, the reminder field's signed spans and the title.
#include "editing/task/TaskEditorModel.h"

#include "common/FakeMessagePort.h"
#include "core/items/ItemRef.h"
#include "core/items/ItemTestUtil.h"
#include "core/items/RecurrenceBits.h"
#include "core/items/TaskItem.h"
#include "editing/base/EditingStrings.h"

#include <gtest/gtest.h>

namespace {

// Model tests with the clock fixed at 1 May 2024 12:00 and messages caught by a fake port.
class TaskEditorModelTest : public ::testing::Test
{
  protected:
    FixedClock clock{At(2024, 5, 1, 12, 0)};
    FakeMessagePort messages;

    // A stored task due 10 May, started 6 May, with a reminder at 9 May 09:00.
    static std::unique_ptr<CTaskEditorModel> Open(std::uint32_t id = 7, bool reminder = true)
    {
        // Task and holder both carry the id, so the model loads a stored task.
        auto holder = std::make_unique<CItemRef>(2);
        CTaskItem *t = holder->GetTask();
        t->SetRecordId(id);
        holder->SetRecordId(id);
        t->SetSubject(QStringLiteral("Report"));
        t->SetDueDate(At(2024, 5, 10));
        t->SetStartDate(At(2024, 5, 6));
        t->SetReminderTime(At(2024, 5, 9, 9, 0));
        t->SetFlag(CCalendarItem::FlagReminder, reminder);
        auto model = std::make_unique<CTaskEditorModel>(std::move(holder), false, EventEditorSettings());
        // EXPECT rather than ASSERT, since fatal assertions can't be used in a function returning
        // a value.
        EXPECT_TRUE(model->Load());
        return model;
    }
};

TEST_F(TaskEditorModelTest, StatusAndPercentCoupling)
{
    // Each step acts on the form the step before left.
    struct Step
    {
        const char *what;
        std::function<void(CTaskEditorModel &)> act;
        int status;
        int percent;
        bool completed;
        bool reminderOn;
        bool recurrenceEnabled;
    };
    // Percent entries 0 to 4 stand for 0, 25, 50, 75 and 100 per cent; status 0 is not started, 1
    // in progress, 2 completed and 3 awaiting, as the step names show.
    const Step steps[] = {
        {"opened", [](CTaskEditorModel &) {}, 0, 0, false, true, true},
        {"25% starts the task", [](CTaskEditorModel &m) { m.ChoosePercentEntry(1); }, 1, 25, false, true,
         true},
        {"0% is not started again", [](CTaskEditorModel &m) { m.ChoosePercentEntry(0); }, 0, 0, false, true,
         true},
        {"100% completes and turns the reminder off", [](CTaskEditorModel &m) { m.ChoosePercentEntry(4); }, 2,
         100, true, false, false},
        {"50% reopens in progress with the reminder back",
         [](CTaskEditorModel &m) { m.ChoosePercentEntry(2); }, 1, 50, false, true, true},
        {"status Completed selects 100%", [](CTaskEditorModel &m) { m.ChooseStatus(2); }, 2, 100, true, false,
         false},
        {"Awaiting on a completed task keeps Awaiting at 0%", [](CTaskEditorModel &m) { m.ChooseStatus(3); },
         3, 0, false, true, true},
        {"a percent keeps Awaiting", [](CTaskEditorModel &m) { m.ChoosePercentEntry(3); }, 3, 75, false, true,
         true},
        {"a completion date completes",
         [](CTaskEditorModel &m) { m.SetCompletionDate(At(2024, 5, 2), false); }, 2, 100, true, false, false},
        {"no completion date undoes it", [](CTaskEditorModel &m) { m.SetCompletionDate({}, true); }, 0, 0,
         false, true, true},
    };
    // The steps run in order on one model, so an early failure changes what later rows test.
    auto model = Open();
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.act(*model);
        const TaskForm &f = model->GetForm();
        EXPECT_EQ(f.status, s.status);
        EXPECT_EQ(f.percent, s.percent);
        EXPECT_EQ(f.completed, s.completed);
        EXPECT_EQ(f.reminderOn, s.reminderOn);
        EXPECT_EQ(model->GetControlState().reminderEnabled, s.reminderOn);
        EXPECT_EQ(model->GetControlState().recurrenceEnabled, s.recurrenceEnabled);
    }
    // After these steps the model is marked modified.
    EXPECT_TRUE(model->IsModifiedFlag());
}

TEST_F(TaskEditorModelTest, ReminderStaysOffAfterCompletionWhenItWasOff)
{
    auto model = Open(7, false);
    // Completing turns the reminder off; reopening at 50% brings it back only if it was on when
    // loaded.
    model->ChoosePercentEntry(4);
    model->ChoosePercentEntry(2);
    EXPECT_FALSE(model->GetForm().reminderOn);
}

TEST_F(TaskEditorModelTest, DueBeforeStartIsRefusedAndRestored)
{
    auto model = Open();
    // 5 May is before the 6 May start: it is refused with one DueBeforeStart message, and the due
    // field goes back to 10 May.
    EXPECT_FALSE(model->SetDueDate(At(2024, 5, 5)));
    EXPECT_EQ(model->GetForm().due, At(2024, 5, 10));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.LastText(), EditingText(EditText::DueBeforeStart));
}

TEST_F(TaskEditorModelTest, DueDateKeepsTheReminderLead)
{
    auto model = Open();
    // The reminder keeps its lead on the due date: 9 May 09:00 is 15 hours before 10 May, so due
    // 20 May gives 19 May 09:00.
    EXPECT_TRUE(model->SetDueDate(At(2024, 5, 20)));
    EXPECT_EQ(model->GetForm().reminder, At(2024, 5, 19, 9, 0));
    EXPECT_EQ(model->GetForm().start, At(2024, 5, 6)) << "a set start stays";
}

TEST_F(TaskEditorModelTest, MovingTheStartMovesDueAndReminderAlike)
{
    auto model = Open();
    // A start two days later, 6 to 8 May, moves due 10 to 12 May and the reminder 9 to 11 May
    // 09:00.
    model->SetStartDate(At(2024, 5, 8));
    EXPECT_EQ(model->GetForm().due, At(2024, 5, 12));
    EXPECT_EQ(model->GetForm().reminder, At(2024, 5, 11, 9, 0));
}

TEST_F(TaskEditorModelTest, StartWithoutDueDateTakesTheDueField)
{
    auto holder = std::make_unique<CItemRef>(2);
    // A holder with no dates, so the task has no due date.
    CTaskEditorModel model(std::move(holder), false, EventEditorSettings());
    ASSERT_TRUE(model.Load());
    EXPECT_FALSE(model.GetForm().hasDue);
    EXPECT_EQ(model.GetForm().due, At(2024, 5, 1)) << "today shown while the task has none";
    EXPECT_EQ(model.GetForm().reminder, At(2024, 5, 1, 12, 0)) << "the due day at noon";
    // A start on a task with no due date also sets the due date to that start.
    model.SetStartDate(At(2024, 5, 3));
    EXPECT_EQ(model.GetForm().due, At(2024, 5, 3));
    EXPECT_TRUE(model.GetForm().hasDue) << "a start is kept only with a due date, so it gives one";
    EXPECT_TRUE(model.GetForm().hasStart);
}

TEST_F(TaskEditorModelTest, SignedSpansOfTheReminderField)
{
    auto model = Open();
    // Shift kind 2 counts from the due date, 10 May: a day before is 9 May at midnight, nine hours
    // after is 10 May 09:00.
    model->ApplyReminderShift(2, -Days(1)); // "<1 day": a day before the due date
    EXPECT_EQ(model->GetForm().reminder, At(2024, 5, 9));
    model->ApplyReminderShift(2, Hours(9)); // ">9 hours"
    EXPECT_EQ(model->GetForm().reminder, At(2024, 5, 10, 9, 0));
    // Kind 1 counts from now, 1 May 12:00.
    model->ApplyReminderShift(1, Minutes(30)); // "+30 min": from now
    EXPECT_EQ(model->GetForm().reminder, At(2024, 5, 1, 12, 30));
    // Only the time of day is taken; the day stays the reminder's current day, 1 May.
    model->SetReminderTime(At(1899, 12, 30, 17, 15));
    EXPECT_EQ(model->GetForm().reminder, At(2024, 5, 1, 17, 15));
}

TEST_F(TaskEditorModelTest, SeriesHasNoStatusAndOccurrenceAloneHasModifySeries)
{
    auto holder = std::make_unique<CItemRef>(2);
    CTaskItem *t = holder->GetTask();
    t->SetDueDate(At(2024, 5, 6));
    t->SetRecurrence(Recur::ByDate | Recur::Weekly | Recur::Monday, 1, 0, At(2024, 5, 6), CDateTime());
    t->SetRecordId(9);
    holder->SetRecordId(9);
    CTaskEditorModel series(std::move(holder), false, EventEditorSettings());
    ASSERT_TRUE(series.Load());
    EXPECT_TRUE(series.IsSeries());
    EXPECT_FALSE(series.GetControlState().statusEnabled);
    EXPECT_TRUE(series.GetControlState().seriesIcon);
    EXPECT_EQ(series.GetTitle(), QStringLiteral("Modify Recurring < undefined >"));

    auto one = std::make_unique<CItemRef>(2);
    *one->GetTask() = series.GetTask();
    // Task id 0 under holder id 9 opens one occurrence apart from its series: status usable,
    // Modify Series shown, locked and recurrence greyed out.
    one->GetTask()->SetRecordId(0);
    one->SetRecordId(9);
    CTaskEditorModel occurrence(std::move(one), false, EventEditorSettings());
    ASSERT_TRUE(occurrence.Load());
    EXPECT_TRUE(occurrence.IsOccurrenceAlone());
    const TaskControlState s = occurrence.GetControlState();
    EXPECT_TRUE(s.statusEnabled);
    EXPECT_TRUE(s.modifySeriesVisible);
    EXPECT_FALSE(s.lockedEnabled);
    EXPECT_FALSE(s.recurrenceEnabled);
    // ModifySeries turns the occurrence editor into the series editor.
    occurrence.ModifySeries();
    EXPECT_TRUE(occurrence.IsSeries());
}

TEST_F(TaskEditorModelTest, TypePrefixPicksTheType)
{
    FakeItemTypes types;
    ItemTypeInfo meeting;
    meeting.name = QStringLiteral("Meeting");
    ItemTypeInfo call;
    call.name = QStringLiteral("Phone call");
    types.types.push_back(meeting);
    types.types.push_back(call);
    EventEditorSettings settings;
    settings.useTypePrefix = true;
    auto holder = std::make_unique<CItemRef>(2);
    CTaskEditorModel model(std::move(holder), false, settings);
    ASSERT_TRUE(model.Load());
    // The prefix "pho" before the colon matches "Phone call" without regard to case; the prefix,
    // colon and following spaces are then cut from the subject.
    model.SetSubject(QStringLiteral("pho:  call the bank"));
    EXPECT_EQ(model.ApplyTypePrefix(types), CCalendarItem::PrefixResult::Applied);
    EXPECT_EQ(model.GetForm().subject, QStringLiteral("call the bank"));
    EXPECT_EQ(model.GetTask().GetItemTypeName(), QStringLiteral("Phone call"));
}

} // namespace
