// Display items of tasks: the views' item for a range and the print item, the values they carry,
// and how captions, drag items and item holders read them.
#include "core/items/ItemTestUtil.h"

#include "core/system/AppSettings.h"
#include "core/dates/DateFormats.h"
#include "core/items/DragItem.h"
#include "core/items/ItemRef.h"
#include "core/items/TaskDisplayItem.h"
#include "core/items/TaskItem.h"

#include <gtest/gtest.h>

namespace {
// Fixture for every test in this file: SetUp builds the locale date formats and turns on spanning
// from start to due, the clock is held at 20 June 2024 09:00, and the destructor puts back the
// setting value saved before the test.
class TaskDisplayItems : public testing::Test
{
  protected:
    void SetUp() override
    {
        BuildLocaleFormats(LocaleDateData());
        ProgramSettings().tasksOverStartToDue = 1;
    }
    ~TaskDisplayItems() override { ProgramSettings().tasksOverStartToDue = m_savedStsd; }

    FixedClock m_clock{At(2024, 6, 20, 9, 0)};
    // Initialised when the fixture is constructed, before SetUp sets the value to 1, so it holds
    // the setting as it was before the test, and the destructor restores that.
    int m_savedStsd = ProgramSettings().tasksOverStartToDue;
};

// Due Tuesday 25 June, from Friday 21 June, with everything a display item shows.
CTaskItem Report()
{
    // Record id 0x2A, which the view item, its item ref and the CItemRef holder must all report
    // back.
    CTaskItem t(0x2A);
    t.SetDueDate(At(2024, 6, 25));
    EXPECT_TRUE(t.SetStartDate(At(2024, 6, 21)));
    // The tab in the subject comes out as a space and the notes' trailing newline is dropped in
    // the display item: "Quarterly report" and "figures".
    t.SetSubject(QStringLiteral("Quarterly\treport"));
    t.SetNotes(QStringLiteral("figures\n"));
    t.SetItemTypeIndex(4);
    t.SetItemTypeName(QStringLiteral("Work"));
    t.SetCategories(QStringLiteral("Office"));
    t.SetCreatedTime(At(2024, 6, 1, 8, 0));
    t.SetModified(At(2024, 6, 2, 8, 0));
    // An empty lead combined with an explicit reminder time gives the display item both
    // FlagReminder and FlagReminderTime.
    t.SetReminder(true, CDateSpan());
    t.SetReminderTime(At(2024, 6, 25, 7, 30));
    t.SetPriority(CTaskItem::PriorityHigh);
    t.SetStatus(CTaskItem::StatusInProgress);
    t.SetPercentComplete(25);
    return t;
}
} // namespace

TEST_F(TaskDisplayItems, ViewItemCarriesTheTasksValues)
{
    const CTaskItem t = Report();
    std::unique_ptr<CDisplayItem> item;
    // The second argument is the notes mode: 2 keeps "figures", while mode 0 later in this test
    // gives no notes. The range is 7 days from Monday 24 June, so it covers 24 to 30 June and
    // contains the due day of 25 June.
    ASSERT_TRUE(t.MakeDisplayItemInRange(&item, 2, At(2024, 6, 24), 7));
    const auto *task = (item.get()->IsTaskForm() ? item.get() : nullptr);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->GetKind(), CDisplayItem::KindTask);
    EXPECT_EQ(task->GetItemRef(), 0x2Au);
    EXPECT_EQ(task->GetSubject(), QStringLiteral("Quarterly report"));
    EXPECT_EQ(task->GetNotes(), QStringLiteral("figures"));
    // FlagOverdue is absent because the due day, 25 June, is after the fixed clock's day, 20 June.
    EXPECT_EQ(task->GetFlags(), CDisplayItem::FlagHasDue | CDisplayItem::FlagHasStart |
                                    CDisplayItem::FlagAllDay | CDisplayItem::FlagReminder |
                                    CDisplayItem::FlagReminderTime | CDisplayItem::FlagNotes |
                                    CDisplayItem::FlagOwnItem);
    EXPECT_EQ(task->GetOccurrenceDate(), At(2024, 6, 25));
    EXPECT_EQ(task->GetStart(), At(2024, 6, 21));
    // The end is the day after the due day, so the item spans 21 June up to 26 June and the due
    // day is shown whole.
    EXPECT_EQ(task->GetEnd(), At(2024, 6, 25) + Days(1));
    EXPECT_EQ(task->GetCreated(), At(2024, 6, 1, 8, 0));
    EXPECT_EQ(task->GetStamp(), At(2024, 6, 2, 8, 0));
    EXPECT_EQ(task->GetReminderTime(), At(2024, 6, 25, 7, 30));
    EXPECT_EQ(task->GetStatus(), CTaskItem::StatusInProgress);
    EXPECT_EQ(task->GetPercentComplete(), 25);
    EXPECT_EQ(task->GetPriority(), CTaskItem::PriorityHigh);
    EXPECT_EQ(task->GetItemTypeIndex(), 4);
    EXPECT_EQ(task->GetItemTypeName(), QStringLiteral("Work"));
    EXPECT_EQ(task->GetCategories(), QStringLiteral("Office"));
    EXPECT_EQ(task->GetAge(), -1);
    EXPECT_EQ(task->GetFirstCell(), -1);

    // Shown on the due day alone when tasks do not span from their start.
    ProgramSettings().tasksOverStartToDue = 0;
    ASSERT_TRUE(t.MakeDisplayItemInRange(&item, 0, At(2024, 6, 24), 7));
    EXPECT_EQ(item->GetStart(), At(2024, 6, 25));
    EXPECT_FALSE(item->HasFlag(CDisplayItem::FlagHasStart));
    EXPECT_TRUE(item->HasFlag(CDisplayItem::FlagAllDay));
    EXPECT_TRUE(item->GetNotes().isEmpty());
}

