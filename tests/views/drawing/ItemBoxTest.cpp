// Item-box icon sizes by row height, icon stacking, and offscreen renders of views with entries.
#include "views/drawing/ItemBox.h"
#include "common/PaintProbe.h"
#include "core/items/DisplayItem.h"
#include "core/lists/ItemTypeCatalog.h"
#include "core/lists/ItemTypeList.h"
#include "views/base/CalendarViewWnd.h"
#include "toolkit/drawing/DrawHelpers.h"
#include "views/drawing/ItemTypeIconSource.h"
#include "toolkit/style/MenuLook.h"
#include "views/drawing/TypeIconDrawing.h"
#include "toolkit/style/ViewResources.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

// Checks the item-box painting helpers against fixed numbers and read-back pixels. It covers the
// icon sizes and offsets chosen from the row height, the status glyph list chosen from an entry's
// kind and flags, and the layout that stacks icons and sets where the text starts. Render tests
// paint through a small view subclass inside an offscreen window, or straight into an image, then
// sample pixels at computed points. Tests that change process-wide state (the shared colour look,
// the item-type catalog, the icon source) set it back before they end, because later tests read
// the same singletons.
TEST(ItemBoxTest, IconSizesFollowTheRowHeight)
{
    // Row heights under 18 take 14x11 status icons, 18 to 24 take 18x15, and 25 and up take 25x20.
    // The type icon follows the row height but is at most 16 below 25 (17 and 24 both give 16),
    // then 25 from 25 on.
    struct Case
    {
        int rowHeight;
        QSize status;
        int type;
    };
    const Case cases[] = {{14, {14, 11}, 14}, {16, {14, 11}, 16}, {17, {14, 11}, 16}, {18, {18, 15}, 16},
                          {24, {18, 15}, 16}, {25, {25, 20}, 25}, {40, {25, 20}, 25}};
    for (const Case &c : cases) {
        const ItemBoxIconSizes s = ItemBoxIcons(c.rowHeight);
        EXPECT_EQ(s.status, c.status) << c.rowHeight;
        EXPECT_EQ(s.type, c.type) << c.rowHeight;
    }
    // An 11-pixel icon in a 16-pixel row sits 3 down, while a full-height 16-pixel icon still sits
    // 1 down, not 0.
    EXPECT_EQ(ItemBoxIconOffset(16, 11), 3);
    EXPECT_EQ(ItemBoxIconOffset(16, 16), 1);
}

namespace {
// A view that draws its entries where the test placed them.
class BoxView : public CCalendarViewCtrl
{
  public:
    // Ignores the update rectangle and paints every entry at the rectangle the test set with
    // SetRect, so pixel checks can rely on known coordinates.
    void Draw(QPainter &painter, const QRect &) override
    {
        for (const auto &e : GetEntries())
            DrawItemBox(painter, *this, *e, e->GetRect(), false);
    }
};
} // namespace

TEST(ItemBoxTest, OffscreenRenderPaintsEntriesAtTheirRectangles)
{
    // The look is shared by every test: put it back afterwards.
    struct RestoreLook
    {
        // Captured when restore is built, before any colour below changes, and written back by the
        // destructor when the test's scope ends.
        CMenuLook::Colors saved = CMenuLook::Instance().GetColors();
        ~RestoreLook() { CMenuLook::Instance().SetColors(saved); }
    } restore;
    CMenuLook::Colors colors = CMenuLook::Instance().GetColors();
    // Colours are in 0x00BBGGRR order, as the pixel checks show: 0x00FFFF00 reads back as
    // (0,255,255).
    colors.viewBackground = 0x00FFFF00; // cyan boxes
    colors.itemText = 0x00000000;
    colors.frame = 0x000000FF;
    CMenuLook::Instance().SetColors(colors);

    BoxView view;
    view.m_gradient = 0;
    // The white view background is what the pixels outside the box must show.
    view.m_backgroundColour = 0x00FFFFFF;
    auto entry = std::make_unique<CDisplayItem>(CDisplayItem::KindEvent, 0, "Appointment",
                                                CDateTime(2024, 3, 4, 9, 0, 0), CDateSpan(1.0 / 24));
    // The box spans x 10..69 and y 10..25, so (40,12) falls inside it while (5,5) and (80,18) fall
    // outside.
    entry->SetRect(QRect(10, 10, 60, 16));
    view.AddEntry(std::move(entry));

    CCalendarViewWnd wnd(view);
    wnd.resize(100, 50);
    // grab renders the widget offscreen without showing it.
    const QImage image = wnd.grab().toImage();
    EXPECT_EQ(QColor(image.pixel(40, 12)), QColor(0, 255, 255)) << "inside the box";
    EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(255, 255, 255)) << "outside the box";
    EXPECT_EQ(QColor(image.pixel(80, 18)), QColor(255, 255, 255));
}

