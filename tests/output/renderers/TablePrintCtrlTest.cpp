// The Table style's columns and pages: packing the list's columns into column pages, widths of
// columns chosen without a list, page numbering across column pages, icon columns left out, and
// rows that stand out as in the Tasks view.
#include "output/renderers/TablePrintCtrl.h"
#include "common/QtPrinters.h"
#include "core/dates/DateRules.h"
#include "core/items/DisplayItem.h"
#include "core/items/TaskItem.h"
#include "core/lists/ItemType.h"
#include "core/lists/ItemTypeArt.h"
#include "core/lists/ItemTypeList.h"
#include "views/drawing/ItemTypeArtResources.h"
#include "views/drawing/ItemTypeIconSource.h"
#include "views/drawing/TypeIconDrawing.h"
#include "views/list/ListEntryRules.h"

#include <QCoreApplication>
#include <QDir>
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

// A white page as a printer at 150 dpi gives it.
QImage WhitePage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.setDotsPerMeterX(int(150 / 0.0254));
    image.setDotsPerMeterY(int(150 / 0.0254));
    image.fill(Qt::white);
    return image;
}

// Where a render the tests write is looked at.
QString RenderPath(const QString &name)
{
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("renders"));
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

// Text widths of 10 units a character, bold or not.
int Measure(const QString &text, bool = false)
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

    // Columns chosen without a list: the subject widens to the page, and no further.
    CTablePrintCtrl roomy(rows, 6);
    roomy.SetPrintColumns(ListColumns({{0, 4}, {0, 16}}));
    roomy.SplitColumnsIntoPages(Measure, 2000, false);
    ASSERT_EQ(roomy.ColumnPageCounts(), std::vector<int>{2});
    const int start = roomy.Columns()[1].printedWidth;
    EXPECT_EQ(roomy.Columns()[0].printedWidth, 2000 - start);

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
    QImage image = WhitePage(1240, 1754); // A4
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

namespace {
// Whether any pixel of the area differs from white; `coloured` only counts pixels that are not
// grey.
bool HasInk(const QImage &image, const QRect &area, bool coloured = false)
{
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (p == qRgb(255, 255, 255))
                continue;
            if (!coloured || qRed(p) != qGreen(p) || qGreen(p) != qBlue(p))
                return true;
        }
    return false;
}

// Restores the registered item types, their art and their icons when a test has put its own in.
struct CatalogScope
{
    const IItemTypeCatalog *previous = GetItemTypeCatalog();
    const IItemTypeArt *art = GetItemTypeArt();
    const ITypeIconSource *icons = GetTypeIconSource();
    ~CatalogScope()
    {
        SetItemTypeCatalog(previous);
        SetItemTypeArt(art);
        SetTypeIconSource(icons);
    }
};
} // namespace

TEST(TablePrintCtrlTest, IconColumnsShowPicturesAndRowsTakeTheirTypeColours)
{
    CatalogScope scope;
    // As the program has them: the predefined types with their pictures, and the painters
    // drawing from that list (without the art every type's icon is blank).
    RegisterItemTypeArt();
    CItemTypeList types;
    ASSERT_EQ(types.CreatePredefinedTypes(), S_OK);
    CItemTypeIconSource icons(types);
    SetTypeIconSource(&icons);
    CItemType *own = types.GetType(1);
    ASSERT_NE(own, nullptr);
    own->SetFlags(own->GetFlags() | CItemType::kFlagOwnColors);
    own->SetTextColor(0x00000080);                          // dark red
    own->SetFillColor(0x00C0E0FF);                          // light orange
    types.GetType(2)->SetFlags(types.GetType(2)->GetFlags() & ~CItemType::kFlagOwnColors);
    SetItemTypeCatalog(&types);

    // A coloured type with a reminder, recurring and locked; a plain one with nothing.
    CDisplayItem marked(CDisplayItem::KindEvent, 1, QStringLiteral("Meeting"), CDateTime(2024, 5, 14, 10, 0),
                        CDateSpan(1.0 / 24));
    marked.SetSubject(QStringLiteral("Budget review"));
    marked.SetFlags(CDisplayItem::FlagReminder | CDisplayItem::FlagRecurring | CDisplayItem::FlagLocked);
    CDisplayItem plain(CDisplayItem::KindEvent, 2, QStringLiteral("Call"), CDateTime(2024, 5, 15, 10, 0),
                       CDateSpan(1.0 / 24));
    plain.SetSubject(QStringLiteral("Phone the bank"));

    QImage image = WhitePage(1240, 600);
    const CPrintUnits units = CPrintUnits::ForPage(image);
    const PrintRect body = CPrintUnits::PageRect(image);
    QPainter painter(&image);
    for (bool colour : {true, false}) {
        SCOPED_TRACE(colour ? "in colour" : "black and white");
        image.fill(Qt::white);
        CTablePrintCtrl table({&marked, &plain}, 6);
        // Icon, Recurring, Reminder, Locked, Subject.
        table.SetPrintColumns(ListColumns({{0, 0}, {0, 1}, {0, 2}, {0, 10}, {0, 4}}));
        table.SetColour(colour);
        ASSERT_EQ(table.CountPages(painter, units, body), 1);
        table.PrintPage(painter, units, body, 1);
        const int rowHeight = table.RowHeight();
        auto cell = [&](int row, int column) {
            int left = body.left;
            for (int c = 0; c < column; ++c)
                left += table.Columns()[std::size_t(c)].printedWidth;
            const int top = body.top - row * rowHeight;
            const int right = left + table.Columns()[std::size_t(column)].printedWidth;
            // Inside the grid lines.
            return units.ToDevice(PrintRect{left + 4, top - 4, right - 4, top - rowHeight + 4}).toRect();
        };
        // The heading shows the column's picture; the rows the item's.
        for (int column = 0; column < 4; ++column) {
            EXPECT_TRUE(HasInk(image, cell(0, column))) << "heading " << column;
            EXPECT_TRUE(HasInk(image, cell(1, column))) << "marked " << column;
        }
        EXPECT_TRUE(HasInk(image, cell(1, 0), true)); // the type's icon is in colour
        EXPECT_TRUE(HasInk(image, cell(2, 0)));       // every item has a type icon
        for (int column = 1; column < 4; ++column)
            EXPECT_FALSE(HasInk(image, cell(2, column))) << "plain " << column;
        // The coloured type fills its row at the subject's empty end; the plain row stays white.
        const QRect end = cell(1, 4);
        const QRgb fill = image.pixel(end.right() - 4, end.center().y());
        if (colour)
            EXPECT_EQ(fill, qRgb(0xFF, 0xE0, 0xC0));
        else
            EXPECT_EQ(fill, qRgb(255, 255, 255));
        const QRect plainEnd = cell(2, 4);
        EXPECT_EQ(image.pixel(plainEnd.right() - 4, plainEnd.center().y()), qRgb(255, 255, 255));
        if (colour) {
            EXPECT_TRUE(
                image.copy(0, 0, 1240, 200).save(RenderPath(QStringLiteral("output_table_icons.png"))));
        }
    }
}

