// The calendar views after a person changes the week in the Options or customises a view: the
// work days, the first day of the week and "Start week from Monday" reach the grids already open,
// whichever of them was chosen first.
#include "MainWndFixture.h"

#include "containers/customize/CustomizeCalendarViewDlg.h"
#include "core/dates/DateFormats.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/options/OptionsCommand.h"
#include "shell/options/OptionsDlg.h"
#include "shell/options/OptionsGeneralPage.h"
#include "toolkit/navigator/DateNavigatorWnd.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>

namespace {

// The dialog's OK button, as a person finds it.
QAbstractButton *OkButton(QDialog &dialog)
{
    for (QDialogButtonBox *box : dialog.findChildren<QDialogButtonBox *>())
        if (QAbstractButton *ok = box->button(QDialogButtonBox::Ok))
            return ok;
    for (QPushButton *button : dialog.findChildren<QPushButton *>())
        if (button->text().remove(QLatin1Char('&')) == QLatin1String("OK"))
            return button;
    return nullptr;
}

void PressOk(QDialog &dialog)
{
    QAbstractButton *ok = OkButton(dialog);
    ASSERT_NE(ok, nullptr);
    ASSERT_TRUE(ok->isEnabled());
    ok->click();
}

class WeekSettingsViewsTest : public MainWndFixture
{
  protected:
    // Tools, Options (as the program runs it), General: the first day of the week (0 Monday .. 6 Sunday, -1
    // as it is) and the work days (bit 0 Sunday .. bit 6 Saturday, -1 as they are), then OK.
    void ChangeWeek(int firstDay, int workDays)
    {
        ASSERT_TRUE(WithDialog<COptionsDlg>(
            [&] { RunOptionsCommand(m_doc, *m_frame); },
            [&](COptionsDlg &options) {
                COptionsGeneralPage &page = *options.GeneralPage();
                if (firstDay >= 0)
                    page.FirstDayCombo()->setCurrentIndex(firstDay);
                // The boxes stand in the order of the week, each
                // under its day's name.
                for (QCheckBox *box : page.DayBoxes())
                    for (int day = 0; day < 7 && workDays >= 0; ++day)
                        if (box->text() == QLocale().dayName(day == 0 ? 7 : day, QLocale::ShortFormat))
                            box->setChecked((workDays >> day) & 1);
                PressOk(options);
            }));
        QApplication::processEvents();
    }
    // The dates of the active view's first week row, as its columns show them.
    QString FirstRowDays() const
    {
        CCalendarViewCtrl *view = Active()->GetViewCtrl();
        QStringList days;
        for (int column = 0; column < view->GetDayCount(); ++column) {
            const CDateTime day = view->GetDayDate(column);
            if (column > 0 && !(view->GetDayDate(column - 1) < day))
                break;
            if (column > 0 && (day - view->GetDayDate(0)).GetTotalDays() >= 7)
                break;
            days << FormatDateTime(day, QStringLiteral("%a %#d"));
        }
        return days.join(QLatin1Char(' '));
    }
};

// The Month view showing work days only keeps showing the work days, in the order of the week,
// after the work days and then the first day of the week are changed in the Options.
TEST_F(WeekSettingsViewsTest, MonthWorkDayColumnsFollowTheOptions)
{
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewMonth));
    ASSERT_TRUE(Window()->RunCommand(34863)); // Show Work Days Only
    Active()->GoToDate(1, CDateTime(2026, 12, 9));
    EXPECT_EQ(FirstRowDays().toStdString(), "Mon 30 Tue 1 Wed 2 Thu 3 Fri 4");

    const struct
    {
        const char *name;
        int firstDay;
        int workDays;
        const char *days;
    } steps[] = {
        {"Tuesday to Saturday", -1, 0x7C, "Tue 1 Wed 2 Thu 3 Fri 4 Sat 5"},
        {"weeks from Sunday", 6, -1, "Tue 1 Wed 2 Thu 3 Fri 4 Sat 5"},
        {"weeks from Wednesday", 2, -1, "Wed 25 Thu 26 Fri 27 Sat 28 Tue 1"},
        {"Sunday to Thursday", 6, 0x1F, "Sun 29 Mon 30 Tue 1 Wed 2 Thu 3"},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        ChangeWeek(step.firstDay, step.workDays);
        ASSERT_EQ(Window()->CentralArea().ActiveViewKind(), 4);
        EXPECT_EQ(FirstRowDays().toStdString(), step.days);
        // Every shown day is a work day, and every work day of the month is shown.
        CCalendarViewCtrl *view = Active()->GetViewCtrl();
        int shownInMonth = 0;
        for (int cell = 0; cell < view->GetDayCount(); ++cell) {
            const CDateTime day = view->GetDayDate(cell);
            EXPECT_TRUE(IsWorkDate(day)) << FormatDateTime(day, QStringLiteral("%a %#d %b")).toStdString();
            shownInMonth += day.GetMonth() == 12;
        }
        int workDaysInMonth = 0;
        for (int d = 1; d <= 31; ++d)
            workDaysInMonth += IsWorkDate(CDateTime(2026, 12, d));
        EXPECT_EQ(shownInMonth, workDaysInMonth);
    }
}

// With weeks from Monday the Week view's "Start week from Monday" stands ticked and greyed: an
// OK of its Customize box does not make it the person's choice, so weeks from Sunday chosen later
// start the Week view on Sunday, as they start the Date Navigator and the Month view. A box the
// person ticked keeps the view on Monday.
TEST_F(WeekSettingsViewsTest, WeeksFromMondayShownInTheCustomizeBoxAreNotStoredAsAChoice)
{
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    const CDateTime wednesday(2026, 12, 9);
    for (const bool ticked : {false, true}) {
        SCOPED_TRACE(ticked ? "ticked by the person" : "left as it stood");
        ChangeWeek(0, -1);
        Active()->GoToDate(1, wednesday);
        ASSERT_TRUE(
            WithDialog<CCustomizeCalendarViewDlg>([&] { Window()->RunCommand(ShellCmd::CustomizeView); },
                                                  [&](CCustomizeCalendarViewDlg &dialog) {
                                                      QCheckBox *monday = dialog.Box("WE");
                                                      ASSERT_NE(monday, nullptr);
                                                      EXPECT_TRUE(monday->isChecked());
                                                      EXPECT_FALSE(monday->isEnabled());
                                                      PressOk(dialog);
                                                  }));
        ChangeWeek(6, -1);
        Active()->GoToDate(1, wednesday);
        if (ticked) {
            ASSERT_TRUE(
                WithDialog<CCustomizeCalendarViewDlg>([&] { Window()->RunCommand(ShellCmd::CustomizeView); },
                                                      [&](CCustomizeCalendarViewDlg &dialog) {
                                                          QCheckBox *monday = dialog.Box("WE");
                                                          ASSERT_NE(monday, nullptr);
                                                          EXPECT_FALSE(monday->isChecked());
                                                          ASSERT_TRUE(monday->isEnabled());
                                                          monday->click();
                                                          PressOk(dialog);
                                                      }));
            Active()->GoToDate(1, wednesday);
        }
        const CDateTime first = Active()->GetFirstShownDate();
        EXPECT_EQ(FormatDateTime(first, QStringLiteral("%a %#d")).toStdString(), ticked ? "Mon 7" : "Sun 6");
        EXPECT_EQ(FirstRowDays().left(3).toStdString(), ticked ? "Mon" : "Sun");
        WriteProfileInt(QStringLiteral("Week"), QStringLiteral("WE"), 0);
    }
}

} // namespace