TEST(ItemBoxTest, StatusGlyphsFollowTheFlags)
{
    struct Case
    {
        int kind;
        std::uint32_t flags;
        std::vector<int> glyphs;
    };
    using D = CDisplayItem;
    // Expected lists keep their order: reminder with recurring gives 1 before 0, and recurring
    // with changed gives the single glyph 2 instead of 0. Locked alone gives 5, but 4 when it is
    // also an own item, and a completed task shows 8 in place of 7.
    const Case cases[] = {
        {D::KindEvent, 0, {}},
        {D::KindTask, 0, {7}},
        {D::KindTask, D::FlagCompleted, {8}},
        {D::KindEvent, D::FlagReminder | D::FlagRecurring, {1, 0}},
        {D::KindEvent, D::FlagRecurring | D::FlagChanged, {2}},
        {D::KindEvent, D::FlagLocked | D::FlagOwnItem | D::FlagNotes, {4, 3}},
        {D::KindEvent, D::FlagLocked, {5}},
        {D::KindTask, D::FlagCompleted | D::FlagReminder | D::FlagNotes, {8, 1, 3}},
    };
    for (const Case &c : cases) {
        // Built fresh for each case so no kind or flags carry over from the previous one.
        CDisplayItem e;
        e.SetKind(c.kind);
        e.SetFlags(c.flags);
        EXPECT_EQ(ItemBoxStatusGlyphs(e), c.glyphs) << std::hex << c.flags;
    }
}

TEST(ItemBoxTest, IconsStackDownThenStartNewColumns)
{
    // One row: every icon in the first row, side by side, 1 pixel apart.
    ItemBoxLayout one = LayoutItemBoxIcons(QRect(0, 0, 100, 16), 16, true, {1, 3});
    ASSERT_EQ(one.icons.size(), 3u);
    EXPECT_EQ(one.icons[0].glyph, -1);
    // The type icon (glyph -1, present only because the flag argument is true) is 16x16 at y 1.
    // The status icons are 14x11 at y 3, each starting 1 pixel after the previous one ends:
    // 0+16+1=17, 17+14+1=32, and the text at 32+14+1=47.
    EXPECT_EQ(one.icons[0].rect, QRect(0, 1, 16, 16));
    EXPECT_EQ(one.icons[1].rect, QRect(17, 3, 14, 11));
    EXPECT_EQ(one.icons[2].rect, QRect(32, 3, 14, 11));
    EXPECT_EQ(one.textLeft, 47);

    // Three rows: a column of three, the fourth starts the next column.
    ItemBoxLayout tall = LayoutItemBoxIcons(QRect(0, 0, 100, 48), 16, false, {7, 1, 0, 3});
    ASSERT_EQ(tall.icons.size(), 4u);
    // Without a type icon, a 48-pixel box holds three 16-pixel rows at y 3, 19 and 35. The fourth
    // icon moves right by 14+1 to x 15, and the text starts after it at 15+14+1=30.
    EXPECT_EQ(tall.icons[0].rect.topLeft(), QPoint(0, 3));
    EXPECT_EQ(tall.icons[1].rect.topLeft(), QPoint(0, 19));
    EXPECT_EQ(tall.icons[2].rect.topLeft(), QPoint(0, 35));
    EXPECT_EQ(tall.icons[3].rect.topLeft(), QPoint(15, 3));
    EXPECT_EQ(tall.textLeft, 30);

    // A single column leaves 2 pixels before the text; no icons, 1 pixel.
    EXPECT_EQ(LayoutItemBoxIcons(QRect(5, 0, 100, 48), 16, false, {7, 1}).textLeft, 5 + 14 + 2);
    // With no glyphs and no type icon, the text starts 1 pixel in from the left: 5+1=6.
    EXPECT_EQ(LayoutItemBoxIcons(QRect(5, 0, 100, 48), 16, false, {}).textLeft, 6);
    // Larger rows take the larger icons.
    EXPECT_EQ(LayoutItemBoxIcons(QRect(0, 0, 100, 25), 25, true, {1}).icons[1].rect.size(), QSize(25, 20));
}

