// Each view and the TaskPad customised as a person does it: Customize View (or Customize TaskPad)
// from the real main window, a box changed in its dialog, OK; the view shows the change at once,
// and after the program is closed and the file opened again the view still shows it.
#include "MainWndFixture.h"

#include "containers/tasks/TaskListWnd.h"
#include "containers/tasks/TaskPad.h"
#include "shell/mainwnd/ShellCommands.h"
#include "toolkit/commands/CommandRouter.h"
#include "toolkit/commands/CommandTable.h"
#include "views/base/CalendarViewCtrl.h"
#include "views/year/YearGridCtrl.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace {

class CustomizeScenarioTest : public MainWndFixture
{
  protected:
    // Runs the command; in the dialog it opens, sets the box named `text` to `on` and presses OK.
    // The dialog's title, or empty when no dialog with such a box came.
    static QString CustomizeWith(const std::function<void()> &open, const QString &text, bool on,
                                 bool *wasEnabled = nullptr, bool *wasChecked = nullptr)
    {
        QString title;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            timer.stop();
            for (QCheckBox *box : dialog->findChildren<QCheckBox *>()) {
                if (box->text() != text || !box->isVisibleTo(dialog))
                    continue;
                title = dialog->windowTitle();
                if (wasEnabled)
                    *wasEnabled = box->isEnabled();
                if (wasChecked)
                    *wasChecked = box->isChecked();
                if (box->isEnabled())
                    box->setChecked(on);
            }
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            if (!title.isEmpty() && buttons)
                buttons->button(QDialogButtonBox::Ok)->click();
            if (dialog->isVisible())
                dialog->reject();
        });
        timer.start();
        open();
        timer.stop();
        return title;
    }
    void ShowTaskPad()
    {
        for (const int pane : {ShellCmd::NavigatorBar, ShellCmd::TaskPad}) {
            CCommandTable::Instance().Router().UpdateBars();
            const CCmdUI state = Window()->CommandState(pane);
            ASSERT_TRUE(state.enabled) << pane;
            if (!state.checked) {
                ASSERT_TRUE(Window()->RunCommand(pane));
            }
        }
        QApplication::processEvents();
    }
    // Closes the program's window and the file, opens the file again and shows the window.
    void Reopen()
    {
        delete Window();
        m_frame.reset();
        m_doc.CloseCalendarFile();
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, false), S_OK);
        OpenWindow();
    }
};

struct ViewCase
{
    int command;
    const char *title;
    const char *box;
    bool on;
    // What the view shows of the box.
    std::function<int(CCalendarViewCtrl &)> shown;
};

TEST_F(CustomizeScenarioTest, EachViewShowsItsCustomisationAndKeepsItAfterReopening)
{
    auto categories = [](CCalendarViewCtrl &v) { return v.m_showCategories; };
    auto typeColours = [](CCalendarViewCtrl &v) { return v.m_optionC; };
    auto weekNumbers = [](CCalendarViewCtrl &v) {
        auto *year = dynamic_cast<CYearGridCtrl *>(&v);
        return year ? year->m_showWeekNumbers : -1;
    };
    const std::vector<ViewCase> cases = {
        {ShellCmd::ViewDay, "Customize Day View", "Show categories", true, categories},
        {ShellCmd::ViewWeek, "Customize Week View", "Show categories", true, categories},
        {ShellCmd::ViewMonth, "Customize Month View", "Show categories", true, categories},
        {ShellCmd::ViewYear, "Customize Year View", "Show week &numbers", false, weekNumbers},
        {ShellCmd::ViewEventList, "Customize Event List View", "Use item type colo&rs", false, typeColours},
        {ShellCmd::ViewTasks, "Customize Task View", "Use item type colo&rs", false, typeColours},
    };
    OpenWindow();
    for (const ViewCase &c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(Window()->RunCommand(c.command));
        CCalendarViewCtrl *view = Active()->GetViewCtrl();
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(c.shown(*view), c.on ? 0 : 1) << "the default before";
        const QString title =
            CustomizeWith([&] { Window()->RunCommand(ShellCmd::CustomizeView); }, QString::fromLatin1(c.box), c.on);
        EXPECT_TRUE(title.startsWith(QLatin1String(c.title).left(10))) << title.toStdString();
        EXPECT_EQ(c.shown(*Active()->GetViewCtrl()), c.on ? 1 : 0) << "seen at once";
    }

    // The TaskPad beside the Week view, through its own command.
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    ShowTaskPad();
    ASSERT_NE(Area()->TaskPad(), nullptr);
    ASSERT_EQ(Area()->TaskPad()->Ctrl().m_optionC, 1);
    EXPECT_EQ(CustomizeWith([&] { Window()->RunCommand(CTaskPad::CmdCustomize); },
                            QStringLiteral("Use item type colo&rs"), false),
              QStringLiteral("Customize TaskPad View"));
    EXPECT_EQ(Area()->TaskPad()->Ctrl().m_optionC, 0) << "seen at once";

    Reopen();
    for (const ViewCase &c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(Window()->RunCommand(c.command));
        EXPECT_EQ(c.shown(*Active()->GetViewCtrl()), c.on ? 1 : 0) << "kept";
    }
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    ShowTaskPad();
    EXPECT_EQ(Area()->TaskPad()->Ctrl().m_optionC, 0) << "kept";
}

// The Week dialog's "Start week from Monday" follows the program's first day of the week, also
// when Options has never written it: with a Monday-first week the box is checked and fixed, and
// its OK stores nothing for it.
TEST_F(CustomizeScenarioTest, StartWeekFromMondayFollowsTheProgramsFirstDay)
{
    ASSERT_EQ(GetFirstDayOfWeek(), 0);
    ASSERT_EQ(GetProfileInt(QStringLiteral("Common"), QStringLiteral("FDOW"), -1), -1);
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    bool enabled = true, checked = false;
    const QString title = CustomizeWith([&] { Window()->RunCommand(ShellCmd::CustomizeView); },
                                        QStringLiteral("Start &week from Monday"), false, &enabled, &checked);
    ASSERT_FALSE(title.isEmpty());
    EXPECT_TRUE(checked);
    EXPECT_FALSE(enabled);
    // The greyed box is no choice of the person's: nothing is stored for it.
    EXPECT_EQ(GetProfileInt(QStringLiteral("Week"), QStringLiteral("WE"), -1), -1);

    // With a Sunday-first week the box is the user's to set.
    SetFirstDayOfWeek(6);
    WriteProfileInt(QStringLiteral("Week"), QStringLiteral("WE"), 0);
    CustomizeWith([&] { Window()->RunCommand(ShellCmd::CustomizeView); }, QStringLiteral("Start &week from Monday"),
                  true, &enabled, &checked);
    EXPECT_FALSE(checked);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(GetProfileInt(QStringLiteral("Week"), QStringLiteral("WE"), 0), 1);
}

} // namespace
