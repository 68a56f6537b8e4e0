// The task list on a real data file: its column sets and popup menus, the overdue pass of the day
// change, the press on the "Complete" column, and pasting text and the item format (well-formed,
// from another file version, and damaged in every length and count it carries).
#include "containers/support/ContainerFixture.h"

#include "containers/tasks/TaskListCtrl.h"
#include "containers/tasks/TaskListPaste.h"
#include "containers/tasks/TaskListRules.h"
#include "containers/tasks/TaskListWnd.h"
#include "core/document/TransferFormat.h"
#include "core/document/TransferWriter.h"
#include "core/lists/ItemType.h"
#include "core/lists/ItemTypeList.h"
#include "core/system/StringTable.h"
#include "views/base/CustomWnd.h"

#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QtEndian>

using namespace container_test;

namespace {

// A list container with the task list as its view: every task is shown.
class TaskListHost : public CViewContainer
{
  public:
    // Sets the host's view kind to Tasks with that kind's section index and makes the host the
    // list's container.
    TaskListHost()
    {
        SetViewKind(ViewKind::Tasks, ViewKind::SectionIndexOf(ViewKind::Tasks));
        list.SetContainer(this);
    }
    // The override is const but returns a mutable control, hence the const_cast.
    CCalendarViewCtrl *GetViewCtrl() const override { return const_cast<CTaskListCtrl *>(&list); }
    int GetItemCount() const override { return list.GetEntryCount(); }
    // Every item counts as in range, so no date window narrows what the list holds.
    bool IsItemInShownRange(const CCalendarItem &) const override { return true; }
    // A reload empties the list, loads the tasks through the shared task loader with default
    // options, then sorts. Sorting after the load fixes the row order that the tests index into.
    HRESULT LoadPeriodItems(bool, bool, const CDateTime &) override
    {
        list.RemoveAllEntries();
        CItemLoadingVisitors::TaskLoad how;
        const HRESULT hr = CItemLoadingVisitors::LoadScreenTasks(*this, how);
        list.SortDisplayItems();
        return hr;
    }
    CTaskListCtrl list;
};

class TaskListTest : public ContainerFixture
{
  protected:
    // Each call builds a fresh host and replaces the previous one. TearDown destroys it before the
    // fixture's own teardown.
    TaskListHost &Host()
    {
        m_host = std::make_unique<TaskListHost>();
        m_host->SetContext(&m_context);
        m_host->SetDataSource(&m_port);
        m_host->UpdateFilter(false);
        EXPECT_EQ(m_host->ReloadItems(false, false, CDateTime::Null()), S_OK);
        return *m_host;
    }
    void TearDown() override
    {
        m_host.reset();
        ContainerFixture::TearDown();
    }
    // Name of the item type at index in the open document's type list.
    QString TypeName(int index) { return m_doc.GetItemTypes().GetType(index)->GetName(); }
    std::unique_ptr<TaskListHost> m_host;
};

// The list's window with a menu that answers by itself: it records what it offered and picks
// the entry of the chosen command.
class ScriptedMenuWnd : public CTaskListWnd
{
  public:
    using CTaskListWnd::CTaskListWnd;
    // Lists the text of each non-separator entry, with " (off)" appended when it is disabled, and
    // returns the entry whose data equals choose. It returns null if none matches, and the last
    // match if several do.
    QAction *ExecMenu(QMenu &menu, const QPoint &) override
    {
        offered.clear();
        QAction *pick = nullptr;
        for (QAction *a : menu.actions()) {
            if (a->isSeparator())
                continue;
            offered << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (off)"));
            if (a->data().toInt() == choose)
                pick = a;
        }
        return pick;
    }
    QStringList offered;
    // Command id to pick. Zero unless a test sets it.
    int choose = 0;
};

// Packs each word as four little-endian bytes. For example, {1, 2} gives 01 00 00 00 02 00 00 00.
QByteArray Bytes(std::initializer_list<std::uint32_t> words)
{
    QByteArray out;
    for (std::uint32_t w : words)
        for (int i = 0; i < 4; ++i)
            out.append(char((w >> (8 * i)) & 0xFF));
    return out;
}

// Checks the column ids of the list and of the task pad, plain and with true passed, and the menu
// id picked for each place a menu is asked for.
TEST(TaskListRulesTest, ColumnSetsAndMenus)
{
    EXPECT_EQ(CTaskListRules::Columns(false),
              (std::vector<int>{0, 32, 2, 3, 33, 4, 34, 35, 5, 37, 38, 6, 7}));
    EXPECT_EQ(CTaskListRules::Columns(true).size(), 18u);
    EXPECT_EQ(CTaskListRules::TaskPadColumns(false), (std::vector<int>{0, 32, 33, 4, 35}));
    // With true, the pad uses the same column set as the full list.
    EXPECT_EQ(CTaskListRules::TaskPadColumns(true), CTaskListRules::Columns(true));

    using P = CTaskListRules::MenuPlace;
    const struct
    {
        P place;
        bool focused;
        int hit;
        int menu;
    } cases[] = {
        {P::Keyboard, true, 0, 9},
        {P::Keyboard, false, 0, 11},
        {P::Header, false, 0, 7},
        {P::Rows, false, HitEntryBody, 9},
        {P::Rows, false, HitNothing, 11},
        {P::Rows, false, HitVertScroll, -1},
        {P::Rows, false, HitHorzScroll, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CTaskListRules::ChooseContextMenu(c.place, c.focused, c.hit), c.menu) << c.hit;
    // The pad maps 7 to 20 and 11 to 19, and passes 9 and -1 through unchanged.
    EXPECT_EQ(CTaskListRules::TaskPadMenu(7), 20);
    EXPECT_EQ(CTaskListRules::TaskPadMenu(11), 19);
    EXPECT_EQ(CTaskListRules::TaskPadMenu(9), 9);
    EXPECT_EQ(CTaskListRules::TaskPadMenu(-1), -1);
}

// The subject is the text before the first line feed, with the CR of a CRLF left out, and the
// notes are everything after it. A trailing NUL is not kept, and a leading line feed leaves an
// empty subject.
TEST(TaskListRulesTest, PastedTextSplitsAtTheFirstLineFeed)
{
    const struct
    {
        QString text, subject, notes;
    } cases[] = {
        {QStringLiteral("Buy milk"), QStringLiteral("Buy milk"), QString()},
        {QStringLiteral("Buy milk\r\nand bread\r\nand eggs"), QStringLiteral("Buy milk"),
         QStringLiteral("and bread\r\nand eggs")},
        {QStringLiteral("Call back\nabout the invoice"), QStringLiteral("Call back"),
         QStringLiteral("about the invoice")},
        {QStringLiteral("One line") + QChar(0), QStringLiteral("One line"), QString()},
        {QStringLiteral("\nonly notes"), QString(), QStringLiteral("only notes")},
    };
    for (const auto &c : cases) {
        QString subject, notes;
        CTaskListRules::SplitPastedText(c.text, subject, notes);
        EXPECT_EQ(subject, c.subject) << c.text.toStdString();
        EXPECT_EQ(notes, c.notes) << c.text.toStdString();
    }
}

TEST_F(TaskListTest, HoldsTasksOnlyWithItsDefaultLayout)
{
    // The event in the file is not loaded, so the only row is the task.
    StoreEvent(QStringLiteral("meeting"), At(2024, 3, 12, 9), Hours(1));
    StoreTask(QStringLiteral("report"), At(2024, 3, 14));
    TaskListHost &h = Host();
    EXPECT_EQ(h.list.GetEntryCount(), 1);
    EXPECT_EQ(h.list.GetSection(), QStringLiteral("Tasks"));
    EXPECT_EQ(h.list.GetCaption(), QStringLiteral("Tasks"));
    // The default layout has 13 columns, the same count as Columns(false), and sorts by column 35.
    h.list.LoadDefaultLayout();
    EXPECT_EQ(h.list.Columns().Count(), 13);
    EXPECT_EQ(h.list.Columns().SortId(), 35);

    // AddItem refuses both an event and an empty reference, and the row count stays at one.
    CItemRef event;
    event.SetItem(std::make_unique<CEventItem>(Event(EventIds().front())));
    EXPECT_FALSE(h.list.AddItem(event));
    CItemRef empty;
    EXPECT_FALSE(h.list.AddItem(empty));
    EXPECT_EQ(h.list.GetEntryCount(), 1);
}

// The overdue pass reports a change at most once per day. It returns false on the day the rows
// were made, true on the first pass after the date moves, and false again on a repeat the same
// day.
TEST_F(TaskListTest, TheDayChangeMarksOpenTasksThatFellDue)
{
    const std::uint32_t dueToday = StoreTask(QStringLiteral("due today"), At(2024, 3, 12));
    const std::uint32_t done = StoreTask(QStringLiteral("done"), At(2024, 3, 12), CTaskItem::TF_COMPLETED);
    CTaskItem someday;
    someday.SetSubject(QStringLiteral("someday"));
    ASSERT_EQ(m_doc.StoreTask(someday, true), S_OK);
    const std::uint32_t noDue = someday.GetRecordId();
    const std::uint32_t later = StoreTask(QStringLiteral("later"), At(2024, 3, 20));
    TaskListHost &h = Host();
    ASSERT_EQ(h.list.GetEntryCount(), 4);
    // Finds the row for id and returns its overdue flag. A missing row fails the test.
    auto overdue = [&](std::uint32_t id) {
        for (const auto &e : h.list.GetEntries())
            if (e->GetItemRef() == id)
                return e->HasFlag(CDisplayItem::FlagOverdue);
        ADD_FAILURE() << id;
        return false;
    };
    EXPECT_FALSE(h.list.MarkOverdue()); // the same day as the rows were made
    EXPECT_FALSE(overdue(dueToday));

    // At five past midnight on March 13, the task due the 12th is past due. The completed, undated
    // and later tasks stay unmarked.
    SetNowProvider([] { return CDateTime(2024, 3, 13, 0, 5, 0); });
    UpdateToday();
    EXPECT_TRUE(h.list.MarkOverdue());
    EXPECT_TRUE(overdue(dueToday));
    EXPECT_FALSE(overdue(done));
    EXPECT_FALSE(overdue(noDue));
    EXPECT_FALSE(overdue(later));
    // The list records the day of its last overdue pass.
    EXPECT_EQ(h.list.GetOverdueDay(), At(2024, 3, 13));
    EXPECT_FALSE(h.list.MarkOverdue());
}

TEST_F(TaskListTest, PastingItemsMakesNewTasksTypedByName)
{
    const QString type = TypeName(1);
    CEventItem event;
    event.SetSubject(QStringLiteral("workshop"));
    event.SetStart(At(2024, 3, 15, 9));
    event.SetDuration(Hours(2));
    event.SetItemTypeName(type);
    CTaskItem task;
    task.SetSubject(QStringLiteral("slides"));
    task.SetDueDate(At(2024, 3, 14));
    task.SetItemTypeName(QStringLiteral("no such type"));
    // The buffer holds an event, an empty record and a task. Pasting yields two tasks, so the
    // empty record adds none.
    CTransferWriter writer(m_port.GetFormatVersion());
    writer.AddEvent(event, Transfer::TagEvent);
    writer.AddEmpty();
    writer.AddTask(task);

    TaskListHost &h = Host();
    QMimeData data;
    data.setData(TransferFormatMimeType(), writer.GetBytes());
    EXPECT_EQ(h.list.PasteItems(data, QPoint()), S_OK);
    EXPECT_EQ(h.list.GetEntryCount(), 2);
    // Each new task takes the type of its name in the open file's list.
    std::vector<std::unique_ptr<CTaskItem>> read;
    // Reading the same bytes directly shows how the types resolve by name. The known name gives
    // index 1, the unknown one gives -1, and a new task has record id 0.
    ASSERT_EQ(
        CTaskListPaste::ReadTasks(writer.GetBytes(), m_port.GetFormatVersion(), m_port.GetItemTypes(), read),
        S_OK);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0]->GetItemTypeIndex(), 1);
    EXPECT_EQ(read[0]->GetRecordId(), 0u);
    EXPECT_EQ(read[1]->GetItemTypeIndex(), -1);

