// The paper layout of Day and Multi-day pages without a printer: time-grid rows, the coarser
// scale and shrinking rows, the fallback hours, items outside the printed hours, sub-columns of
// overlapping items, lanes of a crowded all-day band, the TaskPad column's settings and filter,
// the page count over a range, and the day header's month line.
#include "common/TempProfile.h"
#include "core/dates/DateFormats.h"
#include "core/items/DisplayItem.h"
#include "core/items/TaskItem.h"
#include "core/dates/WeekRules.h"
#include "core/system/Profile.h"
#include "output/renderers/AllDayPrintCtrl.h"
#include "output/renderers/DayPageHeader.h"
#include "output/renderers/DayPrintPages.h"
#include "output/renderers/PageDrawing.h"
#include "output/renderers/TaskPadPrintView.h"
#include "output/renderers/TimeGridPrintCtrl.h"
#include "output/renderers/TimeGridPrintLayout.h"
#include "views/timegrid/TimeGridLayout.h"

#include <QDate>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <gtest/gtest.h>
#include <set>

using Layout = CTimeGridPrintLayout;

// Checks the printed Day and Multi-day layouts through their static layout helpers and through
// controls drawn onto an in-memory image, so no printer is needed. Tabled cases feed
// CTimeGridPrintLayout, CTimeGridLayout, CAllDayPrintCtrl::FittedLaneHeight and
// CDayPrintPages::SplitBody and compare the numbers that come back. The control tests always go in
// the same order: set days and style, set the date, add entries, Measure, then lay out or print
// into a PrintRect. Rectangles are in page units with top above bottom, so a height is top minus
// bottom. Tests that read profile settings or view colours first create a TempProfile.
TEST(TimeGridPrintLayoutTest, RowsScaleAndPitch)
{
    // Row indices are minutes divided by the scale. For 8:00 to 17:45 at 30: 480/30 gives 16, and
    // 1065/30 lands inside row 35, so rows 16..35 make 20 rows, and 2000/20 gives a pitch of 100.
    // For a whole day at 5 minutes, 288 rows of 40 need 11520 units against 5760, while 10 minutes
    // needs 144 rows, which fit exactly.
    const struct
    {
        const char *what;
        int start, end, scale, gridHeight, rowHeight;
        // wantScale can be coarser than scale when the rows at their natural rowHeight do not fit;
        // wantPitch is the height each row gets on paper.
        int wantScale, wantFirst, wantCount, wantPitch;
    } cases[] = {
        {"equal times print no rows", 480, 480, 30, 2000, 40, 30, 0, 0, 40},
        {"17:45 at 30 minutes prints the 17:30 row", 480, 17 * 60 + 45, 30, 2000, 40, 30, 16, 20, 100},
        {"an end on a row boundary adds no row", 480, 1020, 30, 1800, 40, 30, 16, 18, 100},
        {"fits as configured", 480, 1020, 15, 36 * 40, 40, 15, 32, 36, 40},
        {"coarsens to 10 minutes", 0, 1439, 5, 144 * 40, 40, 10, 0, 144, 40},
        {"a whole day on a short page: hourly, then shrunk", 0, 1439, 5, 480, 40, 60, 0, 24, 20},
        // Rows fill the grid; the pitch never reaches 0, so that every row still moves down.
        {"a tiny grid keeps one unit", 0, 1439, 5, 5, 40, 60, 0, 24, 1},
        {"no grid at all", 0, 1439, 30, 0, 40, 60, 0, 24, 1},
    };
    for (const auto &c : cases) {
        // Fit is static and takes no painter, so each case is pure arithmetic on its five inputs.
        const Layout::Rows rows = Layout::Fit(c.start, c.end, c.scale, c.gridHeight, c.rowHeight);
        EXPECT_EQ(rows.scale, c.wantScale) << c.what;
        EXPECT_EQ(rows.firstRow, c.wantFirst) << c.what;
        EXPECT_EQ(rows.count, c.wantCount) << c.what;
        EXPECT_EQ(rows.pitch, c.wantPitch) << c.what;
        // lastRow is one past the final printed row, which holds in every case, including zero
        // rows.
        EXPECT_EQ(rows.lastRow, rows.firstRow + rows.count) << c.what;
    }
    // Ruling on to the bottom ends after the lines that fit.
    EXPECT_EQ(Layout::RulesBelow(1000, 1), 1000);
    // A pitch of 0 rules nothing rather than dividing by zero, and negative room rules nothing
    // either.
    EXPECT_EQ(Layout::RulesBelow(1000, 0), 0);
    EXPECT_EQ(Layout::RulesBelow(-5, 10), 0);
}

