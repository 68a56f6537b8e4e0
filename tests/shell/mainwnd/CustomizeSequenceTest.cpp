// The Customize dialogs of every view, of the TaskPad and of the Date Navigator, walked as a
// person walks them from the real main window over a data file: each control set in turn moves
// only what it governs; OK and the dialog again show what was set; Cancel keeps what was there.
// The font and colour dialogs of the desktop are scripted.
#include "MainWndFixture.h"

#include "common/DialogWalk.h"
#include "containers/customize/CustomizeParts.h"
#include "containers/customize/FontChoice.h"
#include "containers/customize/FontSampleRow.h"
#include "containers/tasks/TaskListWnd.h"
#include "containers/tasks/TaskPad.h"
#include "shell/mainwnd/ShellCommands.h"
#include "toolkit/commands/CommandRouter.h"
#include "toolkit/commands/CommandTable.h"
#include "toolkit/navigator/DateNavigatorWnd.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

using namespace DialogWalk;

// The controls that a control governs: they may move when it is set.
const std::map<QString, QStringList> kGoverns = {
    {QStringLiteral("Include tasks with due date"), {QStringLiteral("Include completed tasks")}},
    {QStringLiteral("Show start time"), {QStringLiteral("Show end time")}},
    {QStringLiteral("Text mode:"), {QStringLiteral("Show notes")}},
    {QStringLiteral("Default color for days with events:"),
     {QStringLiteral("Take into account filters"), QStringLiteral("Use item type colors"),
      QStringLiteral("CColorButton")}},
};

