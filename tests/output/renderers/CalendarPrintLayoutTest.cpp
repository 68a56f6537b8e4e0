// The paper layout rules of the Month, Week and Year print styles, without a printer: the
// two-page column split, the week rows of a month, which days lie outside the printed month,
// lanes and overflow marks, the week's cells and its printed range, and the year's arrangement
// and font floor.
#include "common/TempProfile.h"
#include "core/dates/WeekRules.h"
#include "core/system/Profile.h"
#include "output/renderers/CalendarPageHeader.h"
#include "output/renderers/CalendarPrintPages.h"
#include "output/renderers/MonthPrintCtrl.h"
#include "output/renderers/WeekPrintView.h"
#include "output/renderers/YearPrintView.h"
#include "views/month/MonthTestSupport.h"

#include <QImage>
#include <QMap>
#include <QPainter>
#include <gtest/gtest.h>

namespace {
using ReadFn = CViewPrintHooks::ReadIntFn;

ReadFn Settings(QMap<QString, int> values)
{
    return [values](const QString &name, int fallback) { return values.value(name, fallback); };
}

constexpr int kLine = 40; // page units of one printed line in these tests

// A month print renderer with the options given, on the page of `date`.
std::unique_ptr<CMonthPrintCtrl> MonthPage(const QMap<QString, int> &options, const CDateTime &date)
{
    auto month = std::make_unique<CMonthPrintCtrl>();
    month->LoadCalendarOptions(Settings(options), QFont());
    month->SetPageDate(date);
    return month;
}
} // namespace

TEST(CalendarPrintLayoutTest, TwoPageColumnSplit)
{
    struct Case
    {
        bool allDays;
        int shown;
        bool taskPad;
        bool twoPage;
        int first, second;
    } cases[] = {
        {true, 7, false, true, 4, 3}, {true, 7, true, true, 5, 2},
        {false, 3, true, true, 2, 1}, {false, 3, false, true, 2, 1},
        {false, 4, true, true, 3, 1}, {false, 4, false, true, 2, 2},
        {false, 5, true, true, 3, 2}, {false, 5, false, true, 3, 2},
        {false, 6, true, true, 4, 2}, {false, 6, false, true, 3, 3},
        {false, 7, true, true, 5, 2}, {false, 7, false, true, 4, 3},
        // Two weekend days make no spread: one page a month.
        {false, 2, false, false, 2, 0}, {false, 2, true, false, 2, 0},
        {false, 1, false, false, 1, 0},
    };
    for (const Case &c : cases) {
        const auto split = CMonthPrintCtrl::SplitColumns(true, c.allDays, c.shown, c.taskPad);
        EXPECT_EQ(split.twoPage, c.twoPage) << c.shown << " " << c.taskPad;
        EXPECT_EQ(split.first, c.first) << c.shown << " " << c.taskPad;
        EXPECT_EQ(split.second, c.second) << c.shown << " " << c.taskPad;
    }
    const auto single = CMonthPrintCtrl::SplitColumns(false, true, 7, true);
    EXPECT_FALSE(single.twoPage);
    EXPECT_EQ(single.first, 7);
}

TEST(CalendarPrintLayoutTest, SpreadOfWeekendDaysFallsBackToOnePagePerMonth)
{
    MonthWeekScope week;
    auto month = MonthPage({{"P2", 1}, {"MO", 0}, {"VWD", 0}, {"VWE", 1}}, CDateTime(2024, 6, 1));
    EXPECT_FALSE(month->IsTwoPage());
    EXPECT_EQ(month->PagesPerPeriod(), 1);
    EXPECT_EQ(month->GetModel().GetColumns(), 2);
    auto spread = MonthPage({{"P2", 1}, {"MO", 0}, {"VWD", 1}, {"VWE", 0}}, CDateTime(2024, 6, 1));
    EXPECT_TRUE(spread->IsTwoPage());
    EXPECT_EQ(spread->PagesPerPeriod(), 2);
    // Both pages of the spread use one column width; the second ends where its columns do.
    int first = 0, end = 0;
    spread->PageColumns(1, first, end);
    EXPECT_EQ(std::make_pair(first, end), std::make_pair(0, 3));
    spread->PageColumns(2, first, end);
    EXPECT_EQ(std::make_pair(first, end), std::make_pair(3, 5));
    const QRect grid = spread->GridRectFor(QRect(0, 0, 900, 1200));
    EXPECT_EQ(grid.width(), 300 * 5);
}

