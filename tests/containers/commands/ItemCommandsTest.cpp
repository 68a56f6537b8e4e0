// The item commands on a real data file over mixed selections: after each, the file is opened
// again and exactly the expected records are checked.
#include "containers/support/ContainerFixture.h"

#include "containers/base/ContainerStrings.h"
#include "core/lists/ItemType.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>

using namespace container_test;

namespace {

bool Contains(const std::vector<std::uint32_t> &ids, std::uint32_t id)
{
    // Linear search, since the id lists are short.
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

class ItemCommandsTest : public ContainerFixture
{
  protected:
    // Loads the week of 11 March 2024. EXPECT rather than ASSERT lets the test go on after a
    // failed load.
    TestContainer &Loaded(int kind)
    {
        TestContainer &c = MakeContainer(kind);
        EXPECT_EQ(c.ReloadItems(false, false, At(2024, 3, 11)), S_OK);
        return c;
    }
    // Only the view's entries change, not the file. Setting Private and clearing OwnItem makes the
    // commands treat the record as someone else's private item.
    static void MakePrivate(CCalendarViewCtrl &view, std::uint32_t id)
    {
        for (const auto &e : view.GetEntries())
            if (e->GetItemRef() == id)
                e->SetFlags((e->GetFlags() | CDisplayItem::FlagPrivate) & ~CDisplayItem::FlagOwnItem);
    }
};

TEST_F(ItemCommandsTest, DeleteOverAMixedSelection)
{
    const std::uint32_t locked =
        StoreEvent(QStringLiteral("locked"), At(2024, 3, 12, 9), Hours(1), CCalendarItem::FlagLocked);
    const std::uint32_t priv = StoreEvent(QStringLiteral("private"), At(2024, 3, 12, 10), Hours(1));
    const std::uint32_t series = StoreDaily(QStringLiteral("daily"), At(2024, 3, 1, 8), Hours(1));
    const std::uint32_t single = StoreEvent(QStringLiteral("single"), At(2024, 3, 13, 9), Hours(1));
    const std::uint32_t task = StoreTask(QStringLiteral("task"), At(2024, 3, 14));
    TestContainer &c = Loaded(ViewKind::Week);
    MakePrivate(c.m_view, priv);
    const CDateTime occurrence = At(2024, 3, 12, 8);
    Select(c.m_view, locked);
    Select(c.m_view, priv);
    Select(c.m_view, series, &occurrence);
    Select(c.m_view, single);
    Select(c.m_view, task);
    // Yes answers the count question and Ok the report that follows. The occurrence prompt is
    // answered Occurrence, so only the 12 March instance of the series goes.
    m_messages.script = {MessageResult::Yes, MessageResult::Ok};
    m_prompts.choices = {OccurrenceChoice::Occurrence};

    ASSERT_TRUE(c.OnCommand(ContainerCmd::Delete));

    // The first message asks about all five selected entries. The second is a report, shown
    // because the locked and private entries were kept.
    EXPECT_EQ(m_messages.Texts(),
              (QStringList{ContainerText::WithCount(58003, 5), ContainerText::Load(61261)}));
    EXPECT_EQ(m_prompts.asked.size(), 1u);
    Reopen();
    const auto events = EventIds();
    EXPECT_TRUE(Contains(events, locked));
    EXPECT_TRUE(Contains(events, priv));
    EXPECT_TRUE(Contains(events, series));
    EXPECT_FALSE(Contains(events, single));
    EXPECT_FALSE(Contains(TaskIds(), task));
    const CEventItem kept = Event(series);
    // The deleted occurrence is stored as a single exception marked deleted, not by removing the
    // series.
    const CRecurrenceException *gone = kept.GetExceptionAt(kept.FindExceptionIndex(occurrence));
    ASSERT_TRUE(gone);
    EXPECT_TRUE(gone->IsDeleted());
    EXPECT_EQ(kept.GetExceptionCount(), 1);
    // The view lost exactly the deleted entries.
    EXPECT_GE(c.m_view.FindEntry(locked, At(2024, 3, 12, 9)), 0);
    EXPECT_LT(c.m_view.FindEntry(series, occurrence), 0);
    EXPECT_GE(c.m_view.FindEntry(series, At(2024, 3, 13, 8)), 0);
    EXPECT_LT(c.m_view.FindEntry(single, At(2024, 3, 13, 9)), 0);
}

TEST_F(ItemCommandsTest, DeleteConfirmations)
{
    const std::uint32_t locked =
        StoreEvent(QStringLiteral("locked"), At(2024, 3, 12, 9), Hours(1), CCalendarItem::FlagLocked);
    const std::uint32_t series = StoreDaily(QStringLiteral("daily"), At(2024, 3, 1, 8), Hours(1));
    const std::uint32_t single = StoreEvent(QString(140, QLatin1Char('s')), At(2024, 3, 13, 9), Hours(1));
    TestContainer &c = Loaded(ViewKind::Week);

    // A single locked entry: reported, nothing asked or deleted.
    Select(c.m_view, locked);
    c.OnCommand(ContainerCmd::Delete);
    EXPECT_EQ(m_messages.LastText(), ContainerText::WithSubject(61259, QStringLiteral("locked")));
    // Clears the selection so that each step below starts from a single selected entry.
    c.m_view.SetAllItemStates(0, CDisplayItem::StateSelected, false);

    // An occurrence: straight to the occurrence prompt; Cancel keeps everything.
    m_messages.shown.clear();
    const CDateTime occurrence = At(2024, 3, 14, 8);
    Select(c.m_view, series, &occurrence);
    c.OnCommand(ContainerCmd::Delete);
    EXPECT_TRUE(m_messages.shown.isEmpty());
    // An occurrence alone shows no count question. The occurrence prompt is asked once, and since
    // no choices are scripted it is treated as Cancel.
    EXPECT_EQ(m_prompts.asked, (std::vector<std::pair<int, int>>{{1, 1}}));
    c.m_view.SetAllItemStates(0, CDisplayItem::StateSelected, false);

    // One plain entry: the subject is cut in the question; No keeps it.
    Select(c.m_view, single);
    m_messages.script = {MessageResult::No};
    c.OnCommand(ContainerCmd::Delete);
    // A 140-character subject is shown as its first 124 characters followed by "...".
    EXPECT_EQ(m_messages.LastText(), ContainerText::Load(58002).replace(
                                         QStringLiteral("%s"), QString(124, QLatin1Char('s')) + "..."));
    Reopen();
    // Three events and no exception: neither the Cancel nor the No deleted anything.
    EXPECT_EQ(EventIds().size(), 3u);
    EXPECT_EQ(Event(series).GetExceptionCount(), 0);
}

TEST_F(ItemCommandsTest, CutDeletesTheOccurrenceInTheDayViewAndTheSeriesInTheList)
{
    const std::uint32_t series = StoreDaily(QStringLiteral("daily"), At(2024, 3, 1, 8), Hours(1));
    const CDateTime occurrence = At(2024, 3, 12, 8);
    {
        TestContainer &day = Loaded(ViewKind::Day);
        Select(day.m_view, series, &occurrence);
        // In the day view, cutting an occurrence asks nothing, puts the item on the clipboard in
        // the transfer format, and deletes only that occurrence.
        day.OnCommand(ContainerCmd::Cut);
        EXPECT_TRUE(m_messages.shown.isEmpty());
        EXPECT_TRUE(m_prompts.asked.empty());
        ASSERT_TRUE(QGuiApplication::clipboard()->mimeData());
        EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(TransferFormatMimeType()));
    }
    Reopen();
    ASSERT_TRUE(Contains(EventIds(), series));
    EXPECT_EQ(Event(series).GetExceptionCount(), 1);

    TestContainer &list = Loaded(ViewKind::EventList);
    const CDateTime other = At(2024, 3, 13, 8);
    Select(list.m_view, series, &other);
    // In the list, cutting the same series removes the whole record.
    list.OnCommand(ContainerCmd::Cut);
    EXPECT_TRUE(m_messages.shown.isEmpty());
    Reopen();
    EXPECT_FALSE(Contains(EventIds(), series));
}

TEST_F(ItemCommandsTest, DeletingOneInstanceOfARecurringTask)
{
    const std::uint32_t advancing = StoreRecurringTask(QStringLiteral("weekly"), At(2024, 3, 12));
    const std::uint32_t ending = StoreRecurringTask(QStringLiteral("last"), At(2024, 3, 13), At(2024, 3, 15));
    // A recurring task without a due date has no next instance to move to.
    CTaskItem undated;
    undated.SetSubject(QStringLiteral("undated"));
    undated.SetDueDate(At(2024, 3, 14));
    // Daily, every 7 days, from 14 March with no end date.
    undated.SetRecurrence(Recur::Daily | Recur::ByDate, 7, 0, At(2024, 3, 14), CDateTime());
    ASSERT_EQ(m_doc.StoreTask(undated, true), S_OK);
    TestContainer &c = Loaded(ViewKind::Week);
    ASSERT_GE(c.m_view.FindEntry(undated.GetRecordId(), At(2024, 3, 14)), 0);
    // Drop the due date behind the view's back: the entry still shows the old date.
    CTaskItem stored = Task(undated.GetRecordId());
    stored.SetFlag(CTaskItem::TF_HAS_DUE, false);
    // The file now has no due date, while the loaded entry still shows 14 March.
    ASSERT_EQ(m_doc.StoreTask(stored, true), S_OK);

    for (std::uint32_t id : {advancing, ending, undated.GetRecordId()})
        Select(c.m_view, id);
    m_messages.script = {MessageResult::Yes};
    // Each of the three tasks gets the occurrence prompt, and each answers Occurrence.
    m_prompts.choices = {OccurrenceChoice::Occurrence, OccurrenceChoice::Occurrence,
                         OccurrenceChoice::Occurrence};
    c.OnCommand(ContainerCmd::Delete);

    Reopen();
    const auto tasks = TaskIds();
    // Only the weekly task survives, its due date moved on one week from 12 to 19 March. The task
    // whose recurrence ends on 15 March had no later instance and was deleted, as was the one
    // whose due date was dropped.
    ASSERT_EQ(tasks, (std::vector<std::uint32_t>{advancing}));
    EXPECT_EQ(Task(advancing).GetDueDate(), At(2024, 3, 19));
    // The finished instances are gone from the view.
    EXPECT_LT(c.m_view.FindEntry(ending, At(2024, 3, 13)), 0);
    EXPECT_LT(c.m_view.FindEntry(undated.GetRecordId(), At(2024, 3, 14)), 0);
}

TEST_F(ItemCommandsTest, AStoreFailureAtTheKthEntryStopsWithOneReport)
{
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < 4; ++i)
        ids.push_back(StoreEvent(QStringLiteral("e%1").arg(i), At(2024, 3, 12, 9 + i), Hours(1)));
    TestContainer &c = Loaded(ViewKind::Week);
    c.m_view.SetAllItemStates(CDisplayItem::StateSelected, CDisplayItem::StateSelected, false);
    // Stores made while setting up must not count towards failStoreAt.
    m_port.ResetCounts();
    // With the third store failing, the first two events get locked and the fourth is never tried,
    // giving true, true, false, false.
    m_port.failStoreAt = 3;
    const int lockedBefore = 0;
    c.OnCommand(ContainerCmd::Lock);