// In the stored values, the expected minutes show the hour in the upper 16 bits and the minute in
// the lower ones: 0x7001E gives 7*60+30 = 450. Any invalid pair, such as an hour past 24, minute
// 60, an end before its start or a negative value, makes both ends fall back to 480..1020. An
// equal pair is kept as it is.
TEST(TimeGridPrintLayoutTest, StoredHoursAndScales)
{
    const struct
    {
        int ts, te, start, end;
    } hours[] = {
        {0x80000, 0x110000, 480, 1020},
        {0x7001E, 0x11002D, 450, 1065},
        {0x80000, 0x80000, 480, 480},    // equal stays
        {0x80000, 0x190000, 480, 1020},  // 25:00 falls back
        {0x120000, 0x80000, 480, 1020},  // end before start
        {0x8003C, 0x110000, 480, 1020},  // minute 60
        {-1, 0x110000, 480, 1020},
    };
    for (const auto &h : hours) {
        int start = 0, end = 0;
        // PrintedHours writes both outputs by reference; start and end begin at 0, so each
        // expectation shows a value that was actually written.
        Layout::PrintedHours(h.ts, h.te, start, end);
        EXPECT_EQ(start, h.start) << std::hex << h.ts << " " << h.te;
        EXPECT_EQ(end, h.end) << std::hex << h.ts << " " << h.te;
    }
    // Codes 0 to 5 give 5, 6, 10, 15, 30 and 60 minutes, and any other code, such as 6 or -1,
    // gives 30.
    const int scales[][2] = {{0, 5}, {1, 6}, {2, 10}, {3, 15}, {4, 30}, {5, 60}, {6, 30}, {-1, 30}};
    for (const auto &s : scales)
        EXPECT_EQ(CTimeGridLayout::MinutesFromCode(s[0]), s[1]) << s[0];
}

TEST(TimeGridPrintLayoutTest, ItemSpansAgainstThePrintedHours)
{
    // Every expected top and bottom is a row index counted from firstRow 16: 9:00 is 540/30 = 18,
    // less 16, so 2.
    const Layout::Rows rows = Layout::Fit(480, 1020, 30, 5000, 40); // 8:00-17:00, rows 16..34
    const struct
    {
        const char *what;
        // A start of -1 stands for an item that began on an earlier day; it clamps to row 0 and
        // sets before.
        int start, end;
        bool shown;
        int top, bottom;
        // before and after mark an item that is cut off at the top or bottom of the printed hours.
        bool before, after;
    } cases[] = {
        {"inside", 9 * 60, 10 * 60, true, 2, 4, false, false},
        {"wholly before: listed", 6 * 60, 7 * 60, false, 0, 0, false, false},
        {"ends at the start: listed", 7 * 60, 8 * 60, false, 0, 0, false, false},
        {"wholly after: listed", 18 * 60, 19 * 60, false, 0, 0, false, false},
        {"from an earlier day", -1, 9 * 60, true, 0, 2, true, false},
        {"into the evening", 16 * 60 + 30, 20 * 60, true, 17, 18, false, true},
        {"no length, in its row", 9 * 60 + 10, 9 * 60 + 10, true, 2, 3, false, false},
    };
    // When ItemSpan returns false, the item is not drawn in the grid and span is left unread.
    for (const auto &c : cases) {
        Layout::Span span;
        EXPECT_EQ(Layout::ItemSpan(rows, c.start, c.end, span), c.shown) << c.what;
        if (!c.shown)
            continue;
        // Into the evening: 16:30 is row 33, so top is 17, and the end is clamped to the row count
        // of 18, with after set.
        EXPECT_EQ(span.top, c.top) << c.what;
        EXPECT_EQ(span.bottom, c.bottom) << c.what;
        EXPECT_EQ(span.before, c.before) << c.what;
        EXPECT_EQ(span.after, c.after) << c.what;
    }
    // Without rows everything is listed.
    Layout::Span span;
    // With equal hours Fit yields zero rows, so even an item in the middle of the day cannot be
    // placed and has to be listed.
    EXPECT_FALSE(Layout::ItemSpan(Layout::Fit(480, 480, 30, 5000, 40), 9 * 60, 10 * 60, span));
}