class CustomizeSequenceTest : public MainWndFixture
{
  protected:
    void SetUp() override
    {
        MainWndFixture::SetUp();
        if (HasFatalFailure())
            return;
        CFontSampleRow::SetChooser([this](CFontChoice &font, QWidget *) {
            font.Set(m_round ? QStringLiteral("DejaVu Serif") : QStringLiteral("DejaVu Sans Mono"),
                     9 + m_round, m_round == 0, m_round != 0);
            return true;
        });
        CCustomizeParts::SetColorChooser(
            [this](COLORREF, CCustomColors::Colors *custom) -> std::optional<COLORREF> {
                if (custom)
                    (*custom)[5] = 0x00A0B0C0 + m_round;
                return m_round ? 0x00123456 : 0x00654321;
            });
        OpenWindow();
    }
    void TearDown() override
    {
        CFontSampleRow::SetChooser({});
        CCustomizeParts::SetColorChooser({});
        MainWndFixture::TearDown();
    }
    void ShowTaskPad()
    {
        for (const int pane : {ShellCmd::NavigatorBar, ShellCmd::TaskPad}) {
            CCommandTable::Instance().Router().UpdateBars();
            const CCmdUI state = Window()->CommandState(pane);
            ASSERT_TRUE(state.enabled) << pane;
            if (!state.checked)
                ASSERT_TRUE(Window()->RunCommand(pane));
        }
        QApplication::processEvents();
    }
    // Runs the command; `act` on the dialog it opens, which is then closed with OK when `ok`,
    // else cancelled. What the dialog showed when `act` was done; empty when none came.
    Shown Open(int command, const std::function<void(QDialog &)> &act, bool ok, QString *title = nullptr)
    {
        Shown shown;
        WithDialog<QDialog>([&] { Window()->RunCommand(command); },
                            [&](QDialog &dialog) {
                                if (title)
                                    *title = dialog.windowTitle();
                                if (act)
                                    act(dialog);
                                shown = Read(dialog);
                                auto *buttons = dialog.findChild<QDialogButtonBox *>();
                                if (ok && buttons)
                                    buttons->button(QDialogButtonBox::Ok)->click();
                                else
                                    dialog.reject();
                            });
        return shown;
    }
    // Every box and choice set once, in order, then the font and the colour buttons.
    void WalkEveryControl(QDialog &dialog)
    {
        std::vector<Step> steps;
        for (const Control &c : Controls(dialog)) {
            if (c.value.endsWith(QStringLiteral(" (grey)")) && !kGoverns.count(c.name))
                continue;
            if (qobject_cast<QLabel *>(c.widget) || qobject_cast<QListWidget *>(c.widget))
                continue;
            Step step{c.name, nullptr, {}};
            if (auto it = kGoverns.find(c.name); it != kGoverns.end())
                step.mayMove = it->second;
            if (qobject_cast<CColorButton *>(c.widget))
                step.act = [](QWidget *w) { static_cast<QPushButton *>(w)->click(); };
            else if (qobject_cast<CColorComboBox *>(c.widget))
                // The next entry may be "Custom...", which asks the desktop's colour dialog.
                step.act = [this](QWidget *w) {
                    WithModal<QColorDialog>([w] { ChooseNext(static_cast<QComboBox *>(w)); },
                                            [this](QColorDialog &colours) {
                                                colours.setCurrentColor(m_round ? QColor(0x40, 0x80, 0xC0)
                                                                                : QColor(0xC0, 0x80, 0x40));
                                                colours.accept();
                                            });
                };
            steps.push_back(step);
        }
        QStringList faults = Walk(dialog, steps);
        for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
            if (!Plain(button->text()).startsWith(QStringLiteral("Font")) || !button->isEnabled())
                continue;
            const Shown before = Read(dialog);
            button->click();
            for (const QString &line : Differences(before, Read(dialog)))
                if (!line.startsWith(QStringLiteral("fontSample")))
                    faults << QStringLiteral("after the font: ") + line;
        }
        EXPECT_TRUE(faults.isEmpty()) << dialog.windowTitle().toStdString() << "\n"
                                      << faults.join(QLatin1Char('\n')).toStdString();
    }
    // Set, OK, again; set again, Cancel, again: the dialog shows what the OK kept.
    void RoundTrip(int command, const QString &expectedTitle)
    {
        SCOPED_TRACE(expectedTitle.toStdString());
        QString title;
        m_round = 0;
        const Shown set = Open(
            command, [this](QDialog &d) { WalkEveryControl(d); }, true, &title);
        ASSERT_FALSE(set.isEmpty()) << "no dialog";
        EXPECT_EQ(title, expectedTitle);
        const Shown again = Open(command, nullptr, false);
        EXPECT_TRUE(Differences(set, again).isEmpty())
            << Differences(set, again).join(QLatin1Char('\n')).toStdString();
        m_round = 1;
        Open(
            command, [this](QDialog &d) { WalkEveryControl(d); }, false);
        const Shown afterCancel = Open(command, nullptr, false);
        EXPECT_TRUE(Differences(set, afterCancel).isEmpty())
            << Differences(set, afterCancel).join(QLatin1Char('\n')).toStdString();
    }

    int m_round = 0;
};

TEST_F(CustomizeSequenceTest, EveryViewsDialogKeepsWhatWasSetAndCancelKeepsNothing)
{
    const std::pair<int, const char *> views[] = {
        {ShellCmd::ViewDay, "Customize Day View"},    {ShellCmd::ViewMultiDay, "Customize Multi-day View"},
        {ShellCmd::ViewWeek, "Customize Week View"},  {ShellCmd::ViewMonth, "Customize Month View"},
        {ShellCmd::ViewYear, "Customize Year View"},  {ShellCmd::ViewEventList, "Customize Event List View"},
        {ShellCmd::ViewTasks, "Customize Task View"},
    };
    for (const auto &[view, title] : views) {
        ASSERT_TRUE(Window()->RunCommand(view));
        RoundTrip(ShellCmd::CustomizeView, QString::fromLatin1(title));
    }
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    ShowTaskPad();
    RoundTrip(CTaskPad::CmdCustomize, QStringLiteral("Customize TaskPad View"));
    RoundTrip(CDateNavigatorWnd::kCmdCustomize, QStringLiteral("Customize Date Navigator"));
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
}

} // namespace
