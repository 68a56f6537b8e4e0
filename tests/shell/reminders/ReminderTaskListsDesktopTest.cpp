// The lists of tasks follow what a task's reminder window does, at once, as a person sees them:
// after Convert, Delete, Accept (the task completed) and Open with a changed subject, the
// TaskPad beside the Day view and beside the Month view and the Tasks view show on the screen
// what they hold, and hold what a reload of them gives. A row left on the screen for a task that
// went would, double-clicked, open the task that took its place.
#include "shell/app/DesktopProgramFixture.h"

#include "containers/base/ViewContainer.h"
#include "containers/tasks/TaskListWnd.h"
#include "containers/tasks/TaskPad.h"
#include "core/items/ItemTestUtil.h"
#include "shell/mainwnd/MainBaseArea.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/reminders/ReminderCaption.h"
#include "toolkit/controls/FlatButton.h"
#include "views/base/CalendarViewCtrl.h"

namespace {

class ReminderTaskListsDesktopTest : public DesktopProgramFixture
{
  protected:
    CMainBaseArea *Area() const { return dynamic_cast<CMainBaseArea *>(&Window()->CentralArea()); }
    CViewContainer *Active() const { return Area()->ActiveContainer(); }
    // The list of tasks the view shows: the TaskPad beside it, or the Tasks view's own.
    CCalendarViewCtrl *List(int view) const
    {
        return view == ShellCmd::ViewTasks ? Active()->GetViewCtrl() : &Area()->TaskPad()->Ctrl();
    }
    QWidget *ListWindow(int view) const
    {
        return view == ShellCmd::ViewTasks ? dynamic_cast<QWidget *>(List(view)->GetHost())
                                           : static_cast<QWidget *>(Area()->TaskPad()->Window());
    }
    static QStringList Rows(CCalendarViewCtrl &list)
    {
        QStringList rows;
        for (int i = 0; i < list.GetEntryCount(); ++i)
            rows << list.GetEntry(i)->GetSubject();
        return rows;
    }
    // Shows the view on 12 March 2024 with its items as the file has them.
    void ShowView(int command)
    {
        ASSERT_TRUE(Window()->RunCommand(command));
        Active()->GoToDate(1, At(2024, 3, 12));
        Window()->RefreshViews(true, true);
        DesktopPerson::Settle(200);
        // The TaskPad beside a view that leaves it out, shown as a person shows it.
        if (command != ShellCmd::ViewTasks && !Area()->TaskPad()->IsShown()) {
            DesktopPerson::Activate(Window());
            DesktopPerson::Key(QStringLiteral("F4"));
            ASSERT_TRUE(WaitUntil([&] { return Area()->TaskPad()->IsShown(); }));
        }
    }
    // Three tasks due on 12 March, the middle one's reminder due now: its window comes up.
    CReminderDlg *TasksWithAReminder(const QString &name)
    {
        SetClock(At(2024, 3, 12, 8, 0));
        AddTask(name + QStringLiteral(" 1"), At(2024, 3, 12));
        AddTask(name + QStringLiteral(" 2"), At(2024, 3, 12), At(2024, 3, 12, 8, 45));
        AddTask(name + QStringLiteral(" 3"), At(2024, 3, 12));
        // Stored behind the program's back: the lists load them as at a start.
        Window()->RefreshViews(true, true);
        Area()->TaskPad()->Refresh(true);
        DesktopPerson::Settle(100);
        SetClock(At(2024, 3, 12, 8, 50));
        Due();
        // A task renamed in an earlier round keeps its reminder, which comes up again: answered,
        // it leaves the lists in sight.
        for (int i = Frame().Reminders().Count() - 1; i >= 0; --i)
            if (QPointer<CReminderDlg> left = Frame().Reminders().WindowAt(i);
                left && left->isVisible() && left->Content().subject != name + QStringLiteral(" 2")) {
                DesktopPerson::Activate(left);
                DesktopPerson::Click(left->AcceptButton());
                EXPECT_TRUE(Gone(left, 10000));
            }
        return Reminder(name + QStringLiteral(" 2"));
    }
};

TEST_F(ReminderTaskListsDesktopTest, TheTaskListsFollowEachAnswerAtOnce)
{
    struct Way
    {
        const char *name;
        std::function<void(CReminderDlg *)> give;
    };
    const Way ways[] = {
        {"Convert",
         [this](CReminderDlg *w) {
             Answer([w] { CaptionCommand(w, ReminderCmd::Convert); },
                    {{QStringLiteral("convert this task"), {}, {}, QStringLiteral("Yes")},
                     {QStringLiteral("CEditEventDlg"), {}, {}, QStringLiteral("OK")}});
         }},
        {"Delete", [](CReminderDlg *w) { DesktopPerson::Click(w->DeleteButton()); }},
        {"Accept", [](CReminderDlg *w) { DesktopPerson::Click(w->AcceptButton()); }},
        {"Open, renamed",
         [this](CReminderDlg *w) {
             Step edit{QStringLiteral("CEditTaskDlg"), {}, {}, QStringLiteral("OK")};
             edit.meanwhile = [](QWidget &) {
                 DesktopPerson::Keys({QStringLiteral("ctrl+a")});
                 DesktopPerson::Type(QStringLiteral("Zz renamed"));
             };
             Answer([w] { DesktopPerson::Click(w->OpenButton()); }, {edit});
         }},
    };
    // Every answer beside the Day view; a removal and a change in the other lists, whose
    // containers follow them by the same paths.
    enum
    {
        Convert,
        Delete,
        Accept,
        Open
    };
    const std::pair<int, std::vector<int>> places[] = {{ShellCmd::ViewDay, {Convert, Delete, Accept, Open}},
                                                       {ShellCmd::ViewMonth, {Delete, Open}},
                                                       {ShellCmd::ViewTasks, {Convert, Accept}}};
    StartProgram(true);
    for (const auto &[view, answers] : places) {
        ShowView(view);
        for (const int answer : answers) {
            const Way &way = ways[answer];
            const QString name = QStringLiteral("%1 in view %2").arg(QString::fromLatin1(way.name)).arg(view);
            SCOPED_TRACE(name.toStdString());
            QPointer<CReminderDlg> window = TasksWithAReminder(name);
            ASSERT_TRUE(window);
            // Its row where the person sees it.
            ASSERT_GE(RowInSight(*List(view), ListWindow(view), name + QStringLiteral(" 2")).x(), 0);
            DesktopPerson::Activate(window);
            way.give(window);
            ASSERT_TRUE(Gone(window, 10000));
            // On the screen as the list draws what it holds now: no row of the task as it was.
            EXPECT_GT(DesktopPerson::SeenShare(ListWindow(view)), 0.99)
                << "rows on the screen that the list no longer holds";
            const QStringList shown = Rows(*List(view));
            Window()->RefreshViews(true, true);
            DesktopPerson::Settle(100);
            EXPECT_EQ(shown.join(QLatin1Char('|')).toStdString(),
                      Rows(*List(view)).join(QLatin1Char('|')).toStdString())
                << "the rows a reload gives";
        }
    }
}

} // namespace