namespace {
class FakeIcons : public ITypeIconSource
{
  public:
    // Returns a solid (0,200,0) square only for index 0 and a null pixmap for every other index,
    // so a green pixel can only come from the first type's icon.
    QPixmap TypeIcon(int index, int size) const override
    {
        if (index != 0)
            return {};
        QPixmap p(size, size);
        p.fill(QColor(0, 200, 0));
        return p;
    }
};

// Clips the area to the image first, so areas that run past its edges read no pixels out of range.
// It compares whole QRgb values, so images must carry alpha 255 in every pixel to match qRgb
// colours.
int CountIn(const QImage &image, const QRect &area, QRgb colour)
{
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}
} // namespace

TEST(ItemBoxTest, RenderShowsTypeColoursIconsNotesAndAllDayFrames)
{
    InitViewResources();
    const CMenuLook::Colors saved = CMenuLook::Instance().GetColors();
    CMenuLook::Colors colors = saved;
    // As above, colours are 0x00BBGGRR: the frame 0x00FF0000 reads back as qRgb(0,0,255).
    colors.viewBackground = 0x00FFFFFF;
    colors.itemText = 0x00000000;
    colors.frame = 0x00FF0000; // blue
    CMenuLook::Instance().SetColors(colors);

    CItemTypeList types;
    CItemType red(QStringLiteral("Red"));
    // Own colours let the type's fill and text colours replace the look's: fill 0x000000FF reads
    // back as red, and text 0x00FFFFFF as white.
    red.SetFlags(red.GetFlags() | CItemType::kFlagOwnColors);
    red.SetFillColor(0x000000FF);
    red.SetTextColor(0x00FFFFFF);
    ASSERT_TRUE(types.AddType(red, ImagePixels(32 * 32, 0xFF00C800), ImagePixels(16 * 16, 0xFF00C800)));
    SetItemTypeCatalog(&types);
    FakeIcons icons;
    SetTypeIconSource(&icons);

    BoxView view;
    view.m_gradient = 0;
    view.m_backgroundColour = 0x00FFFFFF;
    view.m_showTypeIcon = 1;
    view.m_showStatusIcons = 1;
    view.m_showNotes = 1;
    view.m_rowHeight = 16;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    QFont struck = font;
    struck.setStrikeOut(true);
    view.SetFonts(font, struck, font);

    auto timed = std::make_unique<CDisplayItem>(CDisplayItem::KindEvent, 0, QStringLiteral("Red"),
                                                CDateTime(2024, 3, 4, 9, 0, 0), CDateSpan(1.0 / 24));
    timed->SetSubject(QStringLiteral("Red type"));
    timed->SetFlags(timed->GetFlags() | CDisplayItem::FlagReminder);
    const QRect timedRect(10, 10, 200, 18);
    timed->SetRect(timedRect);
    view.AddEntry(std::move(timed));

    // With no type name, this entry is expected to draw its notes in the look's black item text on
    // white.
    auto tall = std::make_unique<CDisplayItem>(CDisplayItem::KindEvent, -1, QString(),
                                               CDateTime(2024, 3, 4, 10, 0, 0), CDateSpan(2.0 / 24));
    tall->SetSubject(QStringLiteral("Tall"));
    tall->SetNotes(QStringLiteral("Notes under the subject"));
    tall->SetFlags(tall->GetFlags() | CDisplayItem::FlagNotes);
    const QRect tallRect(10, 40, 200, 70);
    tall->SetRect(tallRect);
    view.AddEntry(std::move(tall));

    auto bar = std::make_unique<CDisplayItem>(CDisplayItem::KindEvent, -1, QString(), CDateTime(2024, 3, 1),
                                              CDateSpan(5.0));
    bar->SetSubject(QStringLiteral("Trip"));
    // Marks the bar as continuing from before its rectangle; the checks below expect the frame to
    // be missing on its left edge.
    bar->SetFlags(bar->GetFlags() | CDisplayItem::FlagBeginsBefore);
    const QRect barRect(10, 120, 200, 18);
    bar->SetRect(barRect);
    view.AddEntry(std::move(bar));

    CCalendarViewWnd wnd(view);
    wnd.resize(230, 150);
    // RGB32 gives every pixel() read alpha 255, matching the qRgb values compared below.
    const QImage image = wnd.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("renders"));
    QDir().mkpath(folder);
    // Saved beside the test binary for viewing; no check reads the file back.
    image.save(QDir(folder).filePath(QStringLiteral("itembox.png")));

    const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0), redFill = qRgb(255, 0, 0);
    // The typed entry: its type's fill, its icon where the layout puts it, its reminder glyph
    // in the type's text colour.
    const QRect inner = timedRect.adjusted(1, 1, -1, -1);
    const ItemBoxLayout layout = LayoutItemBoxIcons(inner, 16, true, {1});
    ASSERT_EQ(layout.icons.size(), 2u);
    // Three pixels in from the right edge, at mid height, lies past the text and shows the type's
    // fill.
    EXPECT_EQ(image.pixel(timedRect.right() - 3, timedRect.center().y()), redFill);
    EXPECT_EQ(image.pixel(layout.icons[0].rect.center()), qRgb(0, 200, 0));
    EXPECT_GT(CountIn(image, layout.icons[1].rect, white), 0);
    // White pixels in the 60 pixels after textLeft show the subject was drawn in the type's text
    // colour.
    EXPECT_GT(CountIn(image, QRect(layout.textLeft, inner.top(), 60, inner.height()), white), 0); // text

    // The tall entry: the notes below the subject's line.
    const QRect below(tallRect.left() + 2, tallRect.top() + 20, tallRect.width() - 4, 40);
    // The strip starts 20 pixels under the box top, below the subject line; more than 10 black
    // pixels there count as the notes text.
    EXPECT_GT(CountIn(image, below, black), 10);

    // The all-day bar: framed in the frame colour, notched on the side it continues from.
    const QRgb blue = qRgb(0, 0, 255);
    EXPECT_EQ(image.pixel(barRect.center().x(), barRect.top()), blue);
    EXPECT_EQ(image.pixel(barRect.right(), barRect.center().y()), blue);
    // The left edge at mid height stays white: there is no frame on the side the bar continues
    // from.
    EXPECT_EQ(image.pixel(barRect.left(), barRect.center().y()), white);

    // Both globals point at locals of this test, so they are cleared before those locals go out of
    // scope.
    SetTypeIconSource(nullptr);
    SetItemTypeCatalog(nullptr);
    CMenuLook::Instance().SetColors(saved);
}