// A box holds its day column, top row, bottom row, then left, right and hidden as filled in by
// PlaceBoxes. The pair {100, 240} gives the left edge of each day column.
TEST(TimeGridPrintLayoutTest, OverlappingItemsShareSubColumnsThatFit)
{
    // A column of 140 units with boxes at least 25 wide and 8 units between: four fit.
    std::vector<Layout::Box> boxes;
    for (int i = 0; i < 5; ++i)
        boxes.push_back({0, i, 10, 0, 0, false}); // five items over one another
    boxes.push_back({0, 12, 14, 0, 0, false});    // a later one alone
    boxes.push_back({1, 0, 4, 0, 0, false});      // another day
    // The expected numbers leave 4 units inside each column edge: box 5 spans 104 to 236 of column
    // 0's 100..240, and day 1 starts at 244.
    Layout::PlaceBoxes(boxes, {100, 240}, 140, 25, 2);
    std::set<int> lefts;
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(boxes[std::size_t(i)].hidden) << i;
        EXPECT_GE(boxes[std::size_t(i)].right - boxes[std::size_t(i)].left, 25) << i;
        EXPECT_GE(boxes[std::size_t(i)].left, 100) << i;
        EXPECT_LE(boxes[std::size_t(i)].right, 240) << i;
        lefts.insert(boxes[std::size_t(i)].left);
    }
    // Four distinct left edges mean the four visible boxes sit side by side instead of stacking.
    EXPECT_EQ(lefts.size(), 4u);
    EXPECT_TRUE(boxes[4].hidden) << "the fifth finds no room and is left out";
    // Alone again, the later item takes the whole column; the other day's its own.
    EXPECT_FALSE(boxes[5].hidden);
    // Box 5 starts at row 12, after the group ends at row 10, so it no longer shares sub-columns
    // and gets the full inset width.
    EXPECT_EQ(boxes[5].left, 104);
    EXPECT_EQ(boxes[5].right, 104 + 140 - 8);
    EXPECT_EQ(boxes[6].left, 244);
}

namespace {
// A page-unit painter on an image at 300 dots per inch.
struct ImagePage
{
    // 1200 by 1600 dots at 300 dpi; the third CPrintUnits argument turns the 1600-dot height into
    // 254 units per inch, about 1354 units.
    QImage image{1200, 1600, QImage::Format_RGB32};
    QPainter painter{&image};
    CPrintUnits units{300, 300, 1600 * 254 / 300};
    // drawing draws through painter, so painter must stay active until the image is read.
    CPageDrawing drawing{painter, units};
};

// days gives the item's length in whole or fractional days, so 1.0/24 is one hour; the item is an
// event with the given start.
std::unique_ptr<CDisplayItem> Entry(const QString &subject, const CDateTime &start, double days)
{
    auto e = std::make_unique<CDisplayItem>(CDisplayItem::KindEvent, 0, QString(), start, CDateSpan(days));
    e->SetSubject(subject);
    return e;
}
} // namespace

TEST(AllDayPrintCtrlTest, FortyWholeDayItemsEachGetALane)
{
    ImagePage page;
    CAllDayPrintCtrl banner;
    QFont font;
    font.setPointSize(8);
    banner.SetBannerDays(1, false);
    // 257 is the Day style, as the caption assertion below shows; 258 is the Multi-day style used
    // elsewhere.
    banner.SetPrintStyle(257, PrintOptions{}, font, font);
    banner.SetDate(CDateTime(2024, 3, 12), false, true);
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(banner.AddEntry(Entry(QStringLiteral("Item %1").arg(i), CDateTime(2024, 3, 12), 1.0)));
    // Measure gives the natural lane height before LayoutForPrint squeezes the lanes into the
    // band.
    banner.Measure(page.drawing);
    EXPECT_EQ(banner.CaptionRowHeight(), 0) << "the Day style has no caption row";
    const int lane = banner.LaneHeight();
    ASSERT_GT(lane, 0);
    const PrintRect band{0, 3000, 1800, 2600}; // 400 units: far fewer than 40 lanes
    // LayoutForPrint returns the number of lanes, one per item here, and shrinks the lane height
    // to fit: 400 units over 40 lanes is 10 each.
    EXPECT_EQ(banner.LayoutForPrint(band), 40);
    EXPECT_EQ(banner.LaneHeight(), 10);
    std::set<int> tops;
    for (const auto &e : banner.GetEntries()) {
        EXPECT_EQ(e->GetRect().height(), 10);
        // bar.top <= band.top and bar.bottom >= band.bottom check that each bar stays inside the
        // band, since top is the higher value.
        const PrintRect bar = banner.BarRect(*e, band);
        EXPECT_LE(bar.top, band.top);
        EXPECT_GE(bar.bottom, band.bottom);
        tops.insert(e->GetRect().y());
    }
    // Forty distinct tops show that no two items share a lane, even though every item covers the
    // same day.
    EXPECT_EQ(tops.size(), 40u);
    // Few items keep their natural lane height.
    EXPECT_EQ(CAllDayPrintCtrl::FittedLaneHeight(44, 3, 400), 44);
    EXPECT_EQ(CAllDayPrintCtrl::FittedLaneHeight(44, 500, 400), 1);
}