    // After reopening, the event has become a task due on its start day, March 15, no event was
    // stored, and no message was shown.
    Reopen();
    const auto ids = TaskIds();
    ASSERT_EQ(ids.size(), 2u);
    QStringList subjects;
    for (std::uint32_t id : ids) {
        const CTaskItem t = Task(id);
        subjects << t.GetSubject();
        if (t.GetSubject() == QStringLiteral("workshop")) {
            EXPECT_EQ(t.GetItemTypeName(), type);
            EXPECT_EQ(t.GetDueDate(), At(2024, 3, 15));
        } else {
            EXPECT_EQ(t.GetDueDate(), At(2024, 3, 14));
        }
    }
    subjects.sort();
    EXPECT_EQ(subjects, (QStringList{QStringLiteral("slides"), QStringLiteral("workshop")}));
    EXPECT_TRUE(EventIds().empty());
    EXPECT_TRUE(m_messages.shown.isEmpty());
}

TEST_F(TaskListTest, PastedDatesOutsideTheCalendarAreNoDates)
{
    // Clipboard bytes come from any process: an item dated far past the calendar pastes as a
    // task without that date, and the stored task reads back as it was pasted.
    CEventItem event;
    event.SetSubject(QStringLiteral("far event"));
    event.SetStart(CDateTime(1.6833039535179482e+212));
    event.SetDuration(Hours(1));
    CTaskItem task;
    task.SetSubject(QStringLiteral("far task"));
    task.SetDueDate(At(2024, 3, 14));
    // The task carries stored dates outside the calendar, with its start flag set.
    task.SetStoredDates(CDateTime(3e6), At(2024, 3, 1), CDateTime());
    task.SetFlag(CTaskItem::TF_HAS_START, true);
    CTransferWriter writer(m_port.GetFormatVersion());
    writer.AddEvent(event, Transfer::TagEvent);
    writer.AddTask(task);

    std::vector<std::unique_ptr<CTaskItem>> read;
    // No type list is passed because only the dates are checked here. Every read task must come
    // back without a due date and without a start date.
    ASSERT_EQ(CTaskListPaste::ReadTasks(writer.GetBytes(), m_port.GetFormatVersion(), nullptr, read), S_OK);
    ASSERT_EQ(read.size(), 2u);
    for (const auto &t : read) {
        EXPECT_FALSE(t->HasDueDate()) << t->GetSubject().toStdString();
        EXPECT_FALSE(t->HasStartDate()) << t->GetSubject().toStdString();
    }

    TaskListHost &h = Host();
    QMimeData data;
    data.setData(TransferFormatMimeType(), writer.GetBytes());
    EXPECT_EQ(h.list.PasteItems(data, QPoint()), S_OK);
    Reopen();
    const auto ids = TaskIds();
    ASSERT_EQ(ids.size(), 2u);
    for (std::uint32_t id : ids)
        EXPECT_FALSE(Task(id).HasDueDate());
}

