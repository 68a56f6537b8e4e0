// The Date Navigator's own context menu on the real main window: each entry does what it says,
// as the same command from the View menu does.
#include "MainWndFixture.h"

#include "containers/mainbase/MainBaseWnd.h"
#include "containers/tasks/TaskListWnd.h"
#include "containers/tasks/TaskPad.h"
#include "core/items/DisplayItem.h"
#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "editing/event/EditEventDlg.h"
#include "editing/task/EditTaskDlg.h"
#include "shell/mainwnd/ShellCommands.h"
#include "toolkit/commands/CommandRouter.h"
#include "toolkit/commands/CommandTable.h"
#include "toolkit/navigator/DateNavigatorBar.h"
#include "toolkit/navigator/DateNavigatorWnd.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>

namespace {

class NavigatorMenuTest : public MainWndFixture
{
  protected:
    CDateNavigatorBar *Bar() const { return Area()->MainBase()->Bar(); }

    // Right-clicks the navigator and chooses the entry of that text; the title of a dialog the
    // entry opens (it is cancelled), or empty.
    QString Choose(const QString &text)
    {
        CDateNavigatorWnd *navigator = Bar()->Navigator();
        QString title;
        bool chosen = false;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                title = dialog->windowTitle();
                dialog->reject();
                return;
            }
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu || chosen)
                return;
            for (QAction *a : menu->actions())
                if (a->text() == text) {
                    chosen = true;
                    menu->setActiveAction(a);
                    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                    QApplication::sendEvent(menu, &enter);
                    return;
                }
            menu->close();
        });
        timer.start();
        const QPoint local(navigator->width() / 2, navigator->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, local, navigator->mapToGlobal(local));
        QApplication::sendEvent(navigator, &event);
        QApplication::processEvents();
        timer.stop();
        EXPECT_TRUE(chosen) << text.toStdString();
        return title;
    }
    QStringList TaskPadSubjects() const
    {
        QStringList subjects;
        CCalendarViewCtrl &pad = Area()->TaskPad()->Ctrl();
        for (int i = 0; i < pad.GetEntryCount(); ++i)
            subjects << pad.GetEntry(i)->GetSubject();
        return subjects;
    }
};

TEST_F(NavigatorMenuTest, CustomizeDateNavigatorOpensItsDialog)
{
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
    CCommandTable::Instance().Router().UpdateBars();
    if (!Window()->CommandState(ShellCmd::NavigatorBar).checked) {
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::NavigatorBar));
    }
    QApplication::processEvents();
    ASSERT_TRUE(Bar()->isVisible());
    EXPECT_EQ(Choose(QStringLiteral("Customize Date &Navigator...")), QStringLiteral("Customize Date Navigator"));
}

// Show TaskPad from the navigator shows the TaskPad with its tasks, as the View menu's entry does.
TEST_F(NavigatorMenuTest, ShowTaskPadShowsTheTasksOfTheDay)
{
    WriteProfileInt(QStringLiteral("Common"), QStringLiteral("STP"), 0);
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
    Active()->GoToDate(1, m_today);
    CCommandTable::Instance().Router().UpdateBars();
    if (!Window()->CommandState(ShellCmd::NavigatorBar).checked) {
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::NavigatorBar));
    }
    QApplication::processEvents();
    ASSERT_FALSE(Bar()->IsTaskPadShown());
    // A task added while the TaskPad is hidden.
    CTaskItem task;
    task.SetSubject(QStringLiteral("Post the letters"));
    task.SetDueDate(m_today);
    ASSERT_EQ(m_doc.StoreTask(task, true), S_OK);

    EXPECT_TRUE(Choose(QStringLiteral("&Show TaskPad")).isEmpty());
    ASSERT_TRUE(Bar()->IsTaskPadShown());
    EXPECT_EQ(TaskPadSubjects(), QStringList{QStringLiteral("Post the letters")});
    EXPECT_EQ(GetProfileInt(QStringLiteral("Common"), QStringLiteral("STP"), 0), 1);
    CCommandTable::Instance().Router().UpdateBars();
    EXPECT_TRUE(Window()->CommandState(ShellCmd::TaskPad).checked);
}

// The navigator's Show TaskPad carries the same check mark as the View menu's entry, so that
// choosing it when unchecked shows the TaskPad rather than hiding it.
TEST_F(NavigatorMenuTest, ShowTaskPadIsCheckedWhileTheTaskPadShows)
{
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
    CCommandTable::Instance().Router().UpdateBars();
    if (!Window()->CommandState(ShellCmd::NavigatorBar).checked) {
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::NavigatorBar));
    }
    QApplication::processEvents();
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        if (Bar()->IsTaskPadShown() != shown) {
            ASSERT_TRUE(Window()->RunCommand(ShellCmd::TaskPad));
        }
        ASSERT_EQ(Bar()->IsTaskPadShown(), shown);
        bool checked = !shown;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *a : menu->actions())
                if (a->text() == QStringLiteral("&Show TaskPad"))
                    checked = a->isChecked();
            menu->close();
        });
        timer.start();
        CDateNavigatorWnd *navigator = Bar()->Navigator();
        const QPoint local(navigator->width() / 2, navigator->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, local, navigator->mapToGlobal(local));
        QApplication::sendEvent(navigator, &event);
        timer.stop();
        EXPECT_EQ(checked, shown);
        EXPECT_EQ(Bar()->IsTaskPadShown(), shown) << "the menu changed the pane by itself";
    }
    // Chosen while unchecked, it shows the TaskPad.
    EXPECT_TRUE(Choose(QStringLiteral("&Show TaskPad")).isEmpty());
    EXPECT_TRUE(Bar()->IsTaskPadShown());
}

