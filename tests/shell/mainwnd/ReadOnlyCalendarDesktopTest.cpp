// A calendar opened read-only through File > Open, as a person does it on a desktop, and every
// way a person may ask it for a change: keys, the menus, the context menus, drags, paste, typing
// in a view, the TaskPad, the Zoom Day list and the Date Navigator. Each change is refused at
// once with the read-only message, before any question about it, or its command is grey; typing
// into a view only beeps. The file keeps every byte.
#include "shell/app/DesktopProgramFixture.h"

#include "common/desktop/FieldTyping.h"
#include "core/items/ItemTestUtil.h"
#include "core/system/StringTable.h"
#include "shell/mainwnd/ShellCommands.h"
#include "toolkit/navigator/DateNavigator.h"

#include <QAbstractItemView>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace {

using DP = DesktopPerson;

class ReadOnlyCalendarDesktopTest : public DesktopProgramFixture
{
  protected:
    QByteArray FileHash() const
    {
        QFile file(m_path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }
    // What the boxes that came up while `act` ran said, each declined.
    static QStringList Boxes(const std::function<void()> &act)
    {
        return DP::BoxesAnswered(act, {QStringLiteral("OK"), QStringLiteral("No"), QStringLiteral("Cancel")});
    }
    // A click on the subject's entry in the active view, then `keys`.
    std::function<void()> OnEntry(const QString &subject, const QStringList &keys)
    {
        return [this, subject, keys] {
            const QPoint at = EntryPoint(subject);
            ASSERT_GE(at.x(), 0) << subject.toStdString() << " is not in the view";
            DP::Click(ViewWindow(), at);
            DP::Keys(keys);
        };
    }
    std::function<void()> OnPadRow(const QString &subject, const QStringList &keys)
    {
        return [this, subject, keys] {
            const QPoint at = PadRow(subject);
            ASSERT_GE(at.x(), 0) << subject.toStdString() << " is not in the TaskPad";
            DP::Click(Area()->TaskPad()->Window(), at);
            DP::Keys(keys);
        };
    }

    // A key the program has taken from the whole desktop: it reaches no window of the program,
    // and what it sets off is waited for by the box that comes up.
    static void HotKey(const QString &key)
    {
        struct Boxes : QObject
        {
            int shown = 0;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                shown += event->type() == QEvent::Show && watched->inherits("QMessageBox");
                return false;
            }
        } boxes;
        qApp->installEventFilter(&boxes);
        DP::Xdo({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), key});
        WaitUntil([&] { return boxes.shown > 0; }, DP::kLongWaitMs);
        qApp->removeEventFilter(&boxes);
    }
    // A click on the file's row in the file chooser's list, as a person picks a file there.
    static void ChooseFile(QWidget &chooser, const QString &name)
    {
        QAbstractItemView *list = nullptr;
        for (QAbstractItemView *view : chooser.findChildren<QAbstractItemView *>())
            if (view->isVisible() && (view->objectName() == QLatin1String("treeView") ||
                                      view->objectName() == QLatin1String("listView")))
                list = view;
        ASSERT_NE(list, nullptr) << "the chooser shows no list of files";
        QModelIndex row;
        WaitUntil(
            [&] {
                const QModelIndex root = list->rootIndex();
                for (int i = 0; i < list->model()->rowCount(root) && !row.isValid(); ++i)
                    if (list->model()->index(i, 0, root).data().toString() == name)
                        row = list->model()->index(i, 0, root);
                return row.isValid();
            },
            DP::kLongWaitMs);
        ASSERT_TRUE(row.isValid()) << name.toStdString() << " is not listed";
        list->scrollTo(row);
        DP::Click(list->viewport(), list->visualRect(row).center());
    }

    QString m_path;
};

