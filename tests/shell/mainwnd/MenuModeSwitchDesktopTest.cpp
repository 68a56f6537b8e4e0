// The menu bar's modes and the in-place edit on a desktop with another program beside the
// calendar. In each mode a person can be in, another program is activated and the calendar
// activated again without a click, then letters are typed: they go where they went before the
// switch, or the mode has ended; no command runs, no window opens, nothing the person did not end
// with Enter is stored. The torn-off bar opens its menus by Alt and their letters. A subject
// typed in place outlives a menu opened over it, and a command that has to see it stores it as
// Enter would. Shift+F10 opens the context menu the Menu key opens, in every view.
#include "shell/app/AppStartFixture.h"

#include "common/desktop/DesktopPerson.h"
#include "common/desktop/DropDownProbe.h"
#include "common/desktop/OtherProgram.h"
#include "containers/base/ViewContainer.h"
#include "containers/day/DayContainer.h"
#include "containers/lists/SearchContainer.h"
#include "containers/mainbase/MainBaseWnd.h"
#include "core/items/DisplayItem.h"
#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "shell/mainwnd/MainBaseArea.h"
#include "shell/mainwnd/ShellCommands.h"
#include "toolkit/bars/FindBar.h"
#include "toolkit/bars/MiniDockFrameWndEx.h"
#include "toolkit/commands/CommandRouter.h"
#include "toolkit/menus/MenuBarEx.h"
#include "toolkit/navigator/DateNavigatorBar.h"
#include "views/base/CalendarViewCtrl.h"
#include "views/base/CalendarViewWnd.h"
#include "views/base/CustomWnd.h"
#include "views/base/DragState.h"
#include "views/timegrid/DayViewWnd.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QTimer>
#include <QWindow>
#include <functional>

namespace {

// Waits, taking in events, until `done` holds; whether it did.
bool WaitFor(const std::function<bool()> &done, int timeoutMs = DesktopPerson::kLongWaitMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < timeoutMs)
        DesktopPerson::Settle(10);
    return done();
}

class MenuModeSwitchDesktopTest : public AppStartFixture
{
  public:
    // What the cases of the tables below do with the program.
    using AppStartFixture::Window;
    void SetUp() override
    {
        AppStartFixture::SetUp();
        m_realBoxes = true;
        // The commands that run while a case runs: none may, unless the case asks for one.
        QObject::connect(&CCommandRouter::Instance(), &CCommandRouter::commandExecuted, &m_watch,
                         [this](int id) { m_commands << id; });
    }

    // The program started afresh in the Day view, its window active.
    void StartInDayView()
    {
        Start({QStringLiteral("-nohide")});
        ASSERT_NE(Window(), nullptr);
        ASSERT_TRUE(DesktopPerson::WaitShown(Window()));
        DesktopPerson::Activate(Window());
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
        DesktopPerson::Settle(200);
        ASSERT_NE(Days(), nullptr);
        m_commands.clear();
    }

    CMainBaseArea *Area() const { return dynamic_cast<CMainBaseArea *>(&Window()->CentralArea()); }
    CViewContainer *Active() const { return Area()->ActiveContainer(); }
    CDayContainer *Days() const { return dynamic_cast<CDayContainer *>(Active()); }
    CDayViewWnd *Grid() const { return Days()->GridWnd(); }
    CMenuBarEx *Bar() const { return Window()->MenuBar(); }

    // A point of the time grid over an empty cell in sight.
    QPoint EmptyCell() const
    {
        const CCalendarViewCtrl &grid = Days()->Grid();
        for (int y = Grid()->height() / 3; y < Grid()->height() - 8; y += 5)
            for (int x = Grid()->width() / 2; x < Grid()->width() - 30; x += 20) {
                int index = -1;
                if (grid.HitTest(QPoint(x, y), &index) == HitCell)
                    return {x, y};
            }
        ADD_FAILURE() << "no empty cell in sight";
        return Grid()->rect().center();
    }
    // A click on an empty cell, as a person picks where a new item goes; the grid has the keys.
    void PickEmptyCell()
    {
        DesktopPerson::Click(Grid(), EmptyCell());
        EXPECT_TRUE(Grid()->hasFocus());
    }