TEST(CalendarPrintLayoutTest, AWholeMonthTakesFiveOrSixWeeks)
{
    MonthWeekScope week; // weeks start on Monday
    struct Case
    {
        CDateTime date;
        int rows;
    } cases[] = {
        {CDateTime(2024, 6, 1), 5},  // Saturday the 1st to Sunday the 30th: five whole rows
        {CDateTime(2025, 3, 1), 6},  // Saturday the 1st, and the 31st a Monday
        {CDateTime(2024, 9, 15), 6}, // starts on the last weekday, Sunday
        {CDateTime(2024, 5, 20), 5}, // Wednesday the 1st to Friday the 31st
        {CDateTime(2027, 2, 1), 5},  // four whole weeks still print five rows
    };
    for (const Case &c : cases) {
        auto month = MonthPage({{"MO", 0}}, c.date);
        EXPECT_EQ(month->GetModel().GetRows(), c.rows) << c.date.GetYear() << "-" << c.date.GetMonth();
        EXPECT_EQ(month->GetModel().GetRows(), CMonthPrintCtrl::RowsForMonth(month->GetModel().GetGridStart(),
                                                                             c.date.GetYear(), c.date.GetMonth()));
        EXPECT_EQ(month->GetDayDate(0).GetDayOfWeek(), 2) << "grid starts on a Monday";
    }
    // Fixed weeks print the weeks asked for, whatever the month.
    auto weeks = MonthPage({{"MO", 1}, {"SW", 3}}, CDateTime(2024, 6, 12));
    EXPECT_EQ(weeks->GetModel().GetRows(), 3);
    EXPECT_EQ(weeks->GetDayDate(0).Value(), CDateTime(2024, 6, 10).Value());
    auto clamped = MonthPage({{"MO", 1}, {"SW", 40}}, CDateTime(2024, 6, 12));
    EXPECT_EQ(clamped->GetModel().GetRows(), 10);
}

TEST(CalendarPrintLayoutTest, DaysOutsideThePrintedMonthAreSettledByTheirDate)
{
    MonthWeekScope week(CDateTime(2027, 8, 3, 9, 0, 0)); // today far from the printed months
    struct Case
    {
        const char *what;
        QMap<QString, int> options;
        CDateTime date;
        int month;
    } cases[] = {
        {"work days, ten fixed weeks, spread", {{"P2", 1}, {"MO", 1}, {"SW", 10}, {"VWE", 0}}, CDateTime(2027, 3, 1), 3},
        {"weekend, ten fixed weeks, spread", {{"P2", 1}, {"MO", 1}, {"SW", 10}, {"VWD", 0}}, CDateTime(2027, 3, 1), 3},
        {"work days, whole month, spread", {{"P2", 1}, {"MO", 0}, {"VWE", 0}}, CDateTime(2027, 5, 1), 5},
        {"all days, fixed weeks from a Monday in April", {{"MO", 1}, {"SW", 6}}, CDateTime(2027, 4, 26), 5},
    };
    for (const Case &c : cases) {
        auto month = MonthPage(c.options, c.date);
        const auto &model = month->GetModel();
        EXPECT_EQ(month->PrintedMonth().GetMonth(), c.month) << c.what;
        int outside = 0, later = 0;
        for (int cell = 0; cell < model.CellCount(); ++cell) {
            const CDateTime day = month->GetDayDate(cell);
            const bool expected = day.GetMonth() != c.month || day.GetYear() != 2027;
            EXPECT_EQ((month->GetCellMark(cell) & CMonthGridModel::CellOtherMonth) != 0, expected)
                << c.what << " " << day.GetMonth() << "/" << day.GetDay();
            outside += expected;
            // Ten weeks from March reach May, whose month number has March's parity.
            later += day.GetMonth() == c.month + 2;
        }
        EXPECT_GT(outside, 0) << c.what;
        if (c.options.value("SW") == 10) {
            EXPECT_GT(later, 0) << c.what;
        }
    }
}