namespace {
// Dark pixels in the area: the ink of the text written there.
int DarkPixels(const QImage &image, const QRect &area)
{
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += qGray(image.pixel(x, y)) < 128;
    return n;
}
} // namespace

// Rows of tasks stand out on paper as in the Tasks view: an overdue task in bold, a completed one
// struck out, the rest plain; the same subject in each, so only the font tells them apart.
TEST(TablePrintCtrlTest, TaskRowsStandOutAsInTheTasksView)
{
    struct Clock
    {
        Clock()
        {
            SetNowProvider([] { return CDateTime(2026, 6, 10, 10, 0); });
            UpdateToday();
        }
        ~Clock()
        {
            SetNowProvider({});
            ResetToday();
        }
    } clock;
    auto task = [](int dueInDays, bool completed) {
        CTaskItem t;
        t.SetSubject(QStringLiteral("Send the quarterly figures"));
        CDateTime due = GetToday();
        AddDays(due, dueInDays);
        t.SetDueDate(due);
        if (completed)
            t.MarkCompleted(GetToday());
        return t.MakeDisplayItem(0);
    };
    const std::unique_ptr<CDisplayItem> rows[] = {task(3, false), task(-2, false), task(-2, true)};
    ASSERT_TRUE(rows[1]->HasFlag(CDisplayItem::FlagOverdue));
    const ListRowEmphasis expected[] = {ListRowEmphasis::Normal, ListRowEmphasis::Bold,
                                        ListRowEmphasis::StruckOut};

    QImage image = WhitePage(1240, 400);
    const CPrintUnits units = CPrintUnits::ForPage(image);
    const PrintRect body = CPrintUnits::PageRect(image);
    QPainter painter(&image);
    CTablePrintCtrl table({rows[0].get(), rows[1].get(), rows[2].get()}, CTablePrintCtrl::kTaskListKind);
    table.SetPrintColumns(ListColumns({{0, 4}, {0, 35}}));
    ASSERT_EQ(table.CountPages(painter, units, body), 1);
    table.PrintPage(painter, units, body, 1);
    painter.end();
    EXPECT_TRUE(image.copy(0, 0, 1240, 160).save(RenderPath(QStringLiteral("output_table_task_rows.png"))));

    // The subject cell of each row, inside the grid lines.
    auto subjectInk = [&](int row) {
        const int top = body.top - (row + 1) * table.RowHeight();
        const int right = body.left + table.Columns()[0].printedWidth;
        return DarkPixels(
            image, units.ToDevice(PrintRect{body.left + 4, top - 4, right - 4, top - table.RowHeight() + 4})
                       .toRect());
    };
    const int plain = subjectInk(0);
    ASSERT_GT(plain, 0);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(ListRowEmphasisOf(*rows[row]), expected[row]) << row;
        // Bold and a strike-out line each add ink to the same letters.
        if (expected[row] != ListRowEmphasis::Normal) {
            EXPECT_GT(subjectInk(row), plain * 11 / 10) << row;
        }
    }
}