    // What the data file holds, as bytes on the disk.
    QByteArray FileDigest() const
    {
        QFile file(m_app->Document().GetDataFile().GetPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }
    // The subjects stored in the file that begin with `prefix`.
    QStringList Stored(const QString &prefix) const
    {
        CCalendarDocument &doc = m_app->Document();
        QStringList subjects;
        doc.EnumAllEvents([&](std::uint32_t id) {
            CEventItem e(id);
            if (doc.LoadEvent(e) == S_OK && e.GetSubject().startsWith(prefix))
                subjects << e.GetSubject();
            return S_OK;
        });
        doc.EnumAllTasks([&](std::uint32_t id) {
            CTaskItem t(id);
            if (doc.LoadTask(t) == S_OK && t.GetSubject().startsWith(prefix))
                subjects << t.GetSubject();
            return S_OK;
        });
        subjects.sort();
        return subjects;
    }
    // The program's windows a person sees beside the main window and its torn-off bar.
    QStringList ShownWindows() const
    {
        QStringList shown;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = w->windowType();
            if (!w->isVisible() || type == Qt::Popup || type == Qt::ToolTip || w == Window() ||
                w == Window()->MenuBarFrame())
                continue;
            shown << QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()),
                                                     w->windowTitle());
        }
        shown.sort();
        return shown;
    }
    // The text of the grid's in-place edit while it is open, else a null string.
    QString GridEditText() const
    {
        const IViewHost *host = Days() ? Days()->Grid().GetHost() : nullptr;
        return host && host->IsEditVisible() ? host->EditText() : QString();
    }

    // Keys that need no answer: each waits until the bar took it, as a person sees the bar.
    void MenuMode(const QString &key)
    {
        DesktopPerson::Key(key);
        EXPECT_TRUE(WaitFor([this] {
            return Bar()->State().GetMode() == CMenuBarState::Hot && Bar()->State().InMenuMode();
        })) << key.toStdString() << " left the bar in mode " << Bar()->State().GetMode();
    }
    // The popup of the bar's top-level menu with the mnemonic `letter`, once it is open.
    QMenu *WaitMenuOf(QChar letter)
    {
        QMenu *wanted = MenuOf(letter);
        if (!wanted)
            return nullptr;
        WaitFor([&] { return Bar()->OpenPopup() == wanted && QApplication::activePopupWidget() == wanted; });
        return Bar()->OpenPopup() == wanted ? wanted : nullptr;
    }
    QMenu *MenuOf(QChar letter) const
    {
        for (QAction *a : Bar()->actions())
            if (a->menu() && a->isVisible() && a->text().contains(QStringLiteral("&") + letter.toUpper()))
                return a->menu();
        return nullptr;
    }
    int IndexOf(QChar letter) const
    {
        const QList<QAction *> items = Bar()->actions();
        for (int i = 0; i < items.size(); ++i)
            if (items[i]->menu() == MenuOf(letter))
                return i;
        return -1;
    }
    // Escape until the bar is idle and no popup is open.
    void LeaveBar()
    {
        for (int i = 0; i < 4 && (Bar()->State().GetMode() != CMenuBarState::Idle || QApplication::activePopupWidget());
             ++i)
            DesktopPerson::Key(QStringLiteral("Escape"));
        EXPECT_EQ(Bar()->State().GetMode(), CMenuBarState::Idle);
    }
    // Tears the menu bar off as a person does, onto the middle of the window.
    void FloatBar()
    {
        const QPoint empty(Bar()->width() - 20, Bar()->height() / 2);
        ASSERT_LT(Bar()->ItemAt(empty), 0);
        DesktopPerson::Drag(Bar(), empty, Window(), QPoint(Window()->width() / 2, Window()->height() / 3));
        ASSERT_NE(Window()->MenuBarFrame(), nullptr);
        ASSERT_TRUE(DesktopPerson::WaitShown(Window()->MenuBarFrame()));
        DesktopPerson::Activate(Window());
    }

    // The xdotool steps that press the button on the item `subject` in the grid and drag it with
    // the button held towards an empty cell; empty when the grid shows no such item.
    QStringList PressAndDrag(const QString &subject) const
    {
        const CCalendarViewCtrl &grid = Days()->Grid();
        int entry = -1;
        for (int i = 0; i < grid.GetEntryCount(); ++i)
            if (grid.GetEntry(i)->GetSubject() == subject)
                entry = i;
        if (entry < 0)
            return {};
        const QPoint from = DesktopPerson::OnScreen(Grid(), grid.GetEntryRect(entry).center());
        const QPoint to = DesktopPerson::OnScreen(Grid(), EmptyCell());
        QStringList press{QStringLiteral("mousemove"), QString::number(from.x() - 4), QString::number(from.y() - 4),
                          QStringLiteral("mousemove"), QString::number(from.x()),     QString::number(from.y()),
                          QStringLiteral("sleep"),     QStringLiteral("0.1"),         QStringLiteral("mousedown"),
                          QStringLiteral("1"),         QStringLiteral("sleep"),       QStringLiteral("0.1")};
        for (int i = 1; i <= 6; ++i) {
            const QPoint p = from + (to - from) * i / 6;
            press << QStringLiteral("mousemove") << QString::number(p.x()) << QString::number(p.y())
                  << QStringLiteral("sleep") << QStringLiteral("0.08");
        }
        return press << QStringLiteral("sleep") << QStringLiteral("0.3");
    }
    // An item of the test's own, typed into an empty cell and stored by Enter.
    void StoreByTyping(const QString &subject)
    {
        PickEmptyCell();
        DesktopPerson::Type(subject);
        DesktopPerson::Key(QStringLiteral("Return"));
        ASSERT_EQ(Stored(subject).join(QStringLiteral(", ")).toStdString(), subject.toStdString());
    }

    QObject m_watch;
    QList<int> m_commands;
};