// A page of five weeks from late November is titled by the months of its first and last rows,
// the work days alone printed or every day.
TEST(CalendarPrintLayoutTest, APageOfWeeksIsTitledByTheMonthsOfItsRowsWhicheverDaysPrint)
{
    MonthWeekScope week(CDateTime(2027, 8, 3, 9, 0, 0));
    for (const int weekends : {1, 0}) {
        auto month = MonthPage({{"MO", 1}, {"SW", 5}, {"VWE", weekends}}, CDateTime(2026, 11, 23));
        EXPECT_EQ(month->GetCaption().toStdString(), "November 2026 - December 2026") << "weekends " << weekends;
    }
}

TEST(CalendarPrintLayoutTest, OverflowingCellsAreMarkedAndUnplacedItemsNotDrawn)
{
    MonthWeekScope week;
    const FixedMeasurer measurer(kLine);
    const QRect area(0, 0, 2100, 2400); // five rows of about 450 units: 9 lanes of 44 under the strip
    const CDateTime day(2024, 5, 15);
    for (const int oneLane : {1, 0}) {
        auto month = MonthPage({{"MO", 0}, {"OS", oneLane}}, day);
        // Forty two-day bars, and a bar over the next three days that finds no lane left.
        for (int i = 0; i < 40; ++i)
            month->AddEntry(MakeEntry(day, day + CDateSpan(2.0), QStringLiteral("Two days %1").arg(i),
                                      CDisplayItem::FlagAllDay));
        month->AddEntry(MakeEntry(CDateTime(2024, 5, 16), CDateTime(2024, 5, 19), QStringLiteral("Three days"),
                                  CDisplayItem::FlagAllDay));
        month->AddEntry(MakeEntry(CDateTime(2024, 5, 22, 9, 0, 0), CDateTime(2024, 5, 22, 10, 0, 0),
                                  QStringLiteral("Alone")));
        month->SortDisplayItems();
        month->LayoutForPage(area, kLine, kLine, measurer);
        const auto &model = month->GetModel();
        const QRect grid = month->LaidOutGrid();
        int placed = 0;
        for (const auto &e : month->GetEntries()) {
            const QRect r = e->GetRect();
            if (r.height() <= 0)
                continue;
            ++placed;
            // Every lane lies inside its week row, under the day-number row.
            const QRect first = model.CellRect(grid, e->GetFirstCell(), CMonthGridModel::PartBody);
            const QRect cell = model.CellRect(grid, e->GetFirstCell(), CMonthGridModel::PartCell);
            EXPECT_GE(r.top(), first.top()) << e->GetSubject().toStdString();
            EXPECT_LE(r.top() + r.height(), cell.top() + cell.height()) << e->GetSubject().toStdString();
            if (e->GetLastCell() > e->GetFirstCell()) {
                EXPECT_EQ(r.height(), kLine + 2 * CMonthPrintCtrl::kInnerMargin);
            }
        }
        EXPECT_GT(placed, 3) << oneLane;
        EXPECT_LT(placed, 40) << oneLane;
        const int cell15 = month->CellFromDate(day);
        EXPECT_TRUE(month->GetCellMark(cell15) & CMonthGridModel::CellOverflow) << oneLane;
        for (const int d : {16, 17, 18})
            EXPECT_TRUE(month->GetCellMark(month->CellFromDate(CDateTime(2024, 5, d))) & CMonthGridModel::CellOverflow)
                << "the bar without a lane marks all its days " << d;
        const CDisplayItem *bar = nullptr;
        for (const auto &e : month->GetEntries())
            if (e->GetSubject() == QStringLiteral("Three days"))
                bar = e.get();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetRect().height(), 0) << "not drawn";
        EXPECT_FALSE(month->GetCellMark(month->CellFromDate(CDateTime(2024, 5, 22))) & CMonthGridModel::CellOverflow);
    }
}

TEST(CalendarPrintLayoutTest, StackedItemsWithNotesOverflowTheirCell)
{
    MonthWeekScope week;
    const FixedMeasurer measurer(kLine);
    auto month = MonthPage({{"MO", 0}, {"OS", 0}, {"SN", 1}}, CDateTime(2024, 5, 1));
    const CDateTime day(2024, 5, 8);
    for (int i = 0; i < 6; ++i) {
        auto e = MakeEntry(day + CDateSpan((9 + i) / 24.0), day + CDateSpan((10 + i) / 24.0),
                           QStringLiteral("Long subject that wraps over several lines %1").arg(i), CDisplayItem::FlagNotes);
        e->SetNotes(QStringLiteral("notes notes notes notes notes notes notes notes"));
        month->AddEntry(std::move(e));
    }
    month->SortDisplayItems();
    month->LayoutForPage(QRect(0, 0, 2100, 2400), kLine, kLine, measurer);
    EXPECT_TRUE(month->GetCellMark(month->CellFromDate(day)) & CMonthGridModel::CellOverflow);
    int tall = 0;
    for (const auto &e : month->GetEntries())
        tall += e->GetRect().height() > 2 * kLine;
    EXPECT_GT(tall, 0) << "wrapped captions take several lines";
}

