// Moving and copying dragged entries on a real data file: single events, occurrences against
// their series, recurring tasks, TaskPad drops on a day, and failures part-way through. After
// each the file is opened again and exactly the expected records are checked.
#include "containers/support/ContainerFixture.h"

#include "containers/base/ContainerStrings.h"
#include "views/base/CustomWnd.h"

using namespace container_test;

namespace {

class MoveItemsTest : public ContainerFixture
{
  protected:
    // Builds a container of the given kind, a week view unless told otherwise, and loads it around
    // 11 March 2024. The other tests count drop offsets from that date, since it becomes the
    // container's current date.
    TestContainer &Loaded(int kind = ViewKind::Week)
    {
        TestContainer &c = MakeContainer(kind);
        EXPECT_EQ(c.ReloadItems(false, false, At(2024, 3, 11)), S_OK);
        return c;
    }
    // A drag of the entries of the view, each moved by `by` (its new start in the drag record).
    CDragState Drag(CCalendarViewCtrl &view, const std::vector<std::pair<std::uint32_t, CDateTime>> &entries,
                    const CDateSpan &by = CDateSpan(0.0))
    {
        // The drag record links back to the view it came from, so MoveItems can tell a drag inside
        // the view from a drop elsewhere. It also carries that view's kind, so the container can
        // decide what a move means there, as the task-view test relies on.
        CDragState drag;
        drag.sourceView = &view;
        drag.sourceViewKind = view.GetViewKind();
        // Each requested entry is looked up by record id and occurrence start. One that is missing
        // fails the test but is skipped, so the rest of the drag is still built.
        for (const auto &[id, occurrence] : entries) {
            CDisplayItem *e = Find(view, id, occurrence);
            EXPECT_TRUE(e) << id;
            if (!e)
                continue;
            // The dragged state and the new start are set on the view's own entry. draggedEntries
            // keeps pointers to those entries and dragItems keeps copies. The failure tests read
            // the state back afterwards to check that entries left unmoved lost the dragged mark.
            e->SetState(e->GetState() | CDisplayItem::StateDragged);
            e->SetNewStart(e->GetStart() + by);
            drag.draggedEntries.push_back(e);
            drag.dragItems.emplace_back(*e);
        }
        return drag;
    }
};

// A move by 26 hours takes 9:00 on 12 March to 11:00 on 13 March. The copy is then dragged from
// 11:00 on 13 March, so the view must already show the moved entry. A further day gives the copy
// 11:00 on 14 March.
TEST_F(MoveItemsTest, MoveAndCopyASingleEvent)
{
    const std::uint32_t id = StoreEvent(QStringLiteral("meeting"), At(2024, 3, 12, 9), Hours(1));
    TestContainer &c = Loaded();
    CDragState move = Drag(c.m_view, {{id, At(2024, 3, 12, 9)}}, Hours(26));
    EXPECT_TRUE(c.MoveItems(&c.m_view, true, kDropEffectMove, move, CDateTime::Null()));
    CDragState copy = Drag(c.m_view, {{id, At(2024, 3, 13, 11)}}, Days(1));
    EXPECT_TRUE(c.MoveItems(&c.m_view, true, kDropEffectCopy, copy, CDateTime::Null()));

    Reopen();
    const auto events = EventIds();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(Event(id).GetStart(), At(2024, 3, 13, 11));
    // Exactly two events exist after the reopen, so whichever id is not the original is the copy.
    const std::uint32_t other = events[0] == id ? events[1] : events[0];
    EXPECT_EQ(Event(other).GetStart(), At(2024, 3, 14, 11));
    EXPECT_EQ(Event(other).GetSubject(), QStringLiteral("meeting"));
    EXPECT_NE(Event(other).GetUniqueId(), Event(id).GetUniqueId());
    EXPECT_TRUE(m_messages.shown.isEmpty());
}

TEST_F(MoveItemsTest, TheMoveConfirmationAndZeroOffsetDrops)
{
    const std::uint32_t id = StoreEvent(QStringLiteral("meeting"), At(2024, 3, 12, 9), Hours(1));
    TestContainer &c = Loaded();
    // With move confirmation on and the scripted answer No, the move returns false and message
    // 58031 names the subject.
    ProgramSettings().confirmMove = 1;
    m_messages.script = {MessageResult::No};
    CDragState drag = Drag(c.m_view, {{id, At(2024, 3, 12, 9)}}, Days(1));
    EXPECT_FALSE(c.MoveItems(&c.m_view, true, kDropEffectMove, drag, CDateTime::Null()));
    EXPECT_EQ(m_messages.LastText(), ContainerText::WithSubject(58031, QStringLiteral("meeting")));
    // A drop on the date the container shows moves nothing.
    EXPECT_FALSE(c.MoveItems(nullptr, false, kDropEffectMove, drag, c.GetCurrentDate()));
    Reopen();
    EXPECT_EQ(Event(id).GetStart(), At(2024, 3, 12, 9));
}

TEST_F(MoveItemsTest, OccurrencesKeepTheRulesOfTheirSeries)
{
    // Every three days from 12 March: 12, 15, 18, ...
    CEventItem series = MakeSeries(At(2024, 3, 12, 9), Hours(1), Recur::Daily | Recur::ByDate, 3);
    series.SetSubject(QStringLiteral("series"));
    ASSERT_EQ(m_doc.StoreEvent(series, true), S_OK);
    const std::uint32_t id = series.GetRecordId();
    TestContainer &c = Loaded();
    struct Case
    {
        CDateTime occurrence;
        CDateSpan by;
        int message; // 0: moved
    };
    // Each rejected case still makes MoveItems return true but shows its message. The cases run in
    // order against the same view, so the last case's move of the 12th happens after three
    // rejected drags. The single stored exception proves that those rejected drags left nothing
    // behind.
    const Case cases[] = {
        {At(2024, 3, 15, 9), Days(3), 59214},  // onto the 18th, another occurrence's day
        {At(2024, 3, 12, 9), Days(4), 59215},  // past the 15th
        {At(2024, 3, 15, 9), Days(-4), 59222}, // before the 12th
        {At(2024, 3, 12, 9), Days(1), 0},      // the 13th is free
    };
    for (const Case &cs : cases) {
        // Clearing first makes LastText and isEmpty reflect only the current case.
        m_messages.shown.clear();
        CDragState drag = Drag(c.m_view, {{id, cs.occurrence}}, cs.by);
        EXPECT_TRUE(c.MoveItems(&c.m_view, false, kDropEffectMove, drag, CDateTime::Null()));
        if (cs.message) {
            EXPECT_EQ(m_messages.LastText(),
                      ContainerText::WithSubject(cs.message, QStringLiteral("series")));
            // The rejected occurrence must still be found at its old start.
            CDisplayItem *e = Find(c.m_view, id, cs.occurrence);
            ASSERT_TRUE(e);
            EXPECT_EQ(e->GetState() & 0x07u, 0u); // drawn where it was
        } else {
            EXPECT_TRUE(m_messages.shown.isEmpty());
        }
    }
    Reopen();
    const CEventItem stored = Event(id);
    // Only the fourth case is stored: an exception keyed to 9:00 on 12 March with a new start one
    // day later.
    ASSERT_EQ(stored.GetExceptionCount(), 1);
    EXPECT_EQ(stored.GetExceptions()[0].keyDate, At(2024, 3, 12, 9));
    EXPECT_EQ(stored.GetExceptions()[0].newStart, At(2024, 3, 13, 9));
    EXPECT_EQ(EventIds().size(), 1u);
}

TEST_F(MoveItemsTest, AReminderBeforeThePreviousOccurrenceIsResetOnlyAfterOk)
{
    CEventItem series = MakeSeries(At(2024, 3, 12, 9), Hours(1), Recur::Daily | Recur::ByDate, 3);
    series.SetSubject(QStringLiteral("series"));
    // With a two-day reminder lead, moving the 15th back a day gives a reminder at 9:00 on 12
    // March. That is no later than the start of the previous occurrence, which triggers message
    // 59221.
    series.SetReminder(true, Days(2));
    ASSERT_EQ(m_doc.StoreEvent(series, true), S_OK);
    const std::uint32_t id = series.GetRecordId();
    TestContainer &c = Loaded();

    m_messages.script = {MessageResult::Cancel};
    CDragState drag = Drag(c.m_view, {{id, At(2024, 3, 15, 9)}}, Days(-1));
    c.MoveItems(&c.m_view, false, kDropEffectMove, drag, CDateTime::Null());
    EXPECT_EQ(m_messages.LastText(), ContainerText::WithSubject(59221, QStringLiteral("series")));
    // After Cancel the stored series still has no exception, checked without reopening.
    EXPECT_EQ(Event(id).GetExceptionCount(), 0);

    m_messages.script = {MessageResult::Ok};
    CDragState again = Drag(c.m_view, {{id, At(2024, 3, 15, 9)}}, Days(-1));
    c.MoveItems(&c.m_view, false, kDropEffectMove, again, CDateTime::Null());
    Reopen();
    const CEventItem stored = Event(id);
    ASSERT_EQ(stored.GetExceptionCount(), 1);
    // After Ok the moved occurrence is stored on the 14th with its reminder lead reset to zero.
    EXPECT_EQ(stored.GetExceptions()[0].newStart, At(2024, 3, 14, 9));
    EXPECT_EQ(stored.GetExceptions()[0].reminderLead.Value(), 0.0);
}

TEST_F(MoveItemsTest, CopyingAnOccurrenceTakesItsChangesAndLeavesTheSeries)
{
    CEventItem series = MakeSeries(At(2024, 3, 12, 9), Hours(1), Recur::Daily | Recur::ByDate, 1);
    series.SetSubject(QStringLiteral("series"));
    // Passing true to GetException creates the exception for 13 March. The overrides below are
    // what the copy must carry.
    CRecurrenceException *changed = series.GetException(At(2024, 3, 13, 9), true);
    ASSERT_TRUE(changed);
    changed->SetSubject(true, QStringLiteral("changed"));
    changed->SetLocation(true, QStringLiteral("room 2"));
    changed->SetNotes(true, QStringLiteral("bring slides"));
    changed->SetReminder(true, Minutes(10));
    ASSERT_EQ(m_doc.StoreEvent(series, true), S_OK);
    const std::uint32_t id = series.GetRecordId();
    TestContainer &c = Loaded();

    // Copying the changed occurrence three days on gives a plain event at 9:00 on 16 March. It
    // takes the exception's subject, location, notes and ten-minute reminder, while the series
    // keeps its own subject and its one exception.
    CDragState drag = Drag(c.m_view, {{id, At(2024, 3, 13, 9)}}, Days(3));
    EXPECT_TRUE(c.MoveItems(&c.m_view, false, kDropEffectCopy, drag, CDateTime::Null()));
    Reopen();
    const auto events = EventIds();
    ASSERT_EQ(events.size(), 2u);
    const CEventItem copy = Event(events[0] == id ? events[1] : events[0]);
    EXPECT_FALSE(copy.IsRecurring());
    EXPECT_EQ(copy.GetStart(), At(2024, 3, 16, 9));
    EXPECT_EQ(copy.GetSubject(), QStringLiteral("changed"));
    EXPECT_EQ(copy.GetLocation(), QStringLiteral("room 2"));
    EXPECT_EQ(copy.GetNotes(), QStringLiteral("bring slides"));
    EXPECT_TRUE(copy.HasFlag(CCalendarItem::FlagReminder));
    EXPECT_EQ(copy.GetReminderLead().GetTotalMinutes(), 10.0);
    const CEventItem original = Event(id);
    EXPECT_TRUE(original.IsRecurring());
    EXPECT_EQ(original.GetExceptionCount(), 1);
    EXPECT_EQ(original.GetSubject(), QStringLiteral("series"));
}

TEST_F(MoveItemsTest, RecurringTasksFinishOrSplitAndAdvance)
{
    // Both tasks move forward one day in a single drag. The expectations show two outcomes: "last"
    // is closed in place on the 14th. "weekly" advances its series to the 19th and leaves a closed
    // copy due on the 13th, which makes three tasks in all.
    const std::uint32_t last = StoreRecurringTask(QStringLiteral("last"), At(2024, 3, 13), At(2024, 3, 15));
    const std::uint32_t weekly = StoreRecurringTask(QStringLiteral("weekly"), At(2024, 3, 12));
    TestContainer &c = Loaded();

    CDragState drag = Drag(c.m_view, {{last, At(2024, 3, 13)}, {weekly, At(2024, 3, 12)}}, Days(1));
    EXPECT_TRUE(c.MoveItems(&c.m_view, false, kDropEffectMove, drag, CDateTime::Null()));

    Reopen();
    const auto tasks = TaskIds();
    ASSERT_EQ(tasks.size(), 3u);
    const CTaskItem finished = Task(last);
    EXPECT_TRUE(finished.HasFlag(CTaskItem::TF_SERIES_CLOSED));
    EXPECT_EQ(finished.GetDueDate(), At(2024, 3, 14));
    const CTaskItem series = Task(weekly);
    EXPECT_EQ(series.GetDueDate(), At(2024, 3, 19));
    EXPECT_FALSE(series.HasFlag(CTaskItem::TF_SERIES_CLOSED));
    // The split task is the only id that is neither of the two stored ones.
    std::uint32_t splitId = 0;
    for (std::uint32_t id : tasks)
        if (id != last && id != weekly)
            splitId = id;
    const CTaskItem split = Task(splitId);
    EXPECT_EQ(split.GetSubject(), QStringLiteral("weekly"));
    EXPECT_EQ(split.GetDueDate(), At(2024, 3, 13));
    EXPECT_TRUE(split.HasFlag(CTaskItem::TF_SERIES_CLOSED));
}

TEST_F(MoveItemsTest, ARecurringTaskWithoutANextDueDateIsFinishedInPlace)
{
    CTaskItem task;
    task.SetSubject(QStringLiteral("odd"));
    task.SetDueDate(At(2024, 3, 12));
    // A daily recurrence with interval 7, starting on 12 March.
    task.SetRecurrence(Recur::Daily | Recur::ByDate, 7, 0, At(2024, 3, 12), CDateTime());
    ASSERT_EQ(m_doc.StoreTask(task, true), S_OK);
    TestContainer &c = Loaded();
    // The drag is built before the stored task loses its due flag, so the view still holds the
    // dated entry that is moved.
    CDragState drag = Drag(c.m_view, {{task.GetRecordId(), At(2024, 3, 12)}}, Days(2));
    // The stored task loses its due date behind the view's back: no next instance can be found.
    CTaskItem stored = Task(task.GetRecordId());
    stored.SetFlag(CTaskItem::TF_HAS_DUE, false);
    ASSERT_EQ(m_doc.StoreTask(stored, true), S_OK);

    // With no next instance to advance to, the task is closed and moved to 14 March in place, and
    // no second task is created.
    EXPECT_TRUE(c.MoveItems(&c.m_view, false, kDropEffectMove, drag, CDateTime::Null()));
    Reopen();
    ASSERT_EQ(TaskIds().size(), 1u);
    const CTaskItem moved = Task(task.GetRecordId());
    EXPECT_TRUE(moved.HasFlag(CTaskItem::TF_SERIES_CLOSED));
    EXPECT_EQ(moved.GetDueDate(), At(2024, 3, 14));
}

TEST_F(MoveItemsTest, ATaskPadDropOnADayTakesExactlyThatDay)
{
    const std::uint32_t id = StoreTask(QStringLiteral("pad"), At(2024, 3, 12));
    const std::uint32_t other = StoreTask(QStringLiteral("view"), At(2024, 3, 12));
    TestContainer &c = Loaded();
    TestView pad(7);
    CItemRef holder;
    holder.SetRecordId(id);
    holder.SetItem(std::make_unique<CTaskItem>(Task(id)));
    ASSERT_TRUE(pad.AddItem(holder));
    // Pointing the TaskPad fake at this list view lets the container treat the first drag as
    // coming from the TaskPad. The drags carry a zero offset because the drop date alone decides
    // the new due date.
    m_taskPad.listView = &pad;
    CDragState fromPad = Drag(pad, {{id, At(2024, 3, 12)}});
    // The drop has no target view and names 20 March, which becomes the due date directly.
    EXPECT_TRUE(c.MoveItems(nullptr, false, kDropEffectMove, fromPad, At(2024, 3, 20)));
    // From the view the drop day takes the place of the day the task was taken by (12 March,
    // the cell pressed), not of the first day the view shows (11 March).
    c.m_view.SetCurrentCell(c.m_view.CellFromDate(At(2024, 3, 12)));
    CDragState fromView = Drag(c.m_view, {{other, At(2024, 3, 12)}});
    EXPECT_TRUE(c.MoveItems(nullptr, false, kDropEffectMove, fromView, At(2024, 3, 20)));
    Reopen();
    EXPECT_EQ(Task(id).GetDueDate(), At(2024, 3, 20));
    EXPECT_EQ(Task(other).GetDueDate(), At(2024, 3, 20));
    EXPECT_EQ(TaskIds().size(), 2u);
}

TEST_F(MoveItemsTest, AStoreFailureAtTheKthEntryLeavesTheRestAsTheyWere)
{
    std::vector<std::uint32_t> ids;
    std::vector<std::pair<std::uint32_t, CDateTime>> entries;
    // Four one-hour events are stored on 12 March, at 9, 10, 11 and 12 o'clock.
    for (int i = 0; i < 4; ++i) {
        ids.push_back(StoreEvent(QStringLiteral("e%1").arg(i), At(2024, 3, 12, 9 + i), Hours(1)));
        entries.push_back({ids.back(), At(2024, 3, 12, 9 + i)});
    }
    TestContainer &c = Loaded();
    CDragState drag = Drag(c.m_view, entries);
    // Resetting the counts makes failStoreAt count stores from this move only, so the third
    // entry's store is the one that fails.
    m_port.ResetCounts();
    m_port.failStoreAt = 3;
    // The drop on 13 March counts from the current date, 11 March, so events that are stored shift
    // by two days. The call still returns true because two entries were stored before the failure.
    EXPECT_TRUE(c.MoveItems(nullptr, false, kDropEffectMove, drag, At(2024, 3, 13)));
    EXPECT_EQ(m_messages.shown.size(), 1u);
    // The entries after the failure must lose their dragged state, so they are drawn where they
    // were.
    for (int i = 2; i < 4; ++i) {
        CDisplayItem *e = Find(c.m_view, ids[i], At(2024, 3, 12, 9 + i));
        ASSERT_TRUE(e);
        EXPECT_FALSE(e->HasState(CDisplayItem::StateDragged));
    }
    Reopen();
    EXPECT_EQ(Event(ids[0]).GetStart(), At(2024, 3, 14, 9));
    EXPECT_EQ(Event(ids[1]).GetStart(), At(2024, 3, 14, 10));
    EXPECT_EQ(Event(ids[2]).GetStart(), At(2024, 3, 12, 11));
    EXPECT_EQ(Event(ids[3]).GetStart(), At(2024, 3, 12, 12));
    EXPECT_EQ(EventIds().size(), 4u);
}

TEST_F(MoveItemsTest, ALoadFailureIsReportedAndRestoresTheRest)
{
    const std::uint32_t a = StoreEvent(QStringLiteral("a"), At(2024, 3, 12, 9), Hours(1));
    const std::uint32_t t = StoreTask(QStringLiteral("t"), At(2024, 3, 13));
    TestContainer &c = Loaded();
    CDragState drag = Drag(c.m_view, {{a, At(2024, 3, 12, 9)}, {t, At(2024, 3, 13)}}, Days(1));
    m_port.ResetCounts();
    // The event loads first and is moved. The task's load fails with the corrupt code, whose text
    // begins the one message shown.
    m_port.failLoadAt = 2; // the task
    m_port.failCode = QV_E_CORRUPT;
    EXPECT_TRUE(c.MoveItems(&c.m_view, false, kDropEffectMove, drag, CDateTime::Null()));
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_TRUE(m_messages.LastText().startsWith(ErrorCodeToText(QV_E_CORRUPT)));
    CDisplayItem *e = Find(c.m_view, t, At(2024, 3, 13));
    ASSERT_TRUE(e);
    EXPECT_FALSE(e->HasState(CDisplayItem::StateDragged));

    // Nothing changed before the failure: the result says so.
    m_messages.shown.clear();
    CDragState second = Drag(c.m_view, {{t, At(2024, 3, 13)}}, Days(1));
    m_port.ResetCounts();
    // With the first load failing, nothing is changed, so MoveItems returns false while still
    // reporting once.
    m_port.failLoadAt = 1;
    EXPECT_FALSE(c.MoveItems(&c.m_view, false, kDropEffectMove, second, CDateTime::Null()));
    EXPECT_EQ(m_messages.shown.size(), 1u);
    Reopen();
    // Only the event from the first drag moved; the task keeps its 13 March due date.
    EXPECT_EQ(Event(a).GetStart(), At(2024, 3, 13, 9));
    EXPECT_EQ(Task(t).GetDueDate(), At(2024, 3, 13));
}

TEST_F(MoveItemsTest, ALockedEntryAmongSeveralStaysAndIsReported)
{
    const std::uint32_t a = StoreEvent(QStringLiteral("a"), At(2024, 3, 12, 9), Hours(1));
    const std::uint32_t locked =
        StoreEvent(QStringLiteral("locked"), At(2024, 3, 12, 10), Hours(1), CCalendarItem::FlagLocked);
    TestContainer &c = Loaded();
    CDragState drag = Drag(c.m_view, {{a, At(2024, 3, 12, 9)}, {locked, At(2024, 3, 12, 10)}}, Days(1));
    // The unlocked entry moves and the locked one stays put. A single message, 61277, is shown and
    // the call still returns true.
    EXPECT_TRUE(c.MoveItems(&c.m_view, false, kDropEffectMove, drag, CDateTime::Null()));
    EXPECT_EQ(m_messages.Texts(), QStringList{ContainerText::Load(61277)});
    Reopen();
    EXPECT_EQ(Event(a).GetStart(), At(2024, 3, 13, 9));
    EXPECT_EQ(Event(locked).GetStart(), At(2024, 3, 12, 10));
}

TEST_F(MoveItemsTest, TheTaskViewMovesNoTaskAndCopiesOnlyOnCopy)
{
    const std::uint32_t id = StoreTask(QStringLiteral("t"), At(2024, 3, 13));
    TestContainer &c = Loaded(ViewKind::Tasks);
    CDragState move = Drag(c.m_view, {{id, At(2024, 3, 13)}});
    // A move from the task view creates no task. The next step shows that a copy adds one.
    c.MoveItems(&c.m_view, false, kDropEffectMove, move, CDateTime::Null());
    Reopen();
    EXPECT_EQ(TaskIds().size(), 1u);
    CDragState copy = Drag(c.m_view, {{id, At(2024, 3, 13)}});
    c.MoveItems(&c.m_view, false, kDropEffectCopy, copy, CDateTime::Null());
    Reopen();
    EXPECT_EQ(TaskIds().size(), 2u);
}

TEST_F(MoveItemsTest, ReadOnlyDataIsRefusedBeforeAnythingIsAsked)
{
    const std::uint32_t a = StoreEvent(QStringLiteral("a"), At(2024, 3, 12, 9), Hours(1));
    TestContainer &c = Loaded();
    CDragState drag = Drag(c.m_view, {{a, At(2024, 3, 12, 9)}}, Days(1));
    // The file is closed and opened again before the drop, while the drag record built against the
    // earlier load is kept.
    m_doc.CloseCalendarFile();
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, true, true), S_OK);
    ProgramSettings().confirmMove = 1;
    // Even with move confirmation on, the only message expected is 58016. The refusal therefore
    // comes before any confirmation question, and the move returns false.
    EXPECT_FALSE(c.MoveItems(&c.m_view, true, kDropEffectMove, drag, CDateTime::Null()));
    EXPECT_EQ(m_messages.Texts(), QStringList{ContainerText::Load(58016)});
}

} // namespace