TEST_F(TaskListTest, DamagedOrForeignBytesPasteNothing)
{
    CTaskItem task;
    task.SetSubject(QStringLiteral("slides"));
    CTransferWriter writer(m_port.GetFormatVersion());
    writer.AddTask(task);
    // Each case damages one part of this one-task buffer. Judging by how the cases splice it, the
    // word at offset 0 is the version, offset 4 the record count, and offset 12 the record length.
    const QByteArray good = writer.GetBytes();
    const std::uint32_t version = m_port.GetFormatVersion();

    const QByteArray recordLength = good.mid(12, 4);
    const struct
    {
        const char *what;
        QByteArray bytes;
        bool warned;
    } cases[] = {
        {"another file version", Bytes({version + 1, 1}) + good.mid(8), false},
        {"a count far past the bytes", Bytes({version, 0x40000000}) + good.mid(8), true},
        {"one more record than there is", Bytes({version, 2}) + good.mid(8), true},
        {"a record length past the end", good.left(12) + Bytes({0x7FFFFFF0}) + good.mid(16), true},
        {"cut inside the record", good.left(good.size() / 2), true},
        {"cut before the names", good.left(16 + qFromLittleEndian<quint32>(recordLength.constData())), true},
        {"only the header", good.left(4), true},
    };
    TaskListHost &h = Host();
    // Every case returns S_FALSE and stores nothing. A foreign version is refused without a
    // message, and each damaged buffer shows exactly one damaged-paste message.
    for (const auto &c : cases) {
        m_messages.shown.clear();
        QMimeData data;
        data.setData(TransferFormatMimeType(), c.bytes);
        EXPECT_EQ(h.list.PasteItems(data, QPoint()), S_FALSE) << c.what;
        EXPECT_TRUE(TaskIds().empty()) << c.what;
        if (c.warned) {
            ASSERT_EQ(m_messages.shown.size(), 1) << c.what;
            EXPECT_EQ(m_messages.shown.front().text, LoadResString(IDS_PASTE_DAMAGED));
        } else {
            EXPECT_TRUE(m_messages.shown.isEmpty()) << c.what;
        }
    }
    // Plain text is not the item format, so PasteItems refuses it with QV_E_REFUSED rather than
    // S_FALSE.
    QMimeData text;
    text.setText(QStringLiteral("x"));
    EXPECT_EQ(h.list.PasteItems(text, QPoint()), QV_E_REFUSED);
}