TEST(CalendarPrintLayoutTest, WeekPagesCoverWholeWeeksFromTheWeeksFirstDay)
{
    TempProfile profile;
    const int firstDay = GetFirstDayOfWeek();
    SetFirstDayOfWeek(6); // Sunday
    const CWeekPrintView week;
    struct Case
    {
        int mondayWeeks; // "Week"/"WE"
        CDateTime first, last;
    } cases[] = {
        {0, CDateTime(2024, 3, 10), CDateTime(2024, 3, 23)}, // the program's Sunday weeks
        {1, CDateTime(2024, 3, 11), CDateTime(2024, 3, 24)}, // the Week view's Monday weeks
    };
    for (const Case &c : cases) {
        WriteProfileInt(QStringLiteral("Week"), QStringLiteral("WE"), c.mondayWeeks);
        // Wednesday to the Thursday after.
        CDateTime start(2024, 3, 13), end(2024, 3, 21);
        week.AlignRange(start, end);
        EXPECT_EQ(start, c.first) << c.mondayWeeks;
        EXPECT_EQ(end, c.last) << c.mondayWeeks;
    }
    SetFirstDayOfWeek(firstDay);
}

TEST(CalendarPrintLayoutTest, WeekCellsSplitTheHalvesInThirdsAndTheLastInSixths)
{
    const QRect page(100, 0, 1800, 2400);
    const int caption = 50;
    QRect cells[7];
    for (int d = 0; d < 7; ++d)
        cells[d] = CWeekPrintView::DayRect(page, d, 1, caption);
    // Three days down the left half, four down the right.
    for (int d = 0; d < 7; ++d) {
        EXPECT_TRUE(page.contains(cells[d])) << d;
        EXPECT_EQ(cells[d].left() < page.left() + page.width() / 2, d <= 2) << d;
    }
    EXPECT_EQ(cells[0].height(), 800);
    EXPECT_EQ(cells[1].top(), 800);
    EXPECT_EQ(cells[2].top() + cells[2].height(), 2400);
    EXPECT_EQ(cells[3].top(), cells[0].top());
    EXPECT_EQ(cells[4].top(), cells[1].top());
    EXPECT_EQ(cells[5].top(), cells[2].top());
    EXPECT_EQ(cells[5].height(), 400);
    EXPECT_EQ(cells[6].top(), cells[5].top() + 400);
    EXPECT_EQ(cells[6].top() + cells[6].height(), 2400);
    // No two cells overlap, and the gap at the middle is two cell margins.
    for (int a = 0; a < 7; ++a)
        for (int b = a + 1; b < 7; ++b)
            EXPECT_FALSE(cells[a].intersects(cells[b])) << a << " " << b;
    EXPECT_EQ(cells[3].left() - (cells[0].left() + cells[0].width()), 2 * CWeekPrintView::kCellMargin);
    // The caption row is at the cell's top; the items under it, inside the margins.
    for (int d = 0; d < 7; ++d) {
        const QRect strip = CWeekPrintView::DayRect(page, d, 2, caption);
        const QRect items = CWeekPrintView::DayRect(page, d, 4, caption);
        EXPECT_EQ(strip.top(), cells[d].top());
        EXPECT_EQ(strip.height(), caption);
        EXPECT_EQ(items.top(), cells[d].top() + caption);
        EXPECT_TRUE(cells[d].contains(items)) << d;
    }
}

