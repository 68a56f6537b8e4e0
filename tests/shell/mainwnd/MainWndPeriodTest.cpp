// The period the main window shows: after every switch between views the info bar, the view's
// grid and the Date Navigator name the same days, the ones a person was looking at.
#include "MainWndFixture.h"

#include "containers/mainbase/MainBasePointers.h"
#include "shell/mainwnd/ShellCommands.h"
#include "toolkit/navigator/DateNavigatorWnd.h"
#include "toolkit/navigator/NavigatorDay.h"
#include "toolkit/navigator/NavigatorMonth.h"
#include "views/base/CalendarViewCtrl.h"

#include <QDate>
#include <QLocale>
#include <set>

namespace {

struct ViewCase
{
    const char *name;
    int command;
    int kind;
    int days; // the Multi-day view's day count
    bool workWeek;
};

const ViewCase kViews[] = {
    {"Day", ShellCmd::ViewDay, 1, 1, false},
    {"3 days", ShellCmd::MultiDayFirst + 1, 2, 3, false},
    {"Work Week", ShellCmd::ViewWorkWeek, 2, 5, true},
    {"Week", ShellCmd::ViewWeek, 3, 7, false},
    {"Month", ShellCmd::ViewMonth, 4, 0, false},
    {"Year", ShellCmd::ViewYear, 5, 0, false},
    {"Event List", ShellCmd::ViewEventList, 6, 0, false},
    {"Tasks", ShellCmd::ViewTasks, 7, 0, false},
};

QDate Q(const CDateTime &d)
{
    return QDate(d.GetYear(), d.GetMonth(), d.GetDay());
}

CDateTime C(const QDate &d)
{
    return CDateTime(d.year(), d.month(), d.day());
}

// The days a calendar view shows when it shows `day`.
std::pair<QDate, QDate> ExpectedDays(const ViewCase &view, const QDate &day)
{
    const QDate monday = day.addDays(1 - day.dayOfWeek());
    switch (view.kind) {
    case 1: return {day, day};
    case 2: return view.workWeek ? std::pair{monday, monday.addDays(4)} : std::pair{day, day.addDays(view.days - 1)};
    case 3: return {monday, monday.addDays(6)};
    case 4: return {QDate(day.year(), day.month(), 1), QDate(day.year(), day.month(), day.daysInMonth())};
    default: return {QDate(day.year(), 1, 1), QDate(day.year(), 12, 31)};
    }
}

class MainWndPeriodTest : public MainWndFixture
{
  protected:
    // The in-month days the Date Navigator highlights, and those it shows at all.
    void NavigatorDays(std::set<QDate> &highlighted, std::set<QDate> &shown) const
    {
        CDateNavigatorWnd *navigator = CMainBasePointers::DateNavigator();
        ASSERT_NE(navigator, nullptr);
        const CDateNavigator &engine = navigator->Engine();
        for (int i = 0; i < engine.GetMonthCount() * CNavigatorMonth::kCells; ++i) {
            const CNavigatorDay *cell = engine.GetCell(i);
            if (!cell || (cell->flags & (CNavigatorDay::FlagOtherMonth | CNavigatorDay::FlagHidden)))
                continue;
            shown.insert(Q(engine.CellDate(i)));
            if (cell->flags & CNavigatorDay::FlagHighlighted)
                highlighted.insert(Q(engine.CellDate(i)));
        }
    }

    // The active calendar view shows `day` as `view` should: the info bar names its period,
    // the grid holds its days and the Date Navigator highlights them.
    void ExpectShows(const ViewCase &view, const QDate &day)
    {
        CViewContainer *container = Active();
        ASSERT_NE(container, nullptr);
        ASSERT_EQ(Window()->CentralArea().ActiveViewKind(), view.kind);
        const auto [first, last] = ExpectedDays(view, day);
        // The info bar names the view's own period, in the program's formats: its first day's
        // number and month (the year of a Year view).
        const QString title = InfoTitle();
        EXPECT_EQ(title, container->GetCaptionText()) << "info bar";
        const QString month = QLocale().monthName(first.month());
        if (view.kind == 5) {
            EXPECT_TRUE(title.contains(QString::number(first.year()))) << title.toStdString();
        } else {
            EXPECT_TRUE(title.contains(month)) << title.toStdString() << " for " << month.toStdString();
        }
        if (view.kind <= 3) {
            EXPECT_TRUE(title.contains(QString::number(first.day()))) << title.toStdString();
        }
        const QDate gridFirst = Q(container->GetFirstShownDate());
        const QDate gridLast = Q(container->GetLastShownDate()).addDays(-1);
        if (view.kind <= 3) {
            EXPECT_EQ(gridFirst, first) << "grid's first day";
            EXPECT_EQ(gridLast, last) << "grid's last day";
        } else {
            // Month and year grids run on to whole weeks.
            EXPECT_LE(gridFirst, first) << "grid's first day";
            EXPECT_GE(gridLast, last) << "grid's last day";
            EXPECT_GT(gridFirst, first.addDays(-7)) << "grid's first day";
        }
        if (view.kind == 5)
            return; // the Year view stands without the Date Navigator
        const CCmdUI bar = Window()->CommandState(ShellCmd::NavigatorBar);
        if (bar.enabled && !bar.checked) {
            EXPECT_TRUE(Window()->RunCommand(ShellCmd::NavigatorBar));
        }
        std::set<QDate> highlighted, shown;
        NavigatorDays(highlighted, shown);
        ASSERT_FALSE(shown.empty());
        for (const QDate &d : shown) {
            const bool inPeriod = d >= first && d <= last;
            EXPECT_EQ(highlighted.count(d) == 1, inPeriod) << "Date Navigator on " << d.toString(Qt::ISODate).toStdString();
        }
    }