TEST_F(ReadOnlyCalendarDesktopTest, EveryChangeIsRefusedAtOnce)
{
    const CDateTime day = At(2024, 3, 12);
    // The hot keys of a new event and a new task: Ctrl+Alt+N and Ctrl+Alt+T.
    WriteProfileInt(QStringLiteral("Common"), QStringLiteral("HKNE"), 0x064E);
    WriteProfileInt(QStringLiteral("Common"), QStringLiteral("HKNT"), 0x0654);
    StartProgram(true);
    m_path = Doc().GetDataFile().GetPath();
    AddEvent(QStringLiteral("Dentist"), At(2024, 3, 12, 13, 0));
    AddEvent(QStringLiteral("Call Ann"), At(2024, 3, 12, 9, 0));
    AddTask(QStringLiteral("Buy milk"), day);
    SetClock(At(2024, 3, 12, 8, 50));
    Due();
    QPointer<CReminderDlg> reminder = Reminder(QStringLiteral("Call Ann"));
    ASSERT_TRUE(reminder);

    // File > Open of the calendar in use with "Open as read-only" ticked opens it read-only: its
    // reminder windows go with the writable calendar, and none comes again.
    DP::Activate(Window());
    Answer([&] { Window()->RunCommand(ShellCmd::FileOpen); },
           {{QStringLiteral("Open Data File"),
             QStringLiteral("Open as read-only"),
             {},
             QStringLiteral("Open"),
             false,
             [&](QWidget &chooser) { ChooseFile(chooser, QFileInfo(m_path).fileName()); }}});
    ASSERT_TRUE(Doc().IsReadOnly()) << "the calendar was left writable";
    EXPECT_TRUE(Window()->windowTitle().contains(QStringLiteral("(Read-Only)")))
        << Window()->windowTitle().toStdString();
    EXPECT_TRUE(Gone(reminder));
    Due();
    EXPECT_EQ(Frame().Reminders().Count(), 0);
    const QByteArray before = FileHash();
    DP::Activate(Window());

    const QString refused = LoadResString(58016);
    struct Row
    {
        const char *name;
        std::function<void()> prepare; // the view and what it shows
        std::function<void()> act;
        QStringList boxes; // what the boxes said; none: refused with a beep
    };
    const auto dayView = [&] { ShowView(ShellCmd::ViewDay, day); };
    const auto monthView = [&] { ShowView(ShellCmd::ViewMonth, day); };
    const auto eventList = [&] { ShowView(ShellCmd::ViewEventList, day); };
    const QString dentist = QStringLiteral("Dentist"), milk = QStringLiteral("Buy milk");
    CDayZoomList *zoom = nullptr;
    // Keys on the dentist's row of the Zoom Day list.
    const auto onZoomRow = [&](const QString &key) {
        return [&, key] {
            ASSERT_NE(zoom, nullptr);
            const QPoint at = ZoomRow(zoom, dentist);
            ASSERT_GE(at.x(), 0);
            DP::Click(zoom->GetList()->viewport(), at);
            DP::Key(key);
        };
    };
    const std::vector<Row> rows = {
        {"Delete key in the Day view", dayView, OnEntry(dentist, {QStringLiteral("Delete")}), {refused}},
        {"Ctrl+X in the Day view", dayView, OnEntry(dentist, {QStringLiteral("ctrl+x")}), {refused}},
        {"Ctrl+C then Ctrl+V in the Day view",
         dayView,
         OnEntry(dentist, {QStringLiteral("ctrl+c"), QStringLiteral("ctrl+v")}),
         {refused}},
        {"Shift+Insert in the Day view",
         dayView,
         OnEntry(dentist, {QStringLiteral("shift+Insert")}),
         {refused}},
        {"F2 in the Day view", dayView, OnEntry(dentist, {QStringLiteral("F2")}), {}},
        {"a drag in the Day view",
         dayView,
         [&] {
             const QPoint at = EntryPoint(dentist);
             ASSERT_GE(at.x(), 0);
             DP::Drag(ViewWindow(), at, ViewWindow(), at + QPoint(0, 90));
         },
         {refused}},
        {"a drag onto the Date Navigator",
         dayView,
         [&] {
             const QPoint at = EntryPoint(dentist);
             ASSERT_GE(at.x(), 0);
             const int cell = Navigator()->Engine().DateToCell(At(2024, 3, 14));
             ASSERT_GE(cell, 0);
             DP::Drag(ViewWindow(), at, Navigator(),
                      Navigator()->Engine().GetCellRect(cell).center() +
                          QPoint(CDateNavigatorWnd::kFrame, CDateNavigatorWnd::kFrame));
         },
         {refused}},
        {"Delete key in the Month view", monthView, OnEntry(dentist, {QStringLiteral("Delete")}), {refused}},
        {"a drag in the Month view",
         monthView,
         [&] {
             const QPoint at = EntryPoint(dentist);
             ASSERT_GE(at.x(), 0);
             CCalendarViewCtrl *view = Active()->GetViewCtrl();
             const QRect next = view->GetCellRect(view->CellFromDate(At(2024, 3, 13)), 0);
             DP::Drag(ViewWindow(), at, ViewWindow(), next.center());
         },
         {refused}},
        {"Delete key in the Event List", eventList, OnEntry(dentist, {QStringLiteral("Delete")}), {refused}},
        {"Ctrl+X in the Event List", eventList, OnEntry(dentist, {QStringLiteral("ctrl+x")}), {refused}},
        {"F2 in the Event List", eventList, OnEntry(dentist, {QStringLiteral("F2")}), {}},
        {"Delete key in the TaskPad", dayView, OnPadRow(milk, {QStringLiteral("Delete")}), {refused}},
        {"Ctrl+X in the TaskPad", dayView, OnPadRow(milk, {QStringLiteral("ctrl+x")}), {refused}},
        {"Ctrl+C then Ctrl+V in the TaskPad",
         dayView,
         OnPadRow(milk, {QStringLiteral("ctrl+c"), QStringLiteral("ctrl+v")}),
         {refused}},
        {"Delete key in the Zoom Day list",
         [&] { zoom = OpenZoom(ShellCmd::ViewMonth, day); },
         onZoomRow(QStringLiteral("Delete")),
         {refused}},
        {"Ctrl+X in the Zoom Day list",
         [&] { zoom = OpenZoom(ShellCmd::ViewMonth, day); },
         onZoomRow(QStringLiteral("ctrl+x")),
         {refused}},
        {"the hot key of a new event", dayView, [&] { HotKey(QStringLiteral("ctrl+alt+n")); }, {refused}},
        {"the hot key of a new task", dayView, [&] { HotKey(QStringLiteral("ctrl+alt+t")); }, {refused}},
        // They ask for a writable file and say so.
        {"File > Back Up", dayView, [&] { Window()->RunCommand(ShellCmd::BackUp); }, {refused}},
        {"File > Archive", dayView, [&] { Window()->RunCommand(ShellCmd::Archive); }, {refused}},
        {"a letter typed into the Day view",
         dayView,
         [&] {
             // An empty half hour of the afternoon, then a letter: no item is begun.
             const QPoint at = EntryPoint(dentist);
             ASSERT_GE(at.x(), 0);
             DP::Click(ViewWindow(), at + QPoint(0, 120));
             DP::Type(QStringLiteral("x"));
         },
         {}},
        {"a double click on an empty time",
         dayView,
         [&] {
             const QPoint at = EntryPoint(dentist);
             ASSERT_GE(at.x(), 0);
             DP::Click(ViewWindow(), at + QPoint(0, 120), 1, true);
         },
         {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        if (row.prepare)
            row.prepare();
        const int entries = Active()->GetViewCtrl()->GetEntryCount();
        EXPECT_EQ(Boxes(row.act).join(QStringLiteral(" | ")).toStdString(),
                  row.boxes.join(QStringLiteral(" | ")).toStdString());
        // Nothing was begun: no editor, no item of the view's own, nothing stored.
        DP::Settle(100);
        for (QWidget *w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible() && (w->inherits("CEditEventDlg") || w->inherits("CEditTaskDlg")))
                << "an editor came up";
        if (CDayZoomList *zoom = CDayZoomList::Current())
            zoom->close();
        EXPECT_EQ(Active()->GetViewCtrl()->GetEntryCount(), entries);
        EXPECT_EQ(FileHash(), before) << "the file changed";
    }

    // The context menu of an item offers only what leaves the file as it is.
    dayView();
    const QPoint at = EntryPoint(dentist);
    ASSERT_GE(at.x(), 0);
    DP::Click(ViewWindow(), at);
    const QStringList viewEntries = DP::ContextMenuEntries(ViewWindow(), at);
    EXPECT_FALSE(viewEntries.isEmpty());
    for (const QString &entry : viewEntries)
        for (const char *change : {"Delete", "Cut", "Paste", "Convert", "Lock", "Item Type", "Complete"})
            if (entry.contains(QLatin1String(change)))
                EXPECT_TRUE(entry.endsWith(QStringLiteral(" (grey)"))) << entry.toStdString();
    const QPoint row = PadRow(milk);
    ASSERT_GE(row.x(), 0);
    DP::Click(Area()->TaskPad()->Window(), row);
    const QStringList padEntries = DP::ContextMenuEntries(Area()->TaskPad()->Window(), row);
    EXPECT_FALSE(padEntries.isEmpty());
    for (const QString &entry : padEntries)
        for (const char *change : {"Delete", "Cut", "Paste", "Convert", "Lock", "Item Type", "Complete"})
            if (entry.contains(QLatin1String(change)))
                EXPECT_TRUE(entry.endsWith(QStringLiteral(" (grey)"))) << "TaskPad: " << entry.toStdString();
    zoom = OpenZoom(ShellCmd::ViewMonth, day);
    ASSERT_NE(zoom, nullptr);
    const QPoint zoomRow = ZoomRow(zoom, dentist);
    DP::Click(zoom->GetList()->viewport(), zoomRow);
    const QStringList zoomEntries = DP::ContextMenuEntries(zoom->GetList()->viewport(), zoomRow);
    EXPECT_FALSE(zoomEntries.isEmpty());
    for (const QString &entry : zoomEntries)
        for (const char *change : {"Delete", "Cut", "Convert", "Lock", "Item Type", "Complete"})
            if (entry.contains(QLatin1String(change)))
                EXPECT_TRUE(entry.endsWith(QStringLiteral(" (grey)"))) << "Zoom Day: " << entry.toStdString();
    if (CDayZoomList *open = CDayZoomList::Current())
        open->close();
    // So do the main window's commands.
    for (const int command :
         {ShellCmd::Delete, ShellCmd::Cut, ShellCmd::Paste, ShellCmd::ConvertToTask, ShellCmd::Lock,
          ShellCmd::Unlock, ShellCmd::MarkComplete, ShellCmd::NewTask, ShellCmd::NewEventDefault,
          ShellCmd::Rename, ShellCmd::ChangePassword, ShellCmd::DefineFilters})
        EXPECT_FALSE(Window()->CommandState(command).enabled) << command;
    EXPECT_EQ(FileHash(), before) << "the file changed";
}

} // namespace