TEST(CalendarPrintLayoutTest, WeekStartingOnThursdayKeepsItsLastTwoDaysInTheLastThird)
{
    MonthWeekScope scope;
    SetFirstDayOfWeek(3); // Thursday: the weekend falls on days 2 and 3 of the shown order
    CWeekPrintView week;
    week.LoadCalendarOptions(Settings({{"OS", 1}}), QFont());
    week.SetPageDate(CDateTime(2024, 5, 16)); // a Thursday
    EXPECT_EQ(week.GetWeekStart().GetDayOfWeek(), 5);
    // Day 5 and 6 of the shown order are Tuesday and Wednesday.
    const CDateTime tuesday(2024, 5, 21), wednesday(2024, 5, 22);
    week.AddEntry(MakeEntry(tuesday + CDateSpan(0.4), tuesday + CDateSpan(0.45), QStringLiteral("Tue")));
    week.AddEntry(MakeEntry(wednesday + CDateSpan(0.4), wednesday + CDateSpan(0.45), QStringLiteral("Wed")));
    week.SortDisplayItems();
    const QRect page(0, 0, 1800, 2400);
    week.LayoutForPage(page, kLine, [](const QString &, int) { return kLine; });
    for (const auto &e : week.GetEntries()) {
        EXPECT_GE(e->GetFirstCell(), 5);
        EXPECT_GE(e->GetRect().top(), 1600) << e->GetSubject().toStdString();
        EXPECT_GE(e->GetRect().left(), 900);
    }
}

TEST(CalendarPrintLayoutTest, WeekDayWithManyLongItemsOverflows)
{
    MonthWeekScope scope;
    for (const int oneLane : {0, 1}) {
        CWeekPrintView week;
        week.LoadCalendarOptions(Settings({{"OS", oneLane}, {"SN", 1}}), QFont());
        week.SetPageDate(CDateTime(2024, 5, 13));
        const CDateTime day(2024, 5, 14);
        for (int i = 0; i < 30; ++i)
            week.AddEntry(MakeEntry(day + CDateSpan(i / 48.0), day + CDateSpan(i / 48.0 + 0.02),
                                    QStringLiteral("A long item subject %1 that needs three lines").arg(i)));
        week.SortDisplayItems();
        week.LayoutForPage(QRect(0, 0, 1800, 2400), kLine, [](const QString &text, int width) {
            return kLine * std::max(1, int(text.size()) * 20 / std::max(1, width) + 1);
        });
        EXPECT_TRUE(week.IsCellOverflowing(1)) << oneLane;
        EXPECT_FALSE(week.IsCellOverflowing(0)) << oneLane;
        const QRect cell = CWeekPrintView::DayRect(QRect(0, 0, 1800, 2400), 1, 1, kLine + 2);
        for (const auto &e : week.GetEntries())
            if (e->GetRect().height() > 0) {
                EXPECT_LE(e->GetRect().top() + e->GetRect().height(), cell.top() + cell.height());
            }
    }
}

TEST(CalendarPrintLayoutTest, YearArrangesMonthsByTheShapeOfThePageAndNeverGoesUnderSixPoints)
{
    // Character sizes grow with the point size: 5 units a point high, 3 wide.
    const YearFontProbe probe = [](int points, YearFontSizes &out) {
        out.height = 5 * points;
        out.averageWidth = 3 * points;
        out.boldHeight = 5 * points + 2;
        return points > 0;
    };
    struct Case
    {
        QRect area;
        int columns, rows;
        int points;
    } cases[] = {
        {QRect(0, 0, 3400, 1500), 4, 3, 10}, // wider than tall, room for the print font
        {QRect(0, 0, 2500, 3000), 3, 4, 10}, // taller than wide
        {QRect(0, 0, 2400, 960), 4, 3, 7},   // smaller: the font shrinks until a month fits
        {QRect(0, 0, 300, 200), 4, 3, 6},    // far too small: six points and no less
    };
    for (const Case &c : cases) {
        CYearPrintView year;
        year.LoadCalendarOptions(Settings({{"SWN", 1}}), [] {
            QFont f;
            f.setPointSize(10);
            return f;
        }());
        year.SetPageDate(CDateTime(2024, 1, 1));
        year.LayoutMonths(c.area, probe);
        const auto &model = year.Model();
        EXPECT_EQ(model.GetPanelColumns(), c.columns) << c.area.width();
        EXPECT_EQ(model.GetPanelRows(), c.rows) << c.area.width();
        EXPECT_EQ(model.GetFontPoints(), c.points) << c.area.width();
        // Row by row, left to right.
        EXPECT_LT(model.GetPanel(0).rect.left(), model.GetPanel(1).rect.left());
        EXPECT_EQ(model.GetPanel(c.columns).rect.left(), model.GetPanel(0).rect.left());
        EXPECT_GT(model.GetPanel(c.columns).rect.top(), model.GetPanel(0).rect.top());
        if (c.points > 6) {
            for (int p = 0; p < 12; ++p)
                EXPECT_TRUE(c.area.contains(model.ContentRect(p))) << p;
            // The months take their whole share of the paper, but for the gaps between them.
            const QRect panel = model.GetPanel(0).rect, content = model.ContentRect(0);
            const int average = 3 * c.points;
            EXPECT_GE(content.width(), panel.width() - 2 * average - 8) << c.area.width();
            EXPECT_GE(content.height(), panel.height() - 5 * c.points - 2 - 7) << c.area.width();
        }
    }
}