// A right click on a day of the navigator, as the desktop delivers it (the press, then the
// context-menu event): the day's own menu opens with the day framed; its entries make a new
// event or task on that day or show it in the Day view, and once it closes the frame is gone and
// the day is no longer the program's current date.
TEST_F(NavigatorMenuTest, ARightClickOnADayOffersThatDaysMenu)
{
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    Active()->GoToDate(1, m_today);
    CCommandTable::Instance().Router().UpdateBars();
    if (!Window()->CommandState(ShellCmd::NavigatorBar).checked) {
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::NavigatorBar));
    }
    QApplication::processEvents();
    CDateNavigatorWnd *navigator = Bar()->Navigator();
    ASSERT_TRUE(navigator->isVisible());
    const CDateTime day(2026, 12, 29); // a Tuesday of the week after next
    const int cell = navigator->Engine().DateToCell(day);
    ASSERT_GE(cell, 0);
    const QPoint at = navigator->Engine().GetCellRect(cell).center() +
                      QPoint(CDateNavigatorWnd::kFrame, CDateNavigatorWnd::kFrame);

    // Right-clicks the day and picks `text`; what the menu offered, and whether the day was
    // framed while it stood.
    struct Seen
    {
        QStringList entries;
        bool framed = false;
        int menus = 0;
    };
    const auto rightClick = [&](const QString &text, const std::function<void(QWidget *)> &onDialog) {
        Seen seen;
        bool chosen = false;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                if (onDialog)
                    onDialog(modal);
                if (modal->isVisible())
                    modal->close();
                return;
            }
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu || chosen)
                return;
            ++seen.menus;
            seen.framed = navigator->GetDropCell() == cell;
            for (QAction *a : menu->actions())
                if (!a->isSeparator())
                    seen.entries << a->text();
            for (QAction *a : menu->actions())
                if (a->text() == text && a->isEnabled()) {
                    chosen = true;
                    menu->setActiveAction(a);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            menu->close();
        });
        timer.start();
        QApplication::setActiveWindow(Window());
        QTest::mousePress(navigator, Qt::RightButton, {}, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, navigator->mapToGlobal(at));
        QApplication::sendEvent(navigator, &event);
        QTest::mouseRelease(navigator, Qt::RightButton, {}, at);
        QApplication::processEvents();
        timer.stop();
        EXPECT_EQ(navigator->GetDropCell(), -1) << "the frame stayed";
        EXPECT_FALSE(Area()->GetCurrentDate().IsValid() && Area()->GetCurrentDate().Value() != 0.0)
            << "the day stayed the current date";
        return seen;
    };

    CDateTime eventStart;
    Seen seen = rightClick(QStringLiteral("New &Event"), [&](QWidget *modal) {
        if (auto *editor = dynamic_cast<CEditEventDlg *>(modal))
            eventStart = editor->GetModel().GetEvent().GetStart();
    });
    EXPECT_EQ(seen.menus, 1);
    EXPECT_TRUE(seen.framed);
    EXPECT_EQ(seen.entries,
              (QStringList{QStringLiteral("New &Event"), QStringLiteral("New Re&curring Event"),
                           QStringLiteral("New &Task"), QStringLiteral("&Day View"),
                           QStringLiteral("&Show TaskPad"), QStringLiteral("Customize Date &Navigator...")}));
    // The clock stands at 10:00: the event starts then, on the day clicked.
    EXPECT_EQ(eventStart, CDateTime(2026, 12, 29, 10, 0, 0));

    CDateTime due;
    rightClick(QStringLiteral("New &Task"), [&](QWidget *modal) {
        if (auto *editor = dynamic_cast<CEditTaskDlg *>(modal))
            due = editor->GetModel().GetTask().GetDueDate();
    });
    EXPECT_EQ(due.DatePart(), day);

    rightClick(QStringLiteral("&Day View"), {});
    EXPECT_EQ(Window()->CentralArea().ActiveViewKind(), 1);
    EXPECT_EQ(Active()->GetViewCtrl()->GetDayDate(0).DatePart(), day);

    // Off the days (the month's title) the navigator's own menu opens.
    const QPoint title(navigator->width() / 2, CDateNavigatorWnd::kFrame + 4);
    QStringList general;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *a : menu->actions())
                if (!a->isSeparator())
                    general << a->text();
            menu->close();
        }
    });
    timer.start();
    QContextMenuEvent event(QContextMenuEvent::Mouse, title, navigator->mapToGlobal(title));
    QApplication::sendEvent(navigator, &event);
    timer.stop();
    EXPECT_EQ(general,
              (QStringList{QStringLiteral("&Show TaskPad"), QStringLiteral("Customize Date &Navigator...")}));
}

} // namespace