// ---- The modes, another program, and the calendar again ----

struct SwitchCase
{
    const char *mode;
    // Puts the person in the mode (the program is fresh in the Day view, its window active).
    std::function<void(MenuModeSwitchDesktopTest &)> enter;
    // Switches away to `other` and back and types `typed`; null: the usual way, one step after
    // the other (a drag does it all with the button held).
    std::function<void(MenuModeSwitchDesktopTest &, OtherProgram &, const QString &typed)> switchAndType;
    // Where the letters went: what a failure names, empty when they went where they may.
    std::function<QString(MenuModeSwitchDesktopTest &, const QString &typed)> wentWhere;
    // Leaves whatever the case left open, without storing anything.
    std::function<void(MenuModeSwitchDesktopTest &)> leave;
};

// Letters that run commands when menu mode takes them: "To" is Tools > Options, "fi" File >
// Import and Export.
const QString kTyped = QStringLiteral("Tofix");

// The mode ended: the letters started an item in the grid, typed in place, not stored.
QString TypedIntoTheGrid(MenuModeSwitchDesktopTest &t, const QString &typed)
{
    if (t.Bar()->State().GetMode() != CMenuBarState::Idle || t.Bar()->State().InMenuMode())
        return QStringLiteral("the bar is still in mode %1").arg(t.Bar()->State().GetMode());
    if (t.GridEditText() != typed)
        return QStringLiteral("the grid's in-place edit holds \"%1\"").arg(t.GridEditText());
    return {};
}