TEST(ItemBoxTest, GradientRunsFromTheTypesLightShadeToItsDarkOne)
{
    InitViewResources();
    if (GetDisplayColorCount(true) <= 256)
        GTEST_SKIP() << "no gradients at 256 colours or fewer";
    CItemTypeList types;
    CItemType blue(QStringLiteral("Blue"));
    blue.SetFlags(blue.GetFlags() | CItemType::kFlagOwnColors);
    blue.SetFillColor(0x00C08040);
    ASSERT_TRUE(types.AddType(blue, ImagePixels(32 * 32, 0), ImagePixels(16 * 16, 0)));
    SetItemTypeCatalog(&types);
    const GradientPair shades = types.GetType(0)->GetGradientColors();
    // Equal shades would let a flat box pass the checks below, so the test requires them to
    // differ.
    ASSERT_NE(shades.light, shades.dark);

    BoxView view;
    view.m_gradient = 1;
    auto e = std::make_unique<CDisplayItem>(CDisplayItem::KindEvent, 0, QStringLiteral("Blue"),
                                            CDateTime(2024, 3, 4, 9, 0, 0), CDateSpan(1.0 / 24));
    const QRect box(0, 0, 40, 60);
    // Paints the box straight into a 40x60 image without a window; e is never added to the view.
    const QImage image = PaintImage(40, 60, [&](QPainter &p) { DrawItemBox(p, view, *e, box, false); });
    SetItemTypeCatalog(nullptr);
    // Sample the right edge, clear of the text.
    const QColor top = image.pixelColor(box.right() - 2, box.top() + 1);
    const QColor bottom = image.pixelColor(box.right() - 2, box.bottom() - 1);
    // Only the red channel is compared, within 8 levels, on rows one pixel inside the top and
    // bottom.
    EXPECT_LE(std::abs(top.red() - ToQColor(shades.light).red()), 8);
    EXPECT_LE(std::abs(bottom.red() - ToQColor(shades.dark).red()), 8);
    // The top must be lighter than the bottom, which pins the direction of the gradient.
    EXPECT_GT(top.lightness(), bottom.lightness());
}

