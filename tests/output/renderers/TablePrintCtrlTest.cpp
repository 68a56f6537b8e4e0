// The Table style's columns and pages: packing the list's columns into column pages, widths of
// columns chosen without a list, page numbering across column pages, and icon columns left out.
#include "output/renderers/TablePrintCtrl.h"
#include "common/QtPrinters.h"
#include "core/items/DisplayItem.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {
std::vector<CTablePrintColumns::Column> ListColumns(std::initializer_list<std::pair<int, int>> widthAndId)
{
    std::vector<CTablePrintColumns::Column> columns;
    for (const auto &[width, id] : widthAndId)
        columns.push_back({width, id});
    return columns;
}

// Text widths of 10 units a character.
int Measure(const QString &text)
{
    return int(text.size()) * 10;
}
} // namespace

TEST(TablePrintCtrlTest, ListColumnsArePackedIntoColumnPages)
{
    // A list column of w pixels prints w * 254 / 96 + 12 units wide.
    struct Case
    {
        const char *what;
        std::vector<CTablePrintColumns::Column> columns;
        int pageWidth;
        std::vector<int> pages;
        std::vector<int> widths;
    } cases[] = {
        {"all fit", ListColumns({{96, 4}, {96, 16}, {96, 17}}), 1000, {3}, {266, 266, 266}},
        {"twice the page",
         ListColumns({{96, 4}, {96, 16}, {96, 17}, {96, 20}}),
         540,
         {2, 2},
         {266, 266, 266, 266}},
        {"an exact fit stays on the page", ListColumns({{96, 4}, {96, 16}}), 532, {2}, {266, 266}},
        {"one over the page is cut alone",
         ListColumns({{96, 4}, {960, 20}, {96, 16}}),
         1000,
         {1, 1, 1},
         {266, 1000, 266}},
        {"icon columns by their pixels", ListColumns({{18, 1}, {96, 4}}), 1000, {2}, {48, 266}},
    };
    for (const Case &c : cases) {
        CTablePrintCtrl table({}, 6);
        table.SetPrintColumns(c.columns);
        table.SplitColumnsIntoPages(Measure, c.pageWidth, false);
        EXPECT_EQ(table.ColumnPageCounts(), c.pages) << c.what;
        std::vector<int> widths;
        for (const auto &col : table.Columns())
            widths.push_back(col.printedWidth);
        EXPECT_EQ(widths, c.widths) << c.what;
    }
}

TEST(TablePrintCtrlTest, PagesRunAcrossTheColumnPagesFirst)
{
    struct Case
    {
        int page, columnPages, band, columnPage;
    } cases[] = {{1, 2, 0, 0}, {2, 2, 0, 1}, {3, 2, 1, 0}, {4, 2, 1, 1},
                 {5, 3, 1, 1}, {1, 1, 0, 0}, {9, 1, 8, 0}};
    for (const Case &c : cases) {
        int band = -1, columnPage = -1;
        CTablePrintCtrl::PageCell(c.page, c.columnPages, band, columnPage);
        EXPECT_EQ(band, c.band) << c.page;
        EXPECT_EQ(columnPage, c.columnPage) << c.page;
    }
}

TEST(TablePrintCtrlTest, SubjectTakesTheRestButNeverLessThanItsHeading)
{
    CDisplayItem event(CDisplayItem::KindEvent, 0, QStringLiteral("Meeting"), CDateTime(2024, 5, 14, 10, 0),
                       CDateSpan(1.0 / 24));
    event.SetSubject(QStringLiteral("Budget"));
    std::vector<const CDisplayItem *> rows{&event};

    // Columns chosen without a list: the subject widens to the page.
    CTablePrintCtrl roomy(rows, 6);
    roomy.SetPrintColumns(ListColumns({{0, 4}, {0, 16}}));
    roomy.SplitColumnsIntoPages(Measure, 2000, false);
    ASSERT_EQ(roomy.ColumnPageCounts(), std::vector<int>{2});
    const int start = roomy.Columns()[1].printedWidth;
    EXPECT_EQ(roomy.Columns()[0].printedWidth, 2000 - start + 2);

    // Other columns wider than the page: the subject keeps its heading's width.
    CTablePrintCtrl crowded(rows, 6);
    crowded.SetPrintColumns(ListColumns({{0, 4}, {0, 16}, {0, 17}, {0, 20}, {0, 7}}));
    crowded.SplitColumnsIntoPages(Measure, 100, false);
    EXPECT_EQ(crowded.Columns()[0].printedWidth, Measure(QStringLiteral("Subject")) + 12);
}

TEST(TablePrintCtrlTest, IconColumnsOnlyWithImages)
{
    CTablePrintCtrl table({}, 6);
    table.SetPrintColumns(
        ListColumns({{0, 0}, {0, 1}, {0, 4}, {0, 2}, {0, 3}, {0, 10}, {0, 16}, {0, 32}, {0, 33}}));
    EXPECT_TRUE(table.DropUnprintedColumns(true));
    EXPECT_EQ(table.Columns().size(), 9u);
    EXPECT_FALSE(table.DropUnprintedColumns(false));
    ASSERT_EQ(table.Columns().size(), 2u);
    EXPECT_EQ(table.Columns()[0].fieldId, 4);
    EXPECT_EQ(table.Columns()[1].fieldId, 16);
}

TEST(TablePrintCtrlTest, CountsBandsTimesColumnPagesAndAnEmptyListPrintsItsHeading)
{
    QImage image(1240, 1754, QImage::Format_RGB32); // A4 at 150 dpi
    image.setDotsPerMeterX(int(150 / 0.0254));
    image.setDotsPerMeterY(int(150 / 0.0254));
    const CPrintUnits units = CPrintUnits::ForPage(image);
    const PrintRect body = CPrintUnits::PageRect(image);
    QPainter painter(&image);

    CTablePrintCtrl empty({}, 6);
    empty.SetPrintColumns(ListColumns({{200, 4}, {200, 16}}));
    EXPECT_EQ(empty.CountPages(painter, units, body), 1);

    std::vector<std::unique_ptr<CDisplayItem>> items;
    std::vector<const CDisplayItem *> rows;
    for (int i = 0; i < 250; ++i) {
        items.push_back(std::make_unique<CDisplayItem>(CDisplayItem::KindEvent, 0, QStringLiteral("Meeting"),
                                                       CDateTime(2024, 5, 14, 10, 0), CDateSpan(1.0 / 24)));
        items.back()->SetSubject(QStringLiteral("Row %1").arg(i));
        rows.push_back(items.back().get());
    }
    CTablePrintCtrl wide(rows, 6);
    wide.SetPrintColumns(ListColumns({{300, 4}, {300, 16}, {300, 17}}));
    const int pages = wide.CountPages(painter, units, body);
    const int perPage = (body.Height() - wide.RowHeight()) / wide.RowHeight();
    const int bands = (250 + perPage - 1) / perPage;
    EXPECT_EQ(wide.ColumnPages(), 2);
    EXPECT_EQ(pages, bands * 2);
}