TEST_F(MenuModeSwitchDesktopTest, EachModeEndsOrKeepsItsKeysWhenAnotherProgramWasActive)
{
    using T = MenuModeSwitchDesktopTest;
    const std::vector<SwitchCase> cases = {
        {"menu mode by Alt",
         [](T &t) {
             t.PickEmptyCell();
             t.MenuMode(QStringLiteral("alt"));
         },
         {}, TypedIntoTheGrid, [](T &) { DesktopPerson::Key(QStringLiteral("Escape")); }},
        {"menu mode by F10",
         [](T &t) {
             t.PickEmptyCell();
             t.MenuMode(QStringLiteral("F10"));
         },
         {}, TypedIntoTheGrid, [](T &) { DesktopPerson::Key(QStringLiteral("Escape")); }},
        {"the Tools menu open",
         [](T &t) {
             t.PickEmptyCell();
             DesktopPerson::Click(t.Bar(), t.Bar()->ItemRect(t.IndexOf(QLatin1Char('t'))).center());
             ASSERT_NE(t.WaitMenuOf(QLatin1Char('t')), nullptr);
         },
         {},
         [](T &t, const QString &typed) -> QString {
             if (QApplication::activePopupWidget())
                 return QStringLiteral("a menu is still open");
             if (t.Bar()->State().InMenuMode())
                 return QStringLiteral("the bar is still in menu mode");
             return t.GridEditText() == typed
                        ? QString()
                        : QStringLiteral("the grid's in-place edit holds \"%1\"").arg(t.GridEditText());
         },
         [](T &t) {
             t.LeaveBar();
             DesktopPerson::Key(QStringLiteral("Escape"));
         }},
        {"an in-place edit with text",
         [](T &t) {
             t.PickEmptyCell();
             DesktopPerson::Type(QStringLiteral("Qzl"));
             EXPECT_EQ(t.GridEditText().toStdString(), "Qzl");
         },
         {},
         [](T &t, const QString &typed) -> QString {
             const QString text = t.GridEditText();
             return text == QStringLiteral("Qzl") + typed
                        ? QString()
                        : QStringLiteral("the in-place edit holds \"%1\"").arg(text);
         },
         [](T &) { DesktopPerson::Key(QStringLiteral("Escape")); }},
        {"the find text's drop-down open",
         [](T &t) {
             ASSERT_TRUE(t.Window()->RunCommand(ShellCmd::Find));
             DesktopPerson::Settle(200);
             auto *search = dynamic_cast<CSearchContainer *>(t.Active());
             ASSERT_NE(search, nullptr);
             QComboBox *combo = search->GetFindBar()->SearchCombo();
             // A search run once, so that the list has a row.
             DesktopPerson::Click(combo);
             DesktopPerson::Type(QStringLiteral("Meeting"));
             DesktopPerson::Key(QStringLiteral("Return"));
             DesktopPerson::Settle(200);
             ASSERT_NE(DropDownProbe::Open(combo), nullptr);
         },
         {},
         [](T &t, const QString &typed) -> QString {
             auto *search = dynamic_cast<CSearchContainer *>(t.Active());
             const QString text = search ? search->GetFindBar()->SearchCombo()->currentText() : QString();
             // Taken by the open list, or by the text once the list closed.
             return text == QStringLiteral("Meeting") || text == typed || text == QStringLiteral("Meeting") + typed
                        ? QString()
                        : QStringLiteral("the find text is \"%1\"").arg(text);
         },
         [](T &) {
             DesktopPerson::Key(QStringLiteral("Escape"));
             if (QApplication::activePopupWidget())
                 DesktopPerson::Key(QStringLiteral("Escape"));
         }},
        {"an item dragged",
         [](T &t) {
             // An item of the test's own to drag, stored by Enter before the case begins.
             t.StoreByTyping(QStringLiteral("Dragged"));
         },
         [](T &t, OtherProgram &other, const QString &typed) {
             const QStringList press = t.PressAndDrag(QStringLiteral("Dragged"));
             ASSERT_FALSE(press.isEmpty());
             const auto activate = [](const QString &window) {
                 return QStringList{QStringLiteral("windowactivate"), QStringLiteral("--sync"), window,
                                    QStringLiteral("sleep"), QStringLiteral("0.8")};
             };
             DesktopPerson::XdoChainsWhileRunning(
                 {press, activate(other.Window()), activate(QString::number(t.Window()->winId())),
                  // A chain of its own: type takes every step after it as text.
                  {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("25"), typed},
                  {QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("key"), QStringLiteral("Escape"),
                   QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("mouseup"), QStringLiteral("1"),
                   QStringLiteral("sleep"), QStringLiteral("0.3")}});
             DesktopPerson::Settle(200);
         },
         [](T &t, const QString &) -> QString {
             // Escape called the drag off: the item stays where it was (the file is the same), and
             // the letters went nowhere.
             if (CDragState::Current())
                 return QStringLiteral("a drag is still under way");
             if (!t.GridEditText().isNull())
                 return QStringLiteral("an in-place edit holds \"%1\"").arg(t.GridEditText());
             return {};
         },
         [](T &) {}},
        {"the torn-off bar in menu mode",
         [](T &t) {
             t.FloatBar();
             t.PickEmptyCell();
             t.MenuMode(QStringLiteral("alt"));
         },
         {}, TypedIntoTheGrid,
         [](T &t) {
             DesktopPerson::Key(QStringLiteral("Escape"));
             t.Window()->DockMenuBar();
         }},
    };

    for (const SwitchCase &c : cases) {
        SCOPED_TRACE(c.mode);
        StartInDayView();
        if (HasFatalFailure())
            return;
        OtherProgram other;
        ASSERT_TRUE(other.IsUp()) << "xmessage did not come up";
        DesktopPerson::Activate(Window());
        c.enter(*this);
        if (HasFatalFailure())
            return;
        const QByteArray file = FileDigest();
        const QStringList windows = ShownWindows();
        m_commands.clear();

        int boxes = DesktopPerson::WhenModal(
            [&] {
                if (c.switchAndType) {
                    c.switchAndType(*this, other, kTyped);
                    return;
                }
                EXPECT_TRUE(other.Activate()) << "the program did not learn that another one is active";
                DesktopPerson::Activate(Window());
                DesktopPerson::Type(kTyped);
            },
            [](QWidget &window) {
                ADD_FAILURE() << "the letters opened " << DesktopPerson::TextOf(window).toStdString();
                return false;
            });
        EXPECT_EQ(boxes, 0);
        EXPECT_EQ(ShownWindows().join(QStringLiteral(", ")).toStdString(),
                  windows.join(QStringLiteral(", ")).toStdString());
        EXPECT_EQ(c.wentWhere(*this, kTyped).toStdString(), "");
        EXPECT_TRUE(m_commands.isEmpty()) << "commands ran: " << m_commands.size() << ", the first "
                                          << m_commands.value(0);
        c.leave(*this);
        DesktopPerson::Settle(100);
        EXPECT_EQ(Stored(QStringLiteral("Qzl")).join(QStringLiteral(", ")).toStdString(), "");
        EXPECT_EQ(Stored(kTyped.left(2)).join(QStringLiteral(", ")).toStdString(), "");
        EXPECT_TRUE(FileDigest() == file) << "the data file changed";
        EXPECT_EQ(ShownWindows().join(QStringLiteral(", ")).toStdString(),
                  windows.join(QStringLiteral(", ")).toStdString());
    }
}