TEST_F(TaskListTest, PastedTextOpensTheTaskEditor)
{
    TaskListHost &h = Host();
    QMimeData two;
    two.setText(QStringLiteral("Book the hall\r\nfor forty people"));
    // Each text paste opens the editor for a new task, kind 2 with item id 0, using the first line
    // as the subject.
    EXPECT_EQ(h.list.PasteText(two, QPoint()), S_OK);
    QMimeData one;
    one.setText(QStringLiteral("Send invitations"));
    EXPECT_EQ(h.list.PasteText(one, QPoint()), S_OK);
    QMimeData none;
    // Eight zero bytes in the item format with no text at all, so the paste is cancelled.
    none.setData(TransferFormatMimeType(), QByteArray(8, '\0'));
    EXPECT_EQ(h.list.PasteText(none, QPoint()), QV_E_CANCELLED);

    ASSERT_EQ(m_editors.opened.size(), 2u);
    EXPECT_EQ(m_editors.opened[0].kind, 2);
    EXPECT_EQ(m_editors.opened[0].subject, QStringLiteral("Book the hall"));
    EXPECT_EQ(m_editors.opened[0].itemId, 0u);
    EXPECT_EQ(m_editors.opened[1].subject, QStringLiteral("Send invitations"));
    EXPECT_TRUE(TaskIds().empty()); // nothing is stored before the editor's OK
}