// With colours and backgrounds the band lies on the view's ground around its bars; without
// backgrounds it stays white.
TEST(AllDayPrintCtrlTest, BandTakesTheViewsGroundOnlyWithBackgrounds)
{
    // The profile keeps LoadViewColors away from the real stored colours.
    TempProfile profile;
    QFont font;
    font.setPointSize(8);
    for (bool backgrounds : {true, false}) {
        ImagePage page;
        // The image starts white, so in the false case any other colour at the probe point would
        // come from the band.
        page.painter.fillRect(page.image.rect(), Qt::white);
        CAllDayPrintCtrl banner;
        banner.SetBannerDays(3, false);
        PrintOptions options;
        options.colours = true;
        // colourBars is the backgrounds switch that decides whether the band around the bars is
        // filled.
        options.colourBars = backgrounds;
        banner.SetPrintStyle(258, options, font, font);
        banner.LoadViewColors();
        banner.SetDate(CDateTime(2024, 3, 11), false, true);
        // Two bars over the first two days: the band has two lanes, empty on the third day.
        ASSERT_TRUE(banner.AddEntry(Entry(QStringLiteral("Fair"), CDateTime(2024, 3, 11), 1.0)));
        ASSERT_TRUE(banner.AddEntry(Entry(QStringLiteral("Trip"), CDateTime(2024, 3, 11), 2.0)));
        // The bars are sorted before Measure so that lanes are given out in display order.
        banner.SortDisplayItems();
        banner.Measure(page.drawing);
        const PrintRect band{0, 1300, 1000, 700};
        const int used = banner.PrintBand(page.drawing, band);
        ASSERT_GT(used, banner.CaptionRowHeight());
        // The painter is ended before pixels are read, so that everything drawn has reached the
        // image.
        page.painter.end();
        // A point in the last column's first lane.
        const PrintRect last = banner.GetPrintCellRect(2, band);
        // One caption row down, then half a lane, lands in the middle of the first lane; y grows
        // upward, so moving down means subtracting.
        const int y = band.top - banner.CaptionRowHeight() - banner.LaneHeight() / 2;
        bool inBar = false;
        for (const auto &e : banner.GetEntries()) {
            const PrintRect bar = banner.BarRect(*e, band);
            inBar = inBar || ((last.left + last.right) / 2 >= bar.left &&
                              (last.left + last.right) / 2 <= bar.right && y <= bar.top && y >= bar.bottom);
        }
        // Neither bar reaches the third day, so the probe lands on the band's ground and not on a
        // bar.
        ASSERT_FALSE(inBar);
        const QColor pixel =
            page.image.pixelColor(page.units.ToDevice((last.left + last.right) / 2, y).toPoint());
        if (backgrounds)
            EXPECT_NE(pixel, QColor(Qt::white));
        else
            EXPECT_EQ(pixel, QColor(Qt::white));
    }
}

TEST(AllDayPrintCtrlTest, MultiDayColumnsShareOneCaptionFormAndLineUpWithTheGrid)
{
    ImagePage page;
    QFont font;
    font.setPointSize(8);
    QFont large = font;
    large.setPointSize(16);
    CAllDayPrintCtrl banner;
    banner.SetBannerDays(14, false);
    // The 16-point second font makes the captions wide enough that the 1200-unit band has to drop
    // to a higher caption level.
    banner.SetPrintStyle(258, PrintOptions{}, font, large);
    banner.SetDate(CDateTime(2024, 3, 11), false, true);
    banner.Measure(page.drawing);
    EXPECT_GT(banner.CaptionRowHeight(), 0);
    const PrintRect narrow{0, 3000, 1200, 2600};
    const PrintRect wide{0, 3000, 20000, 2600};
    // CaptionLevel depends on the band's width: the narrow band needs a higher level than the wide
    // one, and the wide one manages with level 0.
    EXPECT_GT(banner.CaptionLevel(page.drawing, narrow), banner.CaptionLevel(page.drawing, wide));
    EXPECT_EQ(banner.CaptionLevel(page.drawing, wide), 0);

    CTimeGridPrintCtrl grid;
    grid.SetGridDays(14, false);
    // The grid gets the same fonts, days and date as the banner, so any difference in column edges
    // comes from layout alone.
    grid.SetPrintStyle(CTimeGridPrintCtrl::Settings{}, PrintOptions{}, font, large);
    grid.SetDate(false, true, CDateTime(2024, 3, 11));
    grid.Measure(page.drawing);
    // The grid is laid out in the same 1200-unit width as the narrow band, so the fourteen columns
    // must line up.
    grid.LayoutForPrint(page.drawing, PrintRect{0, 2500, 1200, 0});
    for (int c = 0; c < 14; ++c)
        EXPECT_EQ(banner.GetPrintCellRect(c, narrow).left, grid.ColumnLeft(c)) << c;
}