TEST_F(TaskDisplayItems, RangeTestWithAndWithoutATarget)
{
    const CTaskItem t = Report();
    std::unique_ptr<CDisplayItem> item;
    // With spanning on, a single-day range on the start day (21 June) is enough to show the task,
    // even though the due day lies outside it.
    EXPECT_TRUE(t.MakeDisplayItemInRange(nullptr, 0, At(2024, 6, 21), 1)); // the start's day shows it
    EXPECT_FALSE(t.MakeDisplayItemInRange(nullptr, 0, At(2024, 6, 26), 3));
    // When the task is outside the range, no item is made: the unique_ptr is left null and false
    // is returned.
    EXPECT_FALSE(t.MakeDisplayItemInRange(&item, 0, At(2024, 6, 26), 3));
    EXPECT_EQ(item, nullptr);
    EXPECT_FALSE(t.MakeDisplayItemInRange(&item, 0, At(2024, 6, 24), 0));
    // A default task has no due day, so it is never in any range.
    EXPECT_FALSE(CTaskItem().MakeDisplayItemInRange(&item, 0, At(2024, 6, 24), 7));
    EXPECT_EQ(item, nullptr);
}

TEST_F(TaskDisplayItems, PrintItem)
{
    // Spanning is off here, yet the print item below still shows the start date.
    ProgramSettings().tasksOverStartToDue = 0;
    CTaskItem t = Report();
    t.MarkCompleted(At(2024, 6, 19));
    const auto item = t.MakeDisplayItem(1, true);
    const auto *task = (item.get()->IsTaskForm() ? item.get() : nullptr);
    ASSERT_NE(task, nullptr);
    // Printing shows the start whatever the views do, and draws no bar.
    EXPECT_EQ(task->GetStart(), At(2024, 6, 21));
    EXPECT_TRUE(task->HasFlag(CDisplayItem::FlagHasStart));
    EXPECT_FALSE(task->HasFlag(CDisplayItem::FlagAllDay));
    EXPECT_TRUE(task->HasFlag(CDisplayItem::FlagCompleted));
    EXPECT_EQ(task->GetCompletedDate(), At(2024, 6, 19));
    EXPECT_TRUE(task->GetNotes().isEmpty());

    // An undated-start task due on 10 June is before the fixed day of 20 June, so the print item
    // flags it as overdue.
    CTaskItem late;
    late.SetDueDate(At(2024, 6, 10));
    EXPECT_TRUE(late.MakeDisplayItem(0)->HasFlag(CDisplayItem::FlagOverdue));
}

TEST_F(TaskDisplayItems, CaptionsDragItemsAndHolders)
{
    const CTaskItem t = Report();
    std::unique_ptr<CDisplayItem> item;
    ASSERT_TRUE(t.MakeDisplayItemInRange(&item, 2, At(2024, 6, 24), 7));
    // The short caption is "[Task]", then the subject, then the categories in angle brackets. The
    // long caption adds the type name in brackets and the notes.
    EXPECT_EQ(item->FormatCaption(false), QStringLiteral("[Task] Quarterly report\n<Office>"));
    EXPECT_EQ(item->FormatCaption(true),
              QStringLiteral("Quarterly report\nTask - [Work]\n<Office>\nfigures"));
    EXPECT_EQ(item->GetTimeRangeText(true, true, true, false, false, false),
              QStringLiteral("Quarterly report [Work]"));

    // A drag item built from the spanning view item starts on the start day. Its duration runs to
    // the day after the due day: 26 June minus 21 June gives 5 days.
    const CDragItem spanning(*item);
    EXPECT_EQ(spanning.start, At(2024, 6, 21));
    EXPECT_EQ(spanning.duration, (At(2024, 6, 25) + Days(1)) - At(2024, 6, 21));
    ProgramSettings().tasksOverStartToDue = 0;
    ASSERT_TRUE(t.MakeDisplayItemInRange(&item, 0, At(2024, 6, 24), 7));
    // With spanning off, the drag item covers only the due day, a duration of 1 day.
    const CDragItem dueOnly(*item);
    EXPECT_EQ(dueOnly.start, At(2024, 6, 25));
    EXPECT_EQ(dueOnly.duration, Days(1));

    // The holder made from the entry is a task shell carrying the record id.
    const CItemRef ref(*item);
    // The holder is a task and not an event. It carries the id, occurrence date and stamp, but not
    // the subject.
    ASSERT_NE(ref.GetTask(), nullptr);
    EXPECT_EQ(ref.GetEvent(), nullptr);
    EXPECT_EQ(ref.GetTask()->GetRecordId(), 0x2Au);
    EXPECT_EQ(ref.GetRecordId(), 0x2Au);
    EXPECT_EQ(ref.GetOccurrenceDate(), At(2024, 6, 25));
    EXPECT_EQ(ref.GetStamp(), At(2024, 6, 2, 8, 0));
    EXPECT_TRUE(ref.GetTask()->GetSubject().isEmpty());
}
