// The calendar views after a person changes the week in the Options or customises a view: the
// work days, the first day of the week and "Start week from Monday" reach the grids already open,
// whichever of them was chosen first.
#include "MainWndFixture.h"

#include "containers/customize/CustomizeCalendarViewDlg.h"
#include "core/dates/DateFormats.h"
#include "editing/base/EditorFields.h"
#include "editing/base/GoToDateDlg.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/options/OptionsCommand.h"
#include "shell/options/OptionsDlg.h"
#include "shell/options/OptionsGeneralPage.h"
#include "toolkit/navigator/DateNavigatorWnd.h"
#include "toolkit/navigator/NavigatorDay.h"
#include "toolkit/navigator/NavigatorMonth.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <set>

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
    // Whether the Date Navigator shows the day in one of its months.
    static bool NavigatorShows(const CDateTime &day)
    {
        CDateNavigatorWnd *navigator = CMainBasePointers::DateNavigator();
        return navigator && navigator->isVisible() && navigator->Engine().DateToCell(day) >= 0;
    }
    // The in-month days the Date Navigator highlights.
    static std::set<double> NavigatorHighlights()
    {
        std::set<double> days;
        CDateNavigatorWnd *navigator = CMainBasePointers::DateNavigator();
        if (!navigator || !navigator->isVisible())
            return days;
        const CDateNavigator &engine = navigator->Engine();
        for (int i = 0; i < engine.GetMonthCount() * CNavigatorMonth::kCells; ++i) {
            const CNavigatorDay *cell = engine.GetCell(i);
            if (cell && !(cell->flags & (CNavigatorDay::FlagOtherMonth | CNavigatorDay::FlagHidden)) &&
                (cell->flags & CNavigatorDay::FlagHighlighted))
                days.insert(engine.CellDate(i).DatePart().Value());
        }
        return days;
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

// Each calendar view under first days of the week, work weeks and "Start week from Monday" a
// person may choose, gone to by Go To Date and stepped by the caption's arrows across the turn of
// a year: the grid holds the period of the date (the week from its first day, the work days of
// that week, the weeks of the month), the caption names its first and last day and the Date
// Navigator highlights them.
TEST_F(WeekSettingsViewsTest, EveryViewShowsThePeriodOfItsWeekUnderEverySetting)
{
    const struct
    {
        const char *name;
        int firstDay;    // 0 Monday .. 6 Sunday
        int workDays;    // bit 0 Sunday .. bit 6 Saturday
        bool fromMonday; // the Week view's "Start week from Monday"
    } settings[] = {
        {"Monday first, Monday to Friday", 0, 0x3E, false},
        {"Sunday first, Monday to Friday, the Week view from Monday", 6, 0x3E, true},
        {"Wednesday first, Tuesday to Saturday", 2, 0x7C, false},
        {"Saturday first, Sunday to Thursday", 5, 0x1F, false},
    };
    const CDateTime day(2026, 12, 30); // a Wednesday
    const auto weekStart = [](const CDateTime &d, int first) {
        CDateTime start = d.DatePart();
        while ((start.GetDayOfWeek() + 5) % 7 != first) // 0 Monday .. 6 Sunday
            start = start - CDateSpan(1.0);
        return start;
    };
    const auto text = [](const CDateTime &d) {
        return FormatDateTime(d, QStringLiteral("%a %#d %b %Y")).toStdString();
    };
    OpenWindow();
    for (const auto &setting : settings) {
        ChangeWeek(setting.firstDay, setting.workDays);
        WriteProfileInt(QStringLiteral("Week"), QStringLiteral("WE"), setting.fromMonday ? 1 : 0);
        const struct
        {
            const char *name;
            int command;
        } views[] = {{"Day", ShellCmd::ViewDay},
                     {"Work Week", ShellCmd::ViewWorkWeek},
                     {"Week", ShellCmd::ViewWeek},
                     {"Month", ShellCmd::ViewMonth},
                     {"Year", ShellCmd::ViewYear}};
        for (const auto &view : views) {
            ASSERT_TRUE(Window()->RunCommand(view.command));
            ASSERT_TRUE(WithDialog<CGoToDateDlg>([&] { Window()->RunCommand(ShellCmd::GoToDate); },
                                                 [&](CGoToDateDlg &dialog) {
                                                     auto *field =
                                                         dialog.findChild<QWidget *>(QStringLiteral("date"));
                                                     ASSERT_NE(field, nullptr);
                                                     CEditorFields::SetDate(field, day);
                                                     PressOk(dialog);
                                                 }));
            for (const int step : {0, 1, -1, -1}) {
                if (step != 0)
                    ASSERT_TRUE(Window()->RunCommand(step > 0 ? ShellCmd::Next : ShellCmd::Previous));
                QApplication::processEvents();
                SCOPED_TRACE(QStringLiteral("%1, %2, step %3")
                                 .arg(QLatin1String(setting.name), QLatin1String(view.name))
                                 .arg(step)
                                 .toStdString());
                CViewContainer *c = Active();
                ASSERT_NE(c, nullptr);
                const CDateTime shownFirst = c->GetFirstShownDate().DatePart();
                const CDateTime shownEnd = c->GetLastShownDate().DatePart();
                // What the view should show around the date it shows now.
                const CDateTime focus = shownFirst + CDateSpan(3.0);
                CDateTime first, last;
                std::set<double> marked;
                switch (view.command) {
                case ShellCmd::ViewDay:
                    first = last = shownFirst;
                    break;
                case ShellCmd::ViewWorkWeek: {
                    const CDateTime start = weekStart(focus, setting.firstDay);
                    EXPECT_EQ(text(shownFirst), text(start)) << "the work week's first date is its week's";
                    first = start;
                    while (!IsWorkDate(first))
                        first = first + CDateSpan(1.0);
                    last = start + CDateSpan(6.0);
                    while (!IsWorkDate(last))
                        last = last - CDateSpan(1.0);
                    // The columns are the week's work days, in order.
                    CCalendarViewCtrl *banner =
                        c->GetFirstView()->GetViewKind() == 2 ? c->GetFirstView() : c->GetSecondView();
                    ASSERT_NE(banner, nullptr);
                    std::vector<std::string> columns, workDays;
                    for (int d = 0; d < 7; ++d)
                        if (IsWorkDate(start + CDateSpan(double(d))))
                            workDays.push_back(text(start + CDateSpan(double(d))));
                    for (int column = 0; column < banner->GetDayCount(); ++column)
                        columns.push_back(text(banner->GetDayDate(column).DatePart()));
                    EXPECT_EQ(columns, workDays);
                    break;
                }
                case ShellCmd::ViewWeek:
                    first = weekStart(focus, setting.fromMonday ? 0 : setting.firstDay);
                    last = first + CDateSpan(6.0);
                    EXPECT_EQ(text(shownFirst), text(first));
                    EXPECT_EQ(text(shownEnd), text(last + CDateSpan(1.0)));
                    break;
                case ShellCmd::ViewMonth: {
                    const CDateTime middle = shownFirst + CDateSpan(15.0);
                    first = CDateTime(middle.GetYear(), middle.GetMonth(), 1);
                    last = CDateTime(middle.GetYear(), middle.GetMonth(),
                                     CDateTime::DaysInMonth(middle.GetYear(), middle.GetMonth()));
                    EXPECT_EQ(text(shownFirst), text(weekStart(first, setting.firstDay)));
                    break;
                }
                default:
                    first = CDateTime(shownFirst.GetYear(), 1, 1);
                    last = CDateTime(shownFirst.GetYear(), 12, 31);
                    EXPECT_EQ(text(shownFirst), text(first));
                    break;
                }
                // The caption names the period's first and last day (the year alone for a year).
                const QString caption = InfoTitle();
                if (view.command == ShellCmd::ViewYear) {
                    EXPECT_EQ(caption, QString::number(first.GetYear()));
                    continue;
                }
                if (view.command != ShellCmd::ViewMonth) {
                    EXPECT_TRUE(caption.contains(QString::number(first.GetDay())))
                        << caption.toStdString() << " for " << text(first);
                    EXPECT_TRUE(caption.contains(QString::number(last.GetDay())))
                        << caption.toStdString() << " for " << text(last);
                }
                EXPECT_TRUE(caption.contains(FormatDateTime(first, QStringLiteral("%B"))))
                    << caption.toStdString();
                EXPECT_TRUE(caption.contains(FormatDateTime(last, QStringLiteral("%B"))))
                    << caption.toStdString();
                // A work week marks its work days alone: a day off between two of them has no column.
                for (CDateTime d = first; !(last < d); d = d + CDateSpan(1.0))
                    if (view.command != ShellCmd::ViewWorkWeek || IsWorkDate(d))
                        marked.insert(d.Value());
                // The navigator shows whole months: of the period, the days it shows.
                const std::set<double> highlighted = NavigatorHighlights();
                EXPECT_FALSE(highlighted.empty());
                for (double d : highlighted)
                    EXPECT_TRUE(marked.count(d)) << "highlighted " << text(CDateTime(d));
                for (double d : marked)
                    EXPECT_TRUE(highlighted.count(d) || !NavigatorShows(CDateTime(d)))
                        << "not highlighted " << text(CDateTime(d));
            }
        }
    }
}

} // namespace