TEST(TimeGridPrintCtrlTest, ItemsOutsideThePrintedHoursAreListedUnderTheGrid)
{
    ImagePage page;
    QFont font;
    font.setPointSize(8);
    CTimeGridPrintCtrl grid;
    grid.SetGridDays(1, false);
    CTimeGridPrintCtrl::Settings settings;
    settings.styleId = 257;
    grid.SetPrintStyle(settings, PrintOptions{}, font, font);
    grid.SetDate(false, true, CDateTime(2024, 3, 12));
    // With 1.0/24, each entry lasts an hour. Early run ends at 7:00 and Late film runs from 21:00
    // to 23:00, so neither touches the printed hours, while Meeting lies inside them.
    grid.AddEntry(Entry(QStringLiteral("Early run"), CDateTime(2024, 3, 12, 6, 0, 0), 1.0 / 24));
    grid.AddEntry(Entry(QStringLiteral("Meeting"), CDateTime(2024, 3, 12, 10, 0, 0), 1.0 / 24));
    grid.AddEntry(Entry(QStringLiteral("Late film"), CDateTime(2024, 3, 12, 21, 0, 0), 2.0 / 24));
    grid.Measure(page.drawing);
    const PrintRect rect{0, 2500, 1800, 0};
    grid.LayoutForPrint(page.drawing, rect);
    QStringList listed, boxed;
    // PlacedEntries holds every entry, with listed set for those printed as text under the grid;
    // the others have a box.
    for (const auto &p : grid.PlacedEntries()) {
        (p.listed ? listed : boxed) << p.entry->GetSubject();
        if (!p.listed) {
            EXPECT_LE(p.box.top, grid.GridTop());
            EXPECT_GE(p.box.bottom, grid.GridBottom());
        }
    }
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Early run"), QStringLiteral("Late film")}));
    EXPECT_EQ(boxed, QStringList{QStringLiteral("Meeting")});
    // Entry 0 is Early run, the first one added, so the list text includes its subject.
    EXPECT_TRUE(grid.ListedText(*grid.PlacedEntries()[0].entry).contains(QStringLiteral("Early run")));
    // The printed hours leave room under them for the list, inside the rectangle.
    EXPECT_GT(grid.GridBottom(), rect.bottom);
    // 18 is what 8:00 to 17:00 at 30 minutes gives: 1020/30 - 480/30.
    EXPECT_EQ(grid.PrintRows().count, 18);

    // A grid area of almost nothing still lays out and prints, with ruling to the bottom.
    settings.ruleToBottom = true;
    // The style is set again, so the new ruleToBottom takes effect before printing.
    grid.SetPrintStyle(settings, PrintOptions{}, font, font);
    // The rectangle is only 3 units tall; PrintGrid reports the 3 units it used, and the pitch
    // bottoms out at 1 as in the Fit cases.
    EXPECT_EQ(grid.PrintGrid(page.drawing, PrintRect{0, 2500, 1800, 2497}), 3);
    EXPECT_EQ(grid.PrintRows().pitch, 1);
}

TEST(TaskPadPrintViewTest, StoredViewIsReadAsTheScreenTaskPadReadsIt)
{
    TempProfile profile;
    const struct
    {
        int stored;
        int view;
    } cases[] = {{0, 0}, {1, 0}, {2, 2}, {3, 0}, {4, 4}, {5, 5}, {6, 6}, {7, 0}, {99, 0}, {-3, 0}};
    for (const auto &c : cases) {
        WriteProfileInt(QStringLiteral("TaskPad"), QStringLiteral("FltT"), c.stored);
        EXPECT_EQ(CTaskPadPrintView::LoadSettings().filter.view, c.view) << c.stored;
        // The print view and CTaskPadFilter::ReadView are compared value by value, so the printout
        // and the screen TaskPad cannot read a stored value differently.
        EXPECT_EQ(CTaskPadPrintView::LoadSettings().filter.view, CTaskPadFilter::ReadView(c.stored)) << c.stored;
    }
    WriteProfileInt(QStringLiteral("TaskPad"), QStringLiteral("FlND"), 0);
    WriteProfileInt(QStringLiteral("TaskPad"), QStringLiteral("UF"), 1);
    EXPECT_FALSE(CTaskPadPrintView::LoadSettings().filter.includeNoDue);
    EXPECT_TRUE(CTaskPadPrintView::LoadSettings().useFilter);
    // Without the TaskPad's settings: Today's Tasks with every include option on.
    WriteProfileInt(QStringLiteral("Printing"), QStringLiteral("PTPS"), 0);
    const CTaskPadPrintView::Settings own = CTaskPadPrintView::LoadSettings();
    EXPECT_EQ(own.filter.view, CTaskPadFilter::ViewToday);
    EXPECT_TRUE(own.filter.includeNoDue && own.filter.includeCompleted && own.filter.dueLaterNeedsStart);
    EXPECT_FALSE(own.useFilter);
}