// ---- Ending while a drag is under way ----

// Asked to end (a later copy's -quit, an end signal) while an item is dragged with the button
// held, the program calls the drag off and lets its windows go once the drag's loop has returned:
// the item stays where it was.
TEST_F(MenuModeSwitchDesktopTest, AskedToEndDuringADragTheProgramCallsItOffFirst)
{
    StartInDayView();
    StoreByTyping(QStringLiteral("Dragged"));
    const QStringList press = PressAndDrag(QStringLiteral("Dragged"));
    ASSERT_FALSE(press.isEmpty());
    QFile data(m_app->Document().GetDataFile().GetPath());
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    const QByteArray before = data.readAll();
    data.close();
    bool asked = false;
    QTimer ask;
    ask.setInterval(20);
    QObject::connect(&ask, &QTimer::timeout, [&] {
        if (!asked && CDragState::Current() && CCustomWnd::IsDragUnderWay()) {
            asked = true;
            m_app->Frame().EndOnRequest();
        }
    });
    ask.start();
    DesktopPerson::XdoChainsWhileRunning(
        {press, {QStringLiteral("sleep"), QStringLiteral("0.5"), QStringLiteral("mouseup"), QStringLiteral("1")}});
    ask.stop();
    EXPECT_TRUE(asked) << "no drag came";
    EXPECT_TRUE(WaitFor([this] { return Window() == nullptr; })) << "the program did not end";
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    EXPECT_TRUE(data.readAll() == before) << "the data file changed";
}

// ---- The torn-off bar ----