namespace {
class FakeTaskPadColumn : public ITaskPadPrintColumn
{
  public:
    explicit FakeTaskPadColumn(std::vector<PrintRect> &boxes) : m_boxes(boxes) {}
    void PrintColumn(QPainter &, const CPrintUnits &, const PrintRect &box, const CDateTime &, int) override
    {
        m_boxes.push_back(box);
    }

  private:
    std::vector<PrintRect> &m_boxes;
};
} // namespace

TEST(CalendarPrintLayoutTest, TaskPadColumnBesideTheCalendarOrBlankWithoutOne)
{
    MonthWeekScope week;
    QImage image(QSize(827, 1169), QImage::Format_RGB32); // A4 at 100 dots an inch
    image.setDotsPerMeterX(3937);
    image.setDotsPerMeterY(3937);
    const PrintRect body{100, 2900, 2000, 100};
    std::vector<PrintRect> boxes;
    CCalendarPrintPages::SetTaskPadColumnFactory(
        [&boxes](int) { return std::make_unique<FakeTaskPadColumn>(boxes); });
    struct Case
    {
        int style;
        QMap<QString, int> options;
        int pages;
        std::vector<int> lefts; // left edge of the column on each page that has one
    } cases[] = {
        {259, {{"PTP", 1}}, 1, {2000 - 1900 / 3}},
        {260, {{"PTP", 1}, {"MO", 0}}, 1, {2000 - 1900 / 3}},
        // A spread: the second page gives the TaskPad what its two columns leave of five.
        {260, {{"PTP", 1}, {"MO", 0}, {"P2", 1}}, 2, {100 + 1900 / 5 * 2}},
        {260, {{"PTP", 0}, {"MO", 0}}, 1, {}},
    };
    for (const Case &c : cases) {
        boxes.clear();
        CCalendarPrintPages pages(c.style, CCalendarPrintPages::MakePrinter(c.style));
        pages.LoadOptions(Settings(c.options), QFont());
        pages.SetRange(CDateTime(2024, 5, 1), CDateTime(2024, 5, 31), CDateTime());
        QPainter painter(&image);
        const CPrintUnits units = CPrintUnits::ForPage(image);
        const int count = pages.CountPages(painter, units, body);
        if (c.style == 260) {
            EXPECT_EQ(count, c.pages);
        }
        for (int page = 1; page <= c.pages; ++page)
            pages.PrintPage(painter, units, body, page);
        painter.end();
        ASSERT_EQ(boxes.size(), c.lefts.size()) << c.style;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_NEAR(boxes[i].left, c.lefts[i] + 8 * (c.options.value("P2") ? 2 : 1), 2) << c.style;
            EXPECT_EQ(boxes[i].right, body.right);
            EXPECT_EQ(boxes[i].bottom, body.bottom);
        }
    }
    // Without a TaskPad renderer the column is left blank and the calendar keeps clear of it.
    CCalendarPrintPages::SetTaskPadColumnFactory({});
    CCalendarPrintPages pages(260, CCalendarPrintPages::MakePrinter(260));
    pages.LoadOptions(Settings({{"PTP", 1}, {"MO", 0}}), QFont());
    pages.SetRange(CDateTime(2024, 5, 1), CDateTime(2024, 5, 31), CDateTime());
    image.fill(Qt::white);
    QPainter painter(&image);
    const CPrintUnits units = CPrintUnits::ForPage(image);
    pages.CountPages(painter, units, body);
    pages.PrintPage(painter, units, body, 1);
    painter.end();
    const auto *month = dynamic_cast<CMonthPrintCtrl *>(&pages.Printer());
    ASSERT_NE(month, nullptr);
    EXPECT_LE(month->LaidOutGrid().left() + month->LaidOutGrid().width(), 2000 - 1900 / 3);
}

