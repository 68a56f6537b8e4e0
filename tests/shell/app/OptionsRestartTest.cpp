// What a person sets in Tools > Options holds at the next start of the program: the start-up
// view and whether the window shows, the week rules and the working hours, the toolbar's icon
// size and closing the window ending the program.
#include "AppStartFixture.h"

#include "core/dates/WeekRules.h"
#include "shell/mainwnd/CentralArea.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/options/OptionsAdvancedModel.h"
#include "shell/options/OptionsAdvancedPage.h"
#include "shell/options/OptionsColorsPage.h"
#include "shell/options/OptionsDlg.h"
#include "shell/options/OptionsGeneralPage.h"
#include "toolkit/controls/TimeComboBox.h"
#include "toolkit/controls/TreeOptionsCtrl.h"
#include "toolkit/sheets/PropertySheetBase.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QToolBar>

namespace {

// Types into a time field as a person does.
void TypeTime(CTimeComboBox *field, const QString &text)
{
    // Selecting the whole text first makes the typed characters replace the field's time rather
    // than add to it.
    field->lineEdit()->selectAll();
    for (QChar c : text) {
        // Each character goes as a key press with key code 0 and the character as its text, which
        // the line edit inserts.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field->lineEdit(), &press);
    }
}

// Returns the first descendant of the given type, searched recursively by findChildren, that the
// predicate accepts, or nullptr when none does.
template <class Widget> Widget *ChildWith(QWidget *parent, const std::function<bool(Widget *)> &is)
{
    for (Widget *child : parent->findChildren<Widget *>())
        if (is(child))
            return child;
    return nullptr;
}

class OptionsRestartTest : public AppStartFixture
{
  protected:
    void SetUp() override
    {
        AppStartFixture::SetUp();
        // The probe answers true for the whole test; TearDown puts back an empty function, so no
        // other test inherits it.
        CMainFrame::SetTrayHostProbe([] { return true; });
        m_path = m_dir.filePath(QStringLiteral("calendar.qv0"));
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(m_path, QStringLiteral("Personal"), QString()),
                  S_OK);
        // Naming the calendar as the last file of the previous run lets each Start({}) with no
        // arguments open it.
        WriteProfileString(QStringLiteral("Common"), QStringLiteral("L0"), m_path);
        WriteProfileInt(QStringLiteral("Common"), QStringLiteral("HMW"), 0);
    }
    void TearDown() override
    {
        // The fixture's own teardown runs first, then the calendar rules are applied again from
        // the program settings, so the first day and week rule changed here do not stay set for
        // the tests after it.
        AppStartFixture::TearDown();
        CMainFrame::SetTrayHostProbe({});
        ApplyCalendarRules(ProgramSettings());
    }
    QString m_path;
};

TEST_F(OptionsRestartTest, WhatIsSetHoldsAtTheNextStart)
{
    Start({});
    ASSERT_NE(Window(), nullptr);
    bool set = false;
    // RunCommand(Options) blocks in the dialog's modal loop, so this zero-delay timer fires inside
    // it; `set` shows afterwards that the lambda reached its end.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<COptionsDlg *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        COptionsGeneralPage &general = *dialog->GeneralPage();
        general.FirstDayCombo()->setCurrentIndex(6); // Sunday
        general.WeekRuleCombo()->setCurrentIndex(1); // first 4-day week
        TypeTime(general.StartTime(), QStringLiteral("07:00"));
        TypeTime(general.EndTime(), QStringLiteral("16:30"));
        // The start-up view box has no accessor and is told apart by its eight entries and its
        // first text.
        QComboBox *view = ChildWith<QComboBox>(&general, [](QComboBox *c) {
            return c->count() == 8 && c->itemText(0) == QLatin1String("Last opened view");
        });
        QCheckBox *showWindow = ChildWith<QCheckBox>(&general, [](QCheckBox *c) {
            return c->text() == QLatin1String("S&how main window on startup");
        });
        ASSERT_NE(view, nullptr);
        ASSERT_NE(showWindow, nullptr);
        view->setCurrentIndex(4); // Month view
        // The defaults are asserted first so each click surely turns its option off, not on.
        ASSERT_TRUE(showWindow->isChecked());
        showWindow->click();
        // Page 2 holds the colors page and page 4 the advanced page.
        ASSERT_TRUE(dialog->Sheet()->SetActivePage(2));
        QCheckBox *large = ChildWith<QCheckBox>(dialog->ColorsPage(), [](QCheckBox *c) {
            return c->text() == QLatin1String("&Large toolbar icons");
        });
        ASSERT_NE(large, nullptr);
        ASSERT_TRUE(large->isChecked());
        large->click();
        ASSERT_TRUE(dialog->Sheet()->SetActivePage(4));
        COptionsAdvancedPage &advanced = *dialog->AdvancedPage();
        advanced.Tree()->Activate(advanced.Item(3)); // exit the program on window close
        dialog->accept();
        set = true;
    });
    ASSERT_TRUE(m_app->Frame().RunCommand(ShellCmd::Options));
    ASSERT_TRUE(set);

    // Exit, and start again.
    m_app->Frame().Close();
    Stop();
    Start({});
    EXPECT_TRUE(m_app->Document().IsOpen());
    EXPECT_EQ(Window(), nullptr) << "the window shows at start";
    // Index 6 chosen above comes back as the first day, and rule index 1 as the week rule.
    EXPECT_EQ(GetFirstDayOfWeek(), 6);
    EXPECT_EQ(GetWeekOfYearRule(), 1);
    EXPECT_EQ(ProgramSettings().workStart, AppSettings::PackTime(7, 0));
    EXPECT_EQ(ProgramSettings().workEnd, AppSettings::PackTime(16, 30));
    // The window does not show at this start, so it is restored before the view and toolbar can be
    // checked.
    m_app->Frame().Restore();
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Window()->CentralArea().ActiveViewKind(), 4);
    QToolBar *bar = Window()->findChild<QToolBar *>(QStringLiteral("toolBar"));
    ASSERT_NE(bar, nullptr);
    // 16 by 16 icons show the large toolbar icons turned off.
    EXPECT_EQ(bar->iconSize(), QSize(16, 16));
    // Closing the window ends the program.
    Window()->close();
    // Several passes let the queued close handling run before the program's state is checked.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_TRUE(m_app->Frame().IsClosing());
    EXPECT_FALSE(m_app->Document().IsOpen());
}

} // namespace