// Torn off, the bar still opens each menu by Alt and its letter, with the view holding the keys;
// an Alt letter no menu has opens nothing and types nothing.
TEST_F(MenuModeSwitchDesktopTest, TheTornOffBarOpensEachMenuByAltAndItsLetter)
{
    StartInDayView();
    FloatBar();
    ASSERT_TRUE(Bar()->IsFloating());
    PickEmptyCell();
    const QByteArray file = FileDigest();
    QString letters;
    for (QAction *a : Bar()->actions()) {
        const qsizetype mark = a->text().indexOf(QLatin1Char('&'));
        if (a->menu() && a->isVisible() && mark >= 0)
            letters += a->text().at(mark + 1).toLower();
    }
    ASSERT_GE(letters.size(), 6) << letters.toStdString();
    for (const QChar letter : letters) {
        SCOPED_TRACE(QString(letter).toStdString());
        DesktopPerson::Key(QStringLiteral("alt+") + letter);
        QMenu *menu = WaitMenuOf(letter);
        EXPECT_NE(menu, nullptr) << "no menu opened";
        if (menu) {
            EXPECT_EQ(Bar()->State().HotIndex(), IndexOf(letter));
        }
        LeaveBar();
        EXPECT_TRUE(GridEditText().isNull()) << "the letter went into the view: " << GridEditText().toStdString();
    }
    // A letter no menu has: nothing opens, nothing is typed.
    QChar none;
    for (const QChar c : QStringLiteral("aqzjk"))
        if (!letters.contains(c)) {
            none = c;
            break;
        }
    ASSERT_FALSE(none.isNull());
    DesktopPerson::Key(QStringLiteral("alt+") + none);
    DesktopPerson::Settle(200);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(GridEditText().isNull()) << "the letter went into the view: " << GridEditText().toStdString();
    EXPECT_TRUE(m_commands.isEmpty());
    EXPECT_TRUE(FileDigest() == file) << "the data file changed";
    DesktopPerson::Xdo({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("Escape")});
    Window()->DockMenuBar();
}

// ---- The in-place edit and the menus ----

struct EditCase
{
    const char *what;
    // Done with `subject` typed in place in an empty cell of the grid.
    std::function<void(MenuModeSwitchDesktopTest &, const QString &subject)> act;
    // Whether the subject is stored by it (as Enter stores it), else kept in the edit.
    bool stores;
};