    // The failure is reported once, not once for each remaining entry.
    EXPECT_EQ(m_messages.shown.size(), 1u);
    Reopen();
    int locked = lockedBefore;
    std::vector<bool> states;
    for (std::uint32_t id : ids)
        states.push_back(Event(id).HasFlag(CCalendarItem::FlagLocked));
    for (bool s : states)
        locked += s ? 1 : 0;
    EXPECT_EQ(states, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(locked, 2);
}

TEST_F(ItemCommandsTest, ChangeTypeSkipsLockedAndPrivateAndStopsAtTheFirstFailure)
{
    const std::uint32_t a = StoreEvent(QStringLiteral("a"), At(2024, 3, 12, 9), Hours(1));
    const std::uint32_t locked =
        StoreEvent(QStringLiteral("locked"), At(2024, 3, 12, 10), Hours(1), CCalendarItem::FlagLocked);
    const std::uint32_t priv = StoreEvent(QStringLiteral("private"), At(2024, 3, 12, 11), Hours(1));
    const std::uint32_t b = StoreEvent(QStringLiteral("b"), At(2024, 3, 12, 12), Hours(1));
    const std::uint32_t t = StoreTask(QStringLiteral("t"), At(2024, 3, 13));
    TestContainer &c = Loaded(ViewKind::Week);
    MakePrivate(c.m_view, priv);
    c.m_view.SetAllItemStates(CDisplayItem::StateSelected, CDisplayItem::StateSelected, false);
    m_port.ResetCounts();
    // The locked and private entries are skipped before any store, so only a, b and the task
    // count. Which two of them change is left open.
    m_port.failStoreAt = 3; // two of a, b and the task change, the third store fails
    c.OnCommand(ContainerCmd::SetTypeFirst + 1);

    const QString typeName = m_doc.GetItemTypes().GetType(1)->GetName();
    // The failure message comes first; the report of the skipped locked entry is the last message.
    EXPECT_EQ(m_messages.shown.size(), 2u); // the failure, then the locked entry
    EXPECT_EQ(m_messages.LastText(), ContainerText::Load(61277));
    Reopen();
    const int changed = int(Event(a).GetItemTypeName() == typeName) +
                        int(Event(b).GetItemTypeName() == typeName) +
                        int(Task(t).GetItemTypeName() == typeName);
    EXPECT_EQ(changed, 2);
    EXPECT_NE(Event(locked).GetItemTypeName(), typeName);
    EXPECT_NE(Event(priv).GetItemTypeName(), typeName);
}

TEST_F(ItemCommandsTest, ConvertEventsToTasks)
{
    const std::uint32_t a = StoreEvent(QStringLiteral("a"), At(2024, 3, 12, 9), Hours(1));
    const std::uint32_t b = StoreEvent(QStringLiteral("b"), At(2024, 3, 13, 9), Hours(1));
    const std::uint32_t locked =
        StoreEvent(QStringLiteral("locked"), At(2024, 3, 14, 9), Hours(1), CCalendarItem::FlagLocked);
    TestContainer &c = Loaded(ViewKind::Week);
    c.m_view.SetAllItemStates(CDisplayItem::StateSelected, CDisplayItem::StateSelected, false);
    // No answers the first question and Ok the report about the locked event.
    m_messages.script = {MessageResult::No, MessageResult::Ok};
    c.OnCommand(ContainerCmd::ConvertToTask);

    EXPECT_EQ(m_messages.Texts().front(), ContainerText::Load(59434));
    Reopen();
    // Only the locked event is still an event.
    EXPECT_EQ(EventIds(), (std::vector<std::uint32_t>{locked}));
    const auto tasks = TaskIds();
    ASSERT_EQ(tasks.size(), 2u);
    QStringList subjects;
    for (std::uint32_t id : tasks) {
        const CTaskItem t = Task(id);
        subjects << t.GetSubject();
        // After No, the new tasks carry neither a due date nor a start date. In the test after
        // next, Yes gives the task a due date.
        EXPECT_FALSE(t.HasDueDate());
        EXPECT_FALSE(t.HasStartDate());
    }
    subjects.sort();
    EXPECT_EQ(subjects, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_LT(c.m_view.FindEntry(a, At(2024, 3, 12, 9)), 0);
    EXPECT_LT(c.m_view.FindEntry(b, At(2024, 3, 13, 9)), 0);
}

// An occurrence converts its whole series: the question names the series, once however many of
// its occurrences are selected, and No leaves it as it was.
TEST_F(ItemCommandsTest, ConvertingASeriesNamesItInTheQuestion)
{
    const std::uint32_t series = StoreDaily(QStringLiteral("Standup"), At(2024, 3, 1, 8), Hours(1));
    const std::uint32_t single = StoreEvent(QStringLiteral("single"), At(2024, 3, 13, 9), Hours(1));
    TestContainer &c = Loaded(ViewKind::Week);
    const CDateTime first = At(2024, 3, 12, 8), second = At(2024, 3, 13, 8);
    Select(c.m_view, series, &first);
    m_messages.script = {MessageResult::No};
    c.OnCommand(ContainerCmd::ConvertToTask);
    // One selected occurrence produces a single question, naming the series by its subject.
    ASSERT_EQ(m_messages.Texts().size(), 1);
    EXPECT_TRUE(m_messages.Texts().front().startsWith(
        QStringLiteral("\"Standup\" is a recurring event. Converting it to a task deletes the whole series")));

    Select(c.m_view, series, &second);
    Select(c.m_view, single);
    // The first occurrence stays selected, and a second occurrence and a single event are added.
    // Cancel converts nothing, so the file keeps two events and no task.
    m_messages.script = {MessageResult::Cancel};
    c.OnCommand(ContainerCmd::ConvertToTask);
    const QString several = m_messages.Texts().back();
    EXPECT_TRUE(several.contains(QStringLiteral("(\"Standup\")"))) << several.toStdString();
    EXPECT_TRUE(several.endsWith(ContainerText::Load(59434)));
    Reopen();
    EXPECT_EQ(EventIds().size(), 2u);
    EXPECT_TRUE(TaskIds().empty());
}

TEST_F(ItemCommandsTest, AFailedTaskStoreKeepsTheEventAndOneEntryOpensTheNewTask)
{
    const std::uint32_t a = StoreEvent(QStringLiteral("a"), At(2024, 3, 12, 9), Hours(1));
    TestContainer &c = Loaded(ViewKind::Week);
    Select(c.m_view, a);
    m_messages.script = {MessageResult::Yes, MessageResult::Ok};
    // The first store is the new task. Its failure leaves the event in the file and opens no
    // editor.
    m_port.failStoreAt = 1;
    c.OnCommand(ContainerCmd::ConvertToTask);
    Reopen();
    EXPECT_EQ(EventIds(), (std::vector<std::uint32_t>{a}));
    EXPECT_TRUE(TaskIds().empty());
    EXPECT_TRUE(m_editors.opened.empty());

    m_port.failStoreAt = 0;
    // A fresh container is loaded so the selection starts from the file as it now is.
    TestContainer &again = Loaded(ViewKind::Week);
    Select(again.m_view, a);
    m_messages.script = {MessageResult::Yes};
    again.OnCommand(ContainerCmd::ConvertToTask);
    Reopen();
    EXPECT_TRUE(EventIds().empty());
    ASSERT_EQ(TaskIds().size(), 1u);
    const CTaskItem task = Task(TaskIds().front());
    EXPECT_TRUE(task.HasDueDate());
    // Converting a single entry opens the new task in an editor of kind 2, holding the new task's
    // id.
    ASSERT_EQ(m_editors.opened.size(), 1u);
    EXPECT_EQ(m_editors.opened.front().kind, 2);
    EXPECT_EQ(m_editors.opened.front().holderId, task.GetRecordId());
}

TEST_F(ItemCommandsTest, ConvertTaskToEventAsksAboutTheTask)
{
    const std::uint32_t t = StoreTask(QStringLiteral("t"), At(2024, 3, 13));
    TestContainer &c = Loaded(ViewKind::Week);
    Select(c.m_view, t);
    m_messages.script = {MessageResult::Yes};
    c.OnCommand(ContainerCmd::ConvertToEvent);
    EXPECT_TRUE(m_messages.LastText().contains(QStringLiteral("this task to an event")));
    Reopen();
    EXPECT_TRUE(TaskIds().empty());
    ASSERT_EQ(EventIds().size(), 1u);
    EXPECT_EQ(Event(EventIds().front()).GetSubject(), QStringLiteral("t"));
}

TEST_F(ItemCommandsTest, CompleteSkipsLockedPrivateAndCompletedTasks)
{
    const std::uint32_t open = StoreTask(QStringLiteral("open"), At(2024, 3, 12));
    const std::uint32_t locked =
        StoreTask(QStringLiteral("locked"), At(2024, 3, 13), CCalendarItem::FlagLocked);
    const std::uint32_t priv = StoreTask(QStringLiteral("private"), At(2024, 3, 14));
    const std::uint32_t event = StoreEvent(QStringLiteral("event"), At(2024, 3, 12, 9), Hours(1));
    TestContainer &c = Loaded(ViewKind::Week);
    MakePrivate(c.m_view, priv);
    c.m_view.SetAllItemStates(CDisplayItem::StateSelected, CDisplayItem::StateSelected, false);
    // Every entry is selected, the event included. Commands that only concern tasks leave the
    // event as it is.
    c.OnCommand(ContainerCmd::CompleteTasks);

    // The same report as for skipped locked entries in the type change, shown once.
    EXPECT_EQ(m_messages.Texts(), QStringList{ContainerText::Load(61277)});
    Reopen();
    EXPECT_TRUE(Task(open).IsCompleted());
    EXPECT_FALSE(Task(locked).IsCompleted());
    EXPECT_FALSE(Task(priv).IsCompleted());
    EXPECT_TRUE(Contains(EventIds(), event));
}

TEST_F(ItemCommandsTest, OpenAnOccurrenceOrTheSeries)
{
    const std::uint32_t series = StoreDaily(QStringLiteral("daily"), At(2024, 3, 1, 8), Hours(1));
    // Deletes the 14 March occurrence in the file before loading, so the view never shows it.
    ASSERT_EQ(m_doc.DeleteOccurrence(series, At(2024, 3, 14, 8), true, true), S_OK);
    TestContainer &c = Loaded(ViewKind::Week);
    const CDisplayItem *entry = Find(c.m_view, series, At(2024, 3, 12, 8));
    ASSERT_TRUE(entry);
    // A copy is passed, so OpenItem works from the entry's values rather than from the view's
    // object.
    const CDisplayItem copy(*entry);

    m_prompts.choices = {OccurrenceChoice::Occurrence};
    c.OpenItem(copy);
    ASSERT_EQ(m_editors.opened.size(), 1u);
    EXPECT_TRUE(m_editors.opened[0].oneOccurrence);
    EXPECT_TRUE(m_editors.opened[0].newException);
    // Opening one occurrence edits a new exception: no item id yet, and the series as holder.
    EXPECT_EQ(m_editors.opened[0].itemId, 0u);
    EXPECT_EQ(m_editors.opened[0].holderId, series);

    // With Shift held, the whole series opens without the occurrence prompt, so the prompt count
    // stays at 1.
    m_prompts.shift = true;
    c.OpenItem(copy);
    ASSERT_EQ(m_editors.opened.size(), 2u);
    EXPECT_FALSE(m_editors.opened[1].oneOccurrence);
    EXPECT_EQ(m_editors.opened[1].itemId, series);
    EXPECT_EQ(m_prompts.asked.size(), 1u); // Shift asks nothing

    // An occurrence deleted meanwhile cannot be opened.
    m_prompts.shift = false;
    m_prompts.choices = {OccurrenceChoice::Occurrence};
    CDisplayItem deleted(copy);
    // Points the copy at the occurrence deleted above. The command stops with the load error, and
    // no editor opens.
    deleted.SetOccurrenceDate(At(2024, 3, 14, 8));
    c.OpenItem(deleted);
    EXPECT_EQ(m_editors.opened.size(), 2u);
    EXPECT_TRUE(m_messages.LastText().startsWith(ErrorCodeToText(QV_E_ITEM_LOAD)));

    // Cancel ends the command.
    m_prompts.choices = {OccurrenceChoice::Cancel};
    c.OpenItem(copy);
    EXPECT_EQ(m_editors.opened.size(), 2u);
}

TEST_F(ItemCommandsTest, NewItemsStartAtTheRoundedTimeOfThePickedDate)
{
    TestContainer &c = Loaded(ViewKind::Week);
    m_main.current = At(2024, 3, 20);
    // Today is 12 March at 10:10. The new event takes that time, rounded up to 10:30, on the
    // picked date of 20 March.
    SetNowProvider([] { return At(2024, 3, 12, 10, 10); });
    c.OnCommand(ContainerCmd::NewEventFirst);
    ASSERT_EQ(m_editors.opened.size(), 1u);
    EXPECT_EQ(m_editors.opened[0].start, At(2024, 3, 20, 10, 30));
    EXPECT_FALSE(m_editors.opened[0].recurrencePage);

    c.OnCommand(ContainerCmd::NewRecurringFirst + 1);
    ASSERT_EQ(m_editors.opened.size(), 2u);
    EXPECT_TRUE(m_editors.opened[1].recurrencePage);

    c.OnCommand(ContainerCmd::NewTaskForDays);
    ASSERT_EQ(m_editors.opened.size(), 3u);
    EXPECT_EQ(m_editors.opened[2].kind, 2);
    // A new task gets the picked date as its due date, at midnight with no rounded time.
    EXPECT_EQ(m_editors.opened[2].start, At(2024, 3, 20)); // its due date
}

// Commands pass the zoom-day list, the TaskPad or the view before the container's own map.
class FakeTarget : public ICommandTarget
{
  public:
    bool OnCommand(int id) override
    {
        // Records each command id and reports `handles`, so the test can see which target took it.
        ran.push_back(id);
        return handles;
    }
    bool OnUpdateCommand(int, CCmdUI &ui) override
    {
        // Enables the command, so the test can tell that the update was routed here.
        ui.Enable(true);
        return handles;
    }
    std::vector<int> ran;
    bool handles = true;
};

class FakeZoom : public IZoomListPort
{
  public:
    // Routing goes to the zoom list only while this is true.
    bool IsOpen() const override { return open; }
    ICommandTarget *GetCommandTarget() const override { return target; }
    void TakeFocus() override {}
    bool open = true;
    ICommandTarget *target = nullptr;
};

class RoutedTaskPad : public FakeTaskPad
{
  public:
    // Gives the TaskPad a command target the test can inspect.
    ICommandTarget *GetCommandTarget() const override { return target; }
    ICommandTarget *target = nullptr;
};

TEST_F(ItemCommandsTest, RoutingToTheZoomListAndTheTaskPad)
{
    const std::uint32_t a = StoreEvent(QStringLiteral("a"), At(2024, 3, 12, 9), Hours(1));
    FakeTarget zoomTarget, padTarget;
    FakeZoom zoom;
    zoom.target = &zoomTarget;
    RoutedTaskPad pad;
    QWidget padWidget;
    pad.widget = &padWidget;
    pad.target = &padTarget;
    m_context.zoomList = &zoom;
    m_context.taskPad = &pad;
    TestContainer &c = Loaded(ViewKind::Day);
    Select(c.m_view, a);

    // While the zoom list is open, Delete goes to its target and nothing is deleted by the
    // container.
    c.OnCommand(ContainerCmd::Delete);
    EXPECT_EQ(zoomTarget.ran, std::vector<int>{ContainerCmd::Delete});
    CCmdUI ui;
    ui.Enable(false);
    EXPECT_TRUE(c.OnUpdateCommand(ContainerCmd::Delete, ui));
    EXPECT_TRUE(ui.enabled);

    zoom.open = false;
    // With the zoom list closed and focus on the TaskPad's widget, commands go to the TaskPad. No
    // message is shown, so the container's own delete never ran.
    c.SetFocusedPane(&padWidget);
    c.OnCommand(ContainerCmd::Delete);
    EXPECT_EQ(padTarget.ran, std::vector<int>{ContainerCmd::Delete});
    EXPECT_TRUE(m_messages.shown.isEmpty());

    // The key notifications come back as the same commands.
    CNotifyRecord key;
    key.code = kNotifyKeyDown;
    key.key = Qt::Key_Delete;
    // A Delete key notification returns 1 and reaches the TaskPad as a second Delete.
    EXPECT_EQ(c.OnNotify(key), 1);
    EXPECT_EQ(padTarget.ran.size(), 2u);
    // '.' and '-' share their values with the Win32 Delete and Insert keys: they are typing, never commands.
    for (int typed : {int(Qt::Key_Period), int(Qt::Key_Minus)}) {
        key.key = typed;
        // Minus is tried with Ctrl held as well. Both keys return 0 and run nothing.
        key.flags = typed == Qt::Key_Minus ? kModCtrl : 0;
        EXPECT_EQ(c.OnNotify(key), 0);
    }
    EXPECT_EQ(padTarget.ran.size(), 2u);
    Reopen();
    // The event is still in the file: every Delete went to fake targets.
    EXPECT_TRUE(Contains(EventIds(), a));
}

TEST_F(ItemCommandsTest, ListKindsHaveNoTodayOrPeriodSteps)
{
    for (int kind : {ViewKind::EventList, ViewKind::Tasks, ViewKind::Search}) {
        TestContainer &c = MakeContainer(kind);
        // For list kinds, the update handles each command but disables it.
        for (int id : {ContainerCmd::Today, ContainerCmd::GoToDate, ContainerCmd::PrevPeriod,
                       ContainerCmd::NextPeriod}) {
            CCmdUI ui;
            ASSERT_TRUE(c.OnUpdateCommand(id, ui));
            EXPECT_FALSE(ui.enabled) << kind << " " << id;
        }
        c.OnCommand(ContainerCmd::NextPeriod);
        c.OnCommand(ContainerCmd::Today);
        // Running the steps directly still leads to no move.
        EXPECT_TRUE(c.gotoModes.empty());
    }
    TestContainer &week = MakeContainer(ViewKind::Week);
    week.OnCommand(ContainerCmd::NextPeriod);
    // The week steps forward to 18 March with mode 4, the same mode as the forward week step in
    // the PeriodStep table.
    EXPECT_EQ(week.gotoModes, std::vector<int>{4});
    EXPECT_EQ(week.gotoDates.front(), At(2024, 3, 18));
}

} // namespace