TEST(TaskPadPrintViewTest, FilterKindsAndRecordsThatNeverPrint)
{
    // Each task below is placed against this day: due on the 11th is before it, due on the 13th is
    // after it.
    const CDateTime today(2024, 3, 12);
    const auto task = [](const char *subject, int dueDay, int startDay) {
        CTaskItem t;
        t.SetSubject(QString::fromLatin1(subject));
        if (dueDay)
            t.SetDueDate(CDateTime(2024, 3, dueDay));
        if (startDay)
            t.SetStartDate(CDateTime(2024, 3, startDay));
        return t;
    };
    const CTaskItem noDue = task("no due", 0, 0), dueToday = task("today", 12, 0),
                    overdue = task("overdue", 11, 0), startsToday = task("starts", 13, 12),
                    dueLater = task("later", 13, 0);
    const auto passes = [&](int view, bool needsStart, const CTaskItem &t) {
        CTaskPadPrintView::Settings s;
        s.filter.view = view;
        s.filter.dueLaterNeedsStart = needsStart;
        CTaskPadPrintView v(s);
        // Each check builds a fresh view over a one-day period at today, so filter settings never
        // carry over from one check to the next.
        v.SetPeriod(today, 1, today);
        return v.PassesTaskFilter(t);
    };
    // View 2 passes only the task due on the 11th, before today; no due date and due today both
    // fail.
    EXPECT_FALSE(passes(2, false, noDue));
    EXPECT_FALSE(passes(2, false, dueToday));
    EXPECT_TRUE(passes(2, false, overdue));
    // In view 6, a task with a start date of today fails and one due tomorrow with no start
    // passes, unless dueLaterNeedsStart asks for a start date.
    EXPECT_FALSE(passes(6, false, startsToday));
    EXPECT_TRUE(passes(6, false, dueLater));
    EXPECT_FALSE(passes(6, true, dueLater));

    CTaskItem deleted = dueToday, hidden = dueToday;
    deleted.SetFlag(CCalendarItem::FlagDeleted, true);
    hidden.SetFlag(CCalendarItem::FlagHidden, true);
    // View 0 passes the plain task due today, so the two failures below come from the deleted and
    // hidden flags alone.
    EXPECT_TRUE(passes(0, false, dueToday));
    EXPECT_FALSE(passes(0, false, deleted));
    EXPECT_FALSE(passes(0, false, hidden));
}

TEST(DayPrintPagesTest, PagesOverTheRange)
{
    TempProfile profile;
    // Both settings in the loop are written to the Multi-day style's printing section.
    const QString multi = GetPrintingSection(258);
    const struct
    {
        const char *what;
        int diw;
        bool workWeek;
        CDateTime start, end;
        int perPage, pages;
        CDateTime lastPage;
    } cases[] = {
        {"5 days over 12", 5, false, CDateTime(2024, 3, 11), CDateTime(2024, 3, 22), 5, 3, CDateTime(2024, 3, 21)},
        {"DIW 1 prints two days", 1, false, CDateTime(2024, 3, 11), CDateTime(2024, 3, 14), 2, 2,
         CDateTime(2024, 3, 13)},
        {"DIW 20 prints fourteen", 20, false, CDateTime(2024, 3, 1), CDateTime(2024, 3, 31), 14, 3,
         CDateTime(2024, 3, 29)},
        // Wednesday to the next Tuesday: two whole weeks.
        {"work week", 5, true, CDateTime(2024, 3, 13), CDateTime(2024, 3, 19), 5, 2, CDateTime(2024, 3, 18)},
    };
    // The work-week case counts weeks from Monday, so Wed 13 and Tue 19 fall in the weeks starting
    // Mar 11 and Mar 18.
    SetFirstDayOfWeek(0); // Monday
    for (const auto &c : cases) {
        WriteProfileInt(multi, QStringLiteral("DIW"), c.diw);
        WriteProfileInt(multi, QStringLiteral("WW"), c.workWeek ? 1 : 0);
        // A new CDayPrintPages is built for each case, so it reads the DIW and WW just written.
        CDayPrintPages pages(258, nullptr, nullptr);
        pages.LoadPrintOptions();
        pages.SetRange(c.start, c.end);
        EXPECT_EQ(pages.DaysPerPage(), c.perPage) << c.what;
        EXPECT_EQ(pages.PageCount(), c.pages) << c.what;
        // PageDate is numbered from 1, so c.pages selects the last page; Value() compares the raw
        // date values.
        EXPECT_EQ(pages.PageDate(c.pages).Value(), c.lastPage.Value()) << c.what;
    }
    CDayPrintPages day(257, nullptr, nullptr);
    day.LoadPrintOptions();
    day.SetRange(CDateTime(2024, 3, 11), CDateTime(2024, 3, 13));
    // The Day style prints one page per day: Mar 11 to 13 is 3 pages.
    EXPECT_EQ(day.PageCount(), 3);
    // With a TaskPad column the calendar keeps the left two thirds.
    const auto parts = CDayPrintPages::SplitBody(PrintRect{0, 2000, 1800, 0}, true);
    // Two thirds of 1800 is 1200, so the TaskPad column starts there; the calendar ends short of
    // it, leaving a gap.
    EXPECT_EQ(parts.taskPad.left, 1200);
    EXPECT_LT(parts.calendar.right, 1200);
}