TEST(ItemBoxTest, GradientBetweenEqualShadesPaintsAsAFlatBox)
{
    // Items without colours of their own have one shade for both ends of the gradient: a timed box
    // and an all-day bar (framed in the frame colour) paint exactly as with gradients off.
    InitViewResources();
    const CMenuLook::Colors saved = CMenuLook::Instance().GetColors();
    CMenuLook::Colors colors = saved;
    colors.viewBackground = 0x00E0F0FF;
    colors.frame = 0x00FF0000;
    CMenuLook::Instance().SetColors(colors);
    BoxView view;
    view.m_rowHeight = 16;
    const CDateTime day(2024, 3, 4);
    const CDisplayItem timed(CDisplayItem::KindEvent, -1, QString(), CDateTime(2024, 3, 4, 9, 0, 0),
                             CDateSpan(1.0 / 24));
    CDisplayItem bar(CDisplayItem::KindEvent, -1, QString(), day, CDateSpan(2.0));
    // The all-day flag makes this entry the bar that the comment above expects framed in the frame
    // colour.
    bar.SetFlags(bar.GetFlags() | CDisplayItem::FlagAllDay);
    // The cast gives both list elements the type const CDisplayItem *, because timed is const and
    // bar is not, so the initializer list deduces one type.
    for (const CDisplayItem *e : {&timed, static_cast<const CDisplayItem *>(&bar)}) {
        const QRect box(2, 2, 60, 18);
        QImage painted[2];
        for (int gradient = 0; gradient < 2; ++gradient) {
            view.m_gradient = gradient;
            // The same view paints the entry once with gradients off and once with them on; the
            // two images must match exactly.
            painted[gradient] = PaintImage(64, 22, [&](QPainter &p) { DrawItemBox(p, view, *e, box, false); });
        }
        EXPECT_EQ(painted[0], painted[1]) << (e == &bar ? "all-day bar" : "timed box");
    }
    CMenuLook::Instance().SetColors(saved);
}

TEST(ItemBoxTest, KeptCaptionsCutEachToItsOwnWidthAndFont)
{
    // Boxes that share a caption at two widths, and a completed task with the same caption in its
    // own font, painted by one view that keeps its shaped captions: each box paints as it does
    // from a view that has kept nothing.
    BoxView view;
    QFont font;
    font.setPixelSize(12);
    QFont struck = font;
    struck.setStrikeOut(true);
    view.SetFonts(font, struck, font);
    view.m_rowHeight = 16;
    const QString caption = QStringLiteral("A caption much wider than the narrow box");
    auto event = std::make_unique<CDisplayItem>(CDisplayItem::KindEvent, 0, QStringLiteral("Type"),
                                                CDateTime(2024, 3, 4, 9, 0, 0), CDateSpan(1.0 / 24));
    event->SetSubject(caption);
    auto task = std::make_unique<CDisplayItem>(CDisplayItem::KindTask, 0, QStringLiteral("Type"),
                                               CDateTime(2024, 3, 4, 9, 0, 0), CDateSpan(1.0 / 24));
    task->SetSubject(caption);
    task->SetFlags(task->GetFlags() | CDisplayItem::FlagCompleted);
    // The event's caption at widths 200 and 60, then the struck task at 60, then the event at 200
    // again. A cache keyed only on the caption, or on the caption and width, would hand some box
    // another box's shaped text.
    const struct
    {
        const CDisplayItem *entry;
        QRect box;
    } boxes[] = {{event.get(), QRect(0, 0, 200, 18)},
                 {event.get(), QRect(0, 20, 60, 18)},
                 {task.get(), QRect(0, 40, 60, 18)},
                 {event.get(), QRect(0, 60, 200, 18)}};
    const QImage shared = PaintImage(200, 80, [&](QPainter &p) {
        // The first pass fills whatever the view keeps; the second paints over the same boxes from
        // what was kept, and that result is what gets compared.
        for (int pass = 0; pass < 2; ++pass)
            for (const auto &b : boxes)
                DrawItemBox(p, view, *b.entry, b.box, false);
    });
    const QImage fresh = PaintImage(200, 80, [&](QPainter &p) {
        // A new view per box keeps nothing from one box to the next.
        for (const auto &b : boxes) {
            BoxView own;
            own.SetFonts(font, struck, font);
            own.m_rowHeight = 16;
            DrawItemBox(p, own, *b.entry, b.box, false);
        }
    });
    EXPECT_EQ(shared, fresh);
}