    // Puts view `from` on `day` (a list after a calendar view went there).
    QDate Show(const ViewCase &from, const QDate &day)
    {
        const ViewCase &calendar = from.kind <= 5 ? from : kViews[0];
        EXPECT_TRUE(Window()->RunCommand(calendar.command));
        Active()->GoToDate(1, C(day));
        // The day looked at: the one gone to, or where the view puts it when it is not shown
        // (a Saturday in the work week).
        const CDateTime first = Active()->GetFirstShownDate();
        const CDateTime end = Active()->GetLastShownDate();
        const QDate looked = day >= Q(first) && day < Q(end) ? day : Q(first);
        if (from.kind > 5) {
            EXPECT_TRUE(Window()->RunCommand(from.command));
        }
        return looked;
    }
};

TEST_F(MainWndPeriodTest, EverySwitchKeepsTheDayLookedAt)
{
    OpenWindow();
    const QDate days[] = {QDate(2026, 12, 12), QDate(2026, 1, 31), QDate(2026, 12, 31), QDate(2027, 1, 1),
                          QDate(2024, 2, 29), QDate(2026, 11, 30)};
    for (const QDate &day : days)
        for (const ViewCase &from : kViews)
            for (const ViewCase &to : kViews) {
                if (to.kind > 5)
                    continue; // the lists name no period
                SCOPED_TRACE(QStringLiteral("%1 on %2, then %3")
                                 .arg(QLatin1String(from.name), day.toString(Qt::ISODate), QLatin1String(to.name))
                                 .toStdString());
                const QDate looked = Show(from, day);
                ASSERT_TRUE(Window()->RunCommand(to.command));
                ExpectShows(to, looked);
            }
}

// A day picked among the month grid's grey cells of the month before is the day looked at.
TEST_F(MainWndPeriodTest, ADayPickedInTheMonthBeforeCarriesOn)
{
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewMonth));
    Active()->GoToDate(1, m_today);
    CCalendarViewCtrl *month = Active()->GetViewCtrl();
    const int cell = month->CellFromDate(CDateTime(2026, 11, 30));
    ASSERT_GE(cell, 0);
    month->SetCurrentCell(cell);
    month->SetAnchorCell(cell);
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
    ExpectShows(kViews[0], QDate(2026, 11, 30));
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewMonth));
    ExpectShows(kViews[4], QDate(2026, 11, 30));
}

// Back and forth between two views stays on the same days.
TEST_F(MainWndPeriodTest, RoundTripsDoNotDrift)
{
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewMonth));
    Active()->GoToDate(1, m_today);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (int command : {ShellCmd::MultiDayFirst + 1, ShellCmd::ViewTasks, ShellCmd::ViewYear,
                            ShellCmd::ViewEventList, ShellCmd::ViewWorkWeek}) {
            ASSERT_TRUE(Window()->RunCommand(command));
            ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewMonth));
            ExpectShows(kViews[4], Q(m_today));
        }
    }
}

// The view the program starts in shows today's period, on a new file as on one with items.
TEST_F(MainWndPeriodTest, TheStartViewShowsToday)
{
    for (const ViewCase &start : kViews) {
        if (start.kind > 5 || start.kind == 2)
            continue;
        SCOPED_TRACE(start.name);
        WriteProfileInt(QStringLiteral("Common"), QStringLiteral("LView"), start.kind);
        OpenWindow();
        ExpectShows(start, Q(m_today));
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
        ExpectShows(kViews[3], Q(m_today));
        Window()->SaveLayout();
        delete Window();
        m_frame.reset();
    }
}

// A first day of the week changed in the Options reaches the Date Navigator with the views: its
// columns start on that day under its letters, and it highlights the days the Week view shows.
TEST_F(MainWndPeriodTest, AChangedFirstDayOfTheWeekReachesTheDateNavigator)
{
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    ExpectShows(kViews[3], Q(m_today));
    SetFirstDayOfWeek(6); // Sunday, as Options applies it before the views are refreshed
    Window()->RefreshViews(true, true);
    QApplication::processEvents();

    const QDate sunday(2026, 12, 6);
    EXPECT_EQ(Q(Active()->GetFirstShownDate()), sunday);
    std::set<QDate> highlighted, shown;
    NavigatorDays(highlighted, shown);
    std::set<QDate> week;
    for (int i = 0; i < 7; ++i)
        week.insert(sunday.addDays(i));
    EXPECT_EQ(highlighted, week);
    const CDateNavigator &engine = CMainBasePointers::DateNavigator()->Engine();
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(Q(engine.CellDate(row * 7)).dayOfWeek(), Qt::Sunday) << "row " << row;
}

} // namespace