TEST(DayPageHeaderTest, MonthLineFollowsTheLocalesOrder)
{
    // The 12th of the 12th does not show which way day and month are ordered, so only the locale
    // decides.
    const QDate date(2026, 12, 12);
    const struct
    {
        const char *locale;
        bool monthFirst;
        const char *line;
    } cases[] = {
        {"en_US", true, "December 2026"},
        {"en_GB", false, "December 2026"},
        {"de_DE", false, "Dezember 2026"},
        {"fr_FR", false, "d\u00e9cembre 2026"},
    };
    for (const auto &c : cases) {
        const QLocale locale{QString::fromLatin1(c.locale)};
        EXPECT_EQ(CDayPageHeader::MonthFirst(locale), c.monthFirst) << c.locale;
        EXPECT_EQ(CDayPageHeader::MonthLine(locale, date), QString::fromUtf8(c.line)) << c.locale;
    }
}

// The Multi-day page's title names its first and last day in the program's own date formats
// under each locale, with the year, also across the turn of a year.
TEST(DayPageHeaderTest, RangeTitleNamesTheDaysInTheLocalesDates)
{
    const struct
    {
        const char *locale;
        const char *sameYear;
        const char *acrossYears;
    } cases[] = {
        {"en_US", "December 14 - December 18, 2026", "Monday, December 28, 2026 - Friday, January 1, 2027"},
        {"en_GB", "14 December - 18 December 2026", "Monday, 28 December 2026 - Friday, 1 January 2027"},
        {"de_DE", "14 Dezember - 18 Dezember 2026", "Montag, 28. Dezember 2026 - Freitag, 1. Januar 2027"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        const QLocale locale{QString::fromLatin1(c.locale)};
        // The program's date formats are rebuilt from each locale before RangeTitle, which reads
        // those formats rather than the QLocale.
        BuildLocaleFormats(LocaleDateDataFromLocale(locale, locale));
        EXPECT_EQ(CDayPageHeader::RangeTitle(CDateTime(2026, 12, 14), CDateTime(2026, 12, 18)).toStdString(),
                  c.sameYear);
        EXPECT_EQ(CDayPageHeader::RangeTitle(CDateTime(2026, 12, 28), CDateTime(2027, 1, 1)).toStdString(),
                  c.acrossYears);
    }
    // Rebuilding the default formats keeps this test's last locale out of tests that run later.
    BuildLocaleFormats();
}

TEST(DayPageHeaderTest, AHeaderLowerThanAMiniMonthDrawsNothing)
{
    ImagePage page;
    CDayPageHeader header;
    // MiniHeight is the height the mini month needs, and it is the smallest header that gets
    // drawn.
    const int mini = header.MiniHeight(page.drawing);
    // A rectangle one unit shorter than the mini month gets nothing drawn and returns 0 used.
    EXPECT_EQ(header.DrawDayHeader(page.drawing, PrintRect{0, 2000, 1800, 2000 - mini + 1}, CDateTime(2024, 3, 12)),
              0);
    // With room enough, the returned height is at least the mini month's.
    EXPECT_GE(header.DrawDayHeader(page.drawing, PrintRect{0, 2000, 1800, 0}, CDateTime(2024, 3, 12)), mini);
}

TEST(DayPageHeaderTest, ALargeMiniFontStepsDownToItsBandButNeverBelowTheDefault)
{
    // An A4 page at 100 dots an inch, measured at its own resolution.
    QImage image(QSize(827, 1169), QImage::Format_RGB32);
    // 3937 dots per metre is about 100 dots per inch, so the 827 by 1169 image is an A4 sheet.
    image.setDotsPerMeterX(3937);
    image.setDotsPerMeterY(3937);
    QPainter painter(&image);
    // ForPage takes the resolution from the image, so units here follow its 100 dpi.
    const CPrintUnits units = CPrintUnits::ForPage(image);
    const CPageDrawing drawing(painter, units);
    const CDayPageHeader standard;
    CDayPageHeader large;
    QFont font;
    font.setPointSize(24);
    large.SetMiniFont(font);
    const int standardWidth = standard.MiniWidth(drawing);
    const int standardHeight = standard.MiniHeight(drawing);
    // Room enough: the font as it is.
    const auto roomy = large.FitMini(drawing, 100000, 100000);
    EXPECT_EQ(roomy.width, large.MiniWidth(drawing));
    EXPECT_EQ(roomy.height, large.MiniHeight(drawing));
    EXPECT_GT(roomy.width, 2 * standardWidth);
    // A page 18 cm wide: a third of it at most, still larger than the default.
    const auto a4 = large.FitMini(drawing, 1800, 2500);
    EXPECT_LT(3 * a4.width, 1800);
    EXPECT_GT(a4.width, standardWidth);
    EXPECT_LT(a4.font.pointSizeF(), 24);
    // A short page: a third of its height.
    const auto landscape = large.FitMini(drawing, 100000, 1500);
    // A height of 1500 caps the mini month at 500 units, whatever the width.
    EXPECT_LE(3 * landscape.height, 1500);
    // No room at all: the default size, as without the setting.
    const auto cramped = large.FitMini(drawing, 300, 300);
    // When even the default-size mini month would be too large for a third of the room, FitMini
    // falls back to the default size rather than shrinking below it.
    EXPECT_EQ(cramped.width, standardWidth);
    EXPECT_EQ(cramped.height, standardHeight);
    // A font smaller than the default is never made larger.
    CDayPageHeader small;
    font.setPointSize(6);
    small.SetMiniFont(font);
    // A 6-point font is already smaller than the default, so FitMini keeps it as set.
    EXPECT_EQ(small.FitMini(drawing, 300, 300).width, small.MiniWidth(drawing));
    EXPECT_LT(small.MiniWidth(drawing), standardWidth);
}

TEST(PageDrawingTest, WrappedTextPrintsWholeLinesOnly)
{
    // A box two and a half lines high holds two lines of a long caption; nothing of the third
    // may show under them, where it would run into the box below on paper.
    QImage image(QSize(827, 1169), QImage::Format_RGB32); // A4 at 100 dots an inch
    image.setDotsPerMeterX(3937);
    image.setDotsPerMeterY(3937);
    image.fill(Qt::white);
    QPainter painter(&image);
    const CPrintUnits units = CPrintUnits::ForPage(image);
    const CPageDrawing drawing(painter, units);
    QFont font;
    font.setPointSize(10);
    const double spacing = QFontMetricsF(font, &image).lineSpacing();
    // The box height is derived from the font's own line spacing, so the test holds at any font
    // size.
    const int lineUnits = units.HeightToUnits(spacing);
    // Its bottom is 2.5 lines below the top, so a third line would be half visible if it were
    // clipped rather than left out.
    const PrintRect box{100, 2000, 600, 2000 - lineUnits * 5 / 2};
    drawing.WrappedText(box, font, Qt::black,
                        QStringLiteral("Quarterly planning with the regional sales team about budget, travel and "
                                       "hiring for the next year, with the minutes sent round afterwards"));
    painter.end();
    // normalized() is needed because a page rectangle with top above bottom maps to a device
    // rectangle of negative height.
    const QRectF device = units.ToDevice(box).normalized();
    const auto inkIn = [&](int top, int bottom) {
        int ink = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = int(device.left()); x < int(device.right()); ++x)
                ink += qGray(image.pixel(x, y)) < 128;
        return ink;
    };
    // twoLines is the pixel row where the second line ends.
    const int twoLines = int(device.top() + 2 * spacing);
    EXPECT_GT(inkIn(int(device.top()), twoLines), 0);
    // Starting one pixel past that boundary, nothing down to the bottom of the box may be inked,
    // so no part of the third line is drawn.
    EXPECT_EQ(inkIn(twoLines + 1, int(device.bottom())), 0);
}