TEST_F(MenuModeSwitchDesktopTest, ASubjectTypedInPlaceOutlivesMenusAndEndsForACommand)
{
    using T = MenuModeSwitchDesktopTest;
    const std::vector<EditCase> cases = {
        {"a menu opened by Alt and its letter, closed by Escape",
         [](T &t, const QString &) {
             DesktopPerson::Key(QStringLiteral("alt+t"));
             EXPECT_NE(t.WaitMenuOf(QLatin1Char('t')), nullptr);
             t.LeaveBar();
         },
         false},
        {"a menu opened in menu mode, closed by Escape",
         [](T &t, const QString &) {
             t.MenuMode(QStringLiteral("F10"));
             DesktopPerson::Key(QStringLiteral("e"));
             EXPECT_NE(t.WaitMenuOf(QLatin1Char('e')), nullptr);
             t.LeaveBar();
         },
         false},
        {"a menu opened by the mouse, closed by Escape",
         [](T &t, const QString &) {
             DesktopPerson::Click(t.Bar(), t.Bar()->ItemRect(t.IndexOf(QLatin1Char('v'))).center());
             EXPECT_NE(t.WaitMenuOf(QLatin1Char('v')), nullptr);
             t.LeaveBar();
         },
         false},
        {"another view chosen from the View menu",
         [](T &t, const QString &) {
             DesktopPerson::Click(t.Bar(), t.Bar()->ItemRect(t.IndexOf(QLatin1Char('v'))).center());
             ASSERT_NE(t.WaitMenuOf(QLatin1Char('v')), nullptr);
             DesktopPerson::ChooseFromMenu(QStringLiteral("Week"));
             DesktopPerson::Settle(200);
             EXPECT_EQ(t.Days(), nullptr) << "the Week view did not come";
         },
         true},
        {"Print chosen from the File menu by its letters",
         [](T &t, const QString &subject) {
             DesktopPerson::Key(QStringLiteral("alt+f"));
             ASSERT_NE(t.WaitMenuOf(QLatin1Char('f')), nullptr);
             const int windows = DesktopPerson::WhenModal([] { DesktopPerson::Key(QStringLiteral("p")); },
                                                          [&t, &subject](QWidget &window) {
                                                              // What prints is what was typed.
                                                              EXPECT_EQ(t.Stored(subject).join(QStringLiteral(", ")).toStdString(), subject.toStdString());
                                                              DesktopPerson::Press(window, QStringLiteral("Cancel"));
                                                              return false;
                                                          });
             EXPECT_EQ(windows, 1) << "Print opened no dialog";
         },
         true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const EditCase &c = cases[i];
        SCOPED_TRACE(c.what);
        // A subject of each case's own: the file keeps what the cases before stored.
        const QString subject = QStringLiteral("Qzl%1").arg(i);
        StartInDayView();
        if (HasFatalFailure())
            return;
        PickEmptyCell();
        DesktopPerson::Type(subject);
        ASSERT_EQ(GridEditText().toStdString(), subject.toStdString());
        const QByteArray file = FileDigest();
        c.act(*this, subject);
        if (HasFatalFailure())
            return;
        DesktopPerson::Settle(100);
        if (c.stores) {
            EXPECT_EQ(Stored(subject).join(QStringLiteral(", ")).toStdString(), subject.toStdString());
            continue;
        }
        // Kept as it was: nothing stored, the text still there, typing goes on into it, and
        // Escape still drops it.
        EXPECT_TRUE(FileDigest() == file) << "the data file changed";
        EXPECT_EQ(Stored(subject).join(QStringLiteral(", ")).toStdString(), "");
        EXPECT_EQ(GridEditText().toStdString(), subject.toStdString());
        DesktopPerson::Type(QStringLiteral("ch"));
        EXPECT_EQ(GridEditText().toStdString(), (subject + QStringLiteral("ch")).toStdString());
        DesktopPerson::Key(QStringLiteral("Escape"));
        EXPECT_TRUE(GridEditText().isNull());
        EXPECT_EQ(Stored(subject).join(QStringLiteral(", ")).toStdString(), "");
        EXPECT_TRUE(FileDigest() == file) << "the data file changed";
    }
}

// ---- Shift+F10 ----

// Shift+F10 opens the context menu the Menu key opens, in each view, the TaskPad and the lists.
TEST_F(MenuModeSwitchDesktopTest, ShiftF10OpensTheMenuKeysContextMenuInEveryView)
{
    StartInDayView();
    struct Place
    {
        const char *name;
        int view;
        bool taskPad;
    };
    const Place places[] = {
        {"Day", ShellCmd::ViewDay, false},          {"Multi-day", ShellCmd::ViewMultiDay, false},
        {"Week", ShellCmd::ViewWeek, false},        {"Month", ShellCmd::ViewMonth, false},
        {"Year", ShellCmd::ViewYear, false},        {"Event List", ShellCmd::ViewEventList, false},
        {"Tasks", ShellCmd::ViewTasks, false},      {"TaskPad", ShellCmd::ViewDay, true},
    };
    for (const Place &place : places) {
        SCOPED_TRACE(place.name);
        ASSERT_TRUE(Window()->RunCommand(place.view));
        DesktopPerson::Settle(200);
        CCalendarViewCtrl *view = Active()->GetViewCtrl();
        if (place.taskPad) {
            if (!Area()->MainBase()->Bar()->isVisible())
                DesktopPerson::Key(QStringLiteral("F4"));
            DesktopPerson::Settle(200);
            view = Active()->Context().taskPad ? Active()->Context().taskPad->GetListView() : nullptr;
        }
        ASSERT_NE(view, nullptr);
        auto *wnd = dynamic_cast<QWidget *>(view->GetHost());
        ASSERT_NE(wnd, nullptr);
        ASSERT_TRUE(DesktopPerson::WaitShown(wnd));
        // The keys in the view, as after a click on it.
        wnd->setFocus(Qt::MouseFocusReason);
        DesktopPerson::Settle(50);
        ASSERT_TRUE(wnd->hasFocus());
        const QStringList byMenuKey = DesktopPerson::ContextMenuEntriesByKey(QStringLiteral("Menu"));
        ASSERT_FALSE(byMenuKey.isEmpty()) << "the Menu key opened no menu";
        const QStringList byShiftF10 = DesktopPerson::ContextMenuEntriesByKey(QStringLiteral("shift+F10"));
        EXPECT_EQ(byShiftF10.join(QStringLiteral(", ")).toStdString(),
                  byMenuKey.join(QStringLiteral(", ")).toStdString());
    }
}

} // namespace
