// The menus of the task lists' empty rows on the real main window, opened by a right click
// below the last row: the TaskPad's New Task and the Tasks view's Customize View are enabled on
// a writable calendar and open what they name.
#include "MainWndFixture.h"

#include "containers/tasks/TaskContainer.h"
#include "containers/tasks/TaskListWnd.h"
#include "containers/tasks/TaskPad.h"
#include "shell/mainwnd/ShellCommands.h"
#include "toolkit/commands/CommandRouter.h"
#include "toolkit/commands/CommandTable.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>

namespace {

class TaskListMenuTest : public MainWndFixture
{
  protected:
    // Right-clicks the window below its rows and chooses the entry; the entry's enabled state
    // as the menu showed it, and whether a dialog came up (it is cancelled).
    struct Outcome
    {
        bool found = false;
        bool enabled = false;
        bool dialog = false;
    };
    static Outcome ChooseBelowRows(QWidget *window, const QString &text)
    {
        Outcome outcome;
        bool done = false;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                outcome.dialog = true;
                dialog->reject();
                return;
            }
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu || done)
                return;
            done = true;
            for (QAction *a : menu->actions()) {
                if (a->text() != text)
                    continue;
                outcome.found = true;
                outcome.enabled = a->isEnabled();
                if (a->isEnabled()) {
                    menu->setActiveAction(a);
                    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                    QApplication::sendEvent(menu, &enter);
                    return;
                }
            }
            menu->close();
        });
        timer.start();
        const QPoint local(10, window->height() - 4);
        QContextMenuEvent event(QContextMenuEvent::Mouse, local, window->mapToGlobal(local));
        QApplication::sendEvent(window, &event);
        QApplication::processEvents();
        timer.stop();
        return outcome;
    }
};

TEST_F(TaskListMenuTest, TaskPadNewTaskOpensTheTaskEditor)
{
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
    Active()->GoToDate(1, m_today);
    for (const int pane : {ShellCmd::NavigatorBar, ShellCmd::TaskPad}) {
        CCommandTable::Instance().Router().UpdateBars();
        if (!Window()->CommandState(pane).checked) {
            ASSERT_TRUE(Window()->RunCommand(pane));
        }
    }
    QApplication::processEvents();
    CTaskListWnd *pad = Area()->TaskPad()->Window();
    ASSERT_TRUE(pad && pad->isVisible());
    const Outcome outcome = ChooseBelowRows(pad, QStringLiteral("&New Task"));
    ASSERT_TRUE(outcome.found);
    EXPECT_TRUE(outcome.enabled);
    EXPECT_TRUE(outcome.dialog) << "no task editor";
}

TEST_F(TaskListMenuTest, TasksViewCustomizeViewOpensItsDialog)
{
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewTasks));
    QApplication::processEvents();
    auto *tasks = dynamic_cast<CTaskContainer *>(Active());
    ASSERT_NE(tasks, nullptr);
    CTaskListWnd *list = tasks->ListWindow();
    ASSERT_TRUE(list && list->isVisible());
    const Outcome outcome = ChooseBelowRows(list, QStringLiteral("Customize &View..."));
    ASSERT_TRUE(outcome.found);
    EXPECT_TRUE(outcome.enabled);
    EXPECT_TRUE(outcome.dialog) << "no customisation dialog";
}

} // namespace