TEST_F(TaskListTest, TheHeaderAndEmptyRowsMenusRunTheirCommands)
{
    StoreTask(QStringLiteral("one"), At(2024, 3, 14));
    TaskListHost &h = Host();
    ScriptedMenuWnd window(h.list);
    // The header menu acts on the right-click column, so that column is set first to where column
    // 4 is shown.
    const int subject = h.list.Columns().VisualIndexOf(4);
    ASSERT_GE(subject, 0);
    h.list.SetRightClickColumn(subject);
    window.choose = 32918; // Sort Descending
    // Choosing Sort Descending there makes column 4 the sort column, descending.
    window.ShowContextMenu(CTaskListRules::MenuListHeader, QPoint());
    EXPECT_TRUE(window.offered.contains(QStringLiteral("&Field Chooser...")));
    EXPECT_EQ(h.list.Columns().SortId(), 4);
    EXPECT_FALSE(h.list.Columns().Ascending());

    window.choose = ContainerCmd::NewTask;
    // The no-selection menu offers New Task, which opens the editor for a new task of kind 2.
    window.ShowContextMenu(CTaskListRules::MenuNoSelection, QPoint());
    EXPECT_TRUE(window.offered.contains(QStringLiteral("&New Task")));
    ASSERT_EQ(m_editors.opened.size(), 1u);
    EXPECT_EQ(m_editors.opened[0].kind, 2);
}

TEST_F(TaskListTest, APressOnTheCompleteColumnTogglesOnlyThatTask)
{
    const std::uint32_t first = StoreTask(QStringLiteral("first"), At(2024, 3, 13));
    const std::uint32_t second = StoreTask(QStringLiteral("second"), At(2024, 3, 14));
    TaskListHost &h = Host();
    h.list.LoadDefaultLayout();
    ASSERT_EQ(h.list.GetEntry(0)->GetItemRef(), first);
    h.list.GetEntry(0)->SetState(CDisplayItem::StateSelected | CDisplayItem::StateFocus);
    h.list.SetFocusedEntry(0);

    const int column = h.list.Columns().VisualIndexOf(CTaskListRules::CompleteColumn);
    ASSERT_GE(column, 0);
    // x lies 4 pixels into the Complete column. y is the header height plus one row plus half a
    // row, the middle of the second row.
    const QPoint onSecond(h.list.Columns().LeftOf(column) + 4,
                          h.list.GetHeaderHeight() + h.list.GetRowHeight() + h.list.GetRowHeight() / 2);
    // A press and release at the same point complete the second task. Selection and focus stay on
    // row 0, and the first task is untouched.
    h.list.OnLeftDown(onSecond, 0);
    h.list.OnLeftUp(onSecond);
    // The selection stayed where it was; the second task is completed in the file.
    EXPECT_TRUE(h.list.GetEntry(0)->HasState(CDisplayItem::StateSelected));
    EXPECT_FALSE(h.list.GetEntry(1)->HasState(CDisplayItem::StateSelected));
    EXPECT_EQ(h.list.GetFocusedEntry(), 0);
    EXPECT_TRUE(Task(second).IsCompleted());
    EXPECT_FALSE(Task(first).IsCompleted());

    // A press there that is released elsewhere does nothing.
    h.list.OnLeftDown(onSecond, 0);
    // The release is 200 pixels to the right, so the second task stays completed and is not
    // toggled back.
    h.list.OnLeftUp(QPoint(onSecond.x() + 200, onSecond.y()));
    EXPECT_TRUE(Task(second).IsCompleted());
}

} // namespace