TEST(CalendarPrintLayoutTest, PageHeaderPutsTheMiniCalendarsAtTheCornersAndTheTitleBetween)
{
    CCalendarPageHeader::Measures m;
    m.miniWidth = 280;
    m.miniHeight = 240;
    m.cellWidth = 40;
    m.cellHeight = 30;
    m.titleDescent = 10;
    const QRect area(100, 0, 1800, 2600);
    const CDateTime reference(2024, 5, 16); // a May page
    // The title takes one line of 60 units where it fits 400 units, two below.
    const auto title = [](int width) { return width >= 400 ? 60 : 120; };
    struct Case
    {
        const char *name;
        bool minis, twoPage;
        int page;
        bool monthBefore;
        bool left, right, titled;
        int leftMonth, rightMonth;
        int rightEdge; // of the right box
        Qt::Alignment align;
        int height;
    } cases[] = {
        {"week", true, false, 1, false, true, true, true, 5, 6, 1900, Qt::AlignHCenter, 240 + 30},
        {"month", true, false, 1, true, true, true, true, 4, 6, 1900, Qt::AlignHCenter, 240 + 30},
        {"spread, first page", true, true, 1, true, true, false, true, 4, 6, 0, Qt::AlignRight, 240 + 30},
        {"spread, second page", true, true, 2, true, false, true, false, 4, 6, 100 + 1800 * 3 / 4, Qt::AlignRight,
         240 + 30},
        {"no mini calendars", false, false, 1, true, false, false, true, 0, 0, 0, Qt::AlignHCenter, 60 + 10},
        // The second page of a spread keeps the first page's header height, untitled.
        {"no mini calendars, second page", false, true, 2, true, false, false, false, 0, 0, 0, Qt::AlignRight,
         60 + 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto h = CCalendarPageHeader::Arrange(area, m, c.minis, c.twoPage, c.page, c.monthBefore, reference, title);
        EXPECT_EQ(h.height, c.height);
        EXPECT_EQ(!h.leftBox.isEmpty(), c.left);
        EXPECT_EQ(!h.rightBox.isEmpty(), c.right);
        EXPECT_EQ(!h.title.isEmpty(), c.titled);
        if (c.left) {
            EXPECT_EQ(h.leftBox, QRect(100, 0, 280, 240));
            EXPECT_EQ(h.leftMonth.GetMonth(), c.leftMonth);
            EXPECT_EQ(h.leftMonth.GetDay(), 1);
        }
        if (c.right) {
            EXPECT_EQ(h.rightBox.left() + h.rightBox.width(), c.rightEdge);
            EXPECT_EQ(h.rightBox.size(), QSize(280, 240));
            EXPECT_EQ(h.rightMonth.GetMonth(), c.rightMonth);
        }
        if (c.titled) {
            EXPECT_EQ(h.titleAlign, c.align);
            EXPECT_EQ(h.title.height(), 60);
            if (c.minis) {
                // Clear of both calendars by a cell, centred on their height.
                EXPECT_EQ(h.title.left(), 100 + 280 + 40);
                EXPECT_LE(h.title.left() + h.title.width(), (c.twoPage ? 1900 : 1900 - 280) - 40);
                EXPECT_EQ(h.title.top(), (240 - 60) / 2);
            } else {
                EXPECT_EQ(h.title.left(), 140);
                EXPECT_EQ(h.title.top(), 0);
            }
        }
    }
    // A year boundary: a December page shows November and January.
    const auto december = CCalendarPageHeader::Arrange(area, m, true, false, 1, true, CDateTime(2024, 12, 15), title);
    EXPECT_EQ(december.leftMonth.GetMonth(), 11);
    EXPECT_EQ(december.rightMonth.GetMonth(), 1);
    EXPECT_EQ(december.rightMonth.GetYear(), 2025);
    // A page lower than a mini calendar gets no header at all.
    const auto low = CCalendarPageHeader::Arrange(QRect(100, 0, 1800, 200), m, true, false, 1, false, reference, title);
    EXPECT_EQ(low.height, 0);
    EXPECT_TRUE(low.leftBox.isEmpty() && low.rightBox.isEmpty() && low.title.isEmpty());
}
