// Drawing helpers: colour conversion, the menu look's choices by item state, fill shades,
// gradients, status glyphs (strip choice by height, visible width) and small images.
#include "toolkit/drawing/DrawHelpers.h"
#include "common/PaintProbe.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// A look whose every colour is different, so each getter's choice can be told apart.
CMenuLook DistinctLook()
{
    CMenuLook::Colors c;
    COLORREF next = 0x010101;
    // The lambda adds 0x10 and returns the updated value, so the first colour is 0x010111 and each
    // later one is 0x10 higher; no two getters can then return the same colour by chance.
    auto take = [&next] { return next += 0x000010; };
    c.window = take();
    c.textNormal = take();
    c.textHot = take();
    c.textDisabled = take();
    c.borderPlain = take();
    c.borderHighlight = take();
    c.hotPair = {take(), take()};
    c.pressedPair = {take(), take()};
    c.checkedPair = {take(), take()};
    c.downPair = {take(), take()};
    c.popupPair = {take(), take()};
    c.barHotPair = {take(), take()};
    c.barBackgroundPair = {take(), take()};
    c.iconBack = take();
    c.iconBackSelected = take();
    c.checkBack = take();
    c.checkBackSelected = take();
    c.windowShade = take();
    c.windowHighlight = take();
    c.shadow = take();
    c.light = take();
    c.barBackground = take();
    // COLORREF is laid out as 0x00BBGGRR, so 0xFF0000 is pure blue; SmallImagesAndTheirStyles
    // relies on this when it checks the blend tint.
    c.highlight = 0xFF0000; // blue
    CMenuLook look;
    look.SetColors(c);
    return look;
}

// The red byte sits lowest in a COLORREF: 0x563412 is red 0x12, green 0x34, blue 0x56. kNoColor
// becomes a fully transparent QColor.
TEST(DrawHelpers, ColourConversion)
{
    EXPECT_EQ(ToQColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(ToQColor(0x563412), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(FromQColor(QColor(0x12, 0x34, 0x56)), 0x563412u);
    // Hue 0 at full saturation and value is pure red, which comes back as 0x0000FF.
    EXPECT_EQ(FromQColor(QColor::fromHsv(0, 255, 255)), 0x0000FFu);
    EXPECT_EQ(ToQColor(kNoColor).alpha(), 0);
}

TEST(DrawHelpers, TextAndBorderColoursByState)
{
    const CMenuLook look = DistinctLook();
    const auto &c = look.GetColors();
    struct Case
    {
        unsigned state;
        COLORREF toolbarText, menuText, buttonBorder;
    };
    // From these cases, 0x001 and 0x040 each give hot text. 0x004 beats them, since 0x045 is
    // disabled. Only 0x100 turns the button border plain, and it does not change the text colour.
    const Case cases[] = {
        {0x000, c.textNormal, c.textNormal, c.borderHighlight},
        {0x001, c.textHot, c.textHot, c.borderHighlight},
        {0x040, c.textHot, c.textHot, c.borderHighlight},
        {0x002, c.textNormal, c.textDisabled, c.borderHighlight}, // grayed: menus only
        {0x004, c.textDisabled, c.textDisabled, c.borderHighlight},
        {0x045, c.textDisabled, c.textDisabled, c.borderHighlight},
        {0x100, c.textNormal, c.textNormal, c.borderPlain},
        {0x148, c.textHot, c.textHot, c.borderPlain},
    };
    for (const auto &k : cases) {
        EXPECT_EQ(GetToolbarTextColor(k.state, look), k.toolbarText) << std::hex << k.state;
        EXPECT_EQ(GetMenuTextColor(k.state, look), k.menuText) << std::hex << k.state;
        EXPECT_EQ(GetToolbarButtonBorderColor(k.state, look), k.buttonBorder) << std::hex << k.state;
    }
}

TEST(DrawHelpers, ButtonFillPairsByState)
{
    const CMenuLook look = DistinctLook();
    const auto &c = look.GetColors();
    const ColorPair untouched{0xABCDEF, 0x123456};
    // 0x100 beats every other bit (0x109 is still down). With 0x001, 0x008 gives pressed; alone it
    // gives checked. 0x040 is hot only without 0x001 or 0x008. States with none of 0x100, 0x008 or
    // 0x040 leave the pair as it was.
    const std::pair<unsigned, ColorPair> cases[] = {
        {0x100, c.downPair},    {0x109, c.downPair}, {0x009, c.pressedPair}, {0x008, c.checkedPair},
        {0x041, c.pressedPair}, {0x040, c.hotPair},  {0x048, c.checkedPair}, {0x001, untouched},
        {0x000, untouched},     {0x004, untouched},
    };
    for (auto [state, want] : cases) {
        // The fill starts from a known pair so that the cases where the helper writes nothing can
        // be seen.
        ColorPair fill = untouched;
        GetToolbarButtonFillColors(state, fill, look);
        EXPECT_EQ(fill, want) << std::hex << state;
    }
}

TEST(DrawHelpers, MenuItemColoursByState)
{
    const CMenuLook look = DistinctLook();
    const auto &c = look.GetColors();
    // Border: on a bar only hot counts; in a pop-up an active item that is selected or checked.
    EXPECT_EQ(GetMenuItemBorderColor(true, false, 0x40, look), c.borderHighlight);
    EXPECT_EQ(GetMenuItemBorderColor(true, true, 0x09, look), c.borderPlain);
    EXPECT_EQ(GetMenuItemBorderColor(false, true, 0x01, look), c.borderHighlight);
    EXPECT_EQ(GetMenuItemBorderColor(false, true, 0x08, look), c.borderHighlight);
    EXPECT_EQ(GetMenuItemBorderColor(false, false, 0x09, look), c.borderPlain);
    // In a pop-up, 0x40 alone is not enough for the highlight border; only 0x01 or 0x08 gives it.
    EXPECT_EQ(GetMenuItemBorderColor(false, true, 0x40, look), c.borderPlain);

    EXPECT_EQ(GetMenuIconBackColor(0x00, look), c.iconBack);
    EXPECT_EQ(GetMenuIconBackColor(0x01, look), c.iconBackSelected);
    EXPECT_EQ(GetMenuIconBackColor(0x05, look), c.iconBack); // selected but disabled
    EXPECT_EQ(GetMenuCheckBackColor(0x00, look), c.checkBack);
    // Unlike the icon back, the check back stays in its selected colour when 0x04 is set as well.
    EXPECT_EQ(GetMenuCheckBackColor(0x05, look), c.checkBackSelected);

    // In a pop-up an active item takes the pop-up pair. On the bar, 0x41 gives the hot pair, 0x01
    // alone the down pair and 0x08 the bar background pair.
    EXPECT_EQ(GetItemGradientColors(false, 0x41, look), c.popupPair);
    EXPECT_EQ(GetItemGradientColors(true, 0x41, look), c.barHotPair);
    EXPECT_EQ(GetItemGradientColors(true, 0x01, look), c.downPair);
    EXPECT_EQ(GetItemGradientColors(true, 0x08, look), c.barBackgroundPair);

    EXPECT_EQ(GetMenuLookShadowColor(look), c.shadow);
    EXPECT_EQ(GetMenuLookLightColor(look), c.light);
    EXPECT_EQ(GetBarBackgroundBrush(look).color(), ToQColor(c.barBackground));
}

TEST(DrawHelpers, GradientReachesBothEnds)
{
    // This is vertical because the fifth argument is true. The first colour, red (0x0000FF), fills
    // the top row and the second, blue, the bottom row.
    const QImage v = PaintImage(
        10, 20, [](QPainter &p) { FillGradientRect(p, QRect(0, 0, 10, 20), 0x0000FF, 0xFF0000, true); });
    EXPECT_EQ(v.pixelColor(5, 0), QColor(255, 0, 0));
    EXPECT_EQ(v.pixelColor(5, 19), QColor(0, 0, 255));
    EXPECT_EQ(v.pixelColor(0, 10), v.pixelColor(9, 10)); // rows are even

    const QImage h = PaintImage(
        20, 4, [](QPainter &p) { FillGradientRect(p, QRect(0, 0, 20, 4), 0x000000, 0xFFFFFF, false); });
    EXPECT_EQ(h.pixelColor(0, 2), QColor(0, 0, 0));
    EXPECT_EQ(h.pixelColor(19, 2), QColor(255, 255, 255));
    // Red rises from left to right, so the middle of the strip lies between the two ends.
    EXPECT_LT(h.pixelColor(8, 2).red(), h.pixelColor(12, 2).red());
}

TEST(DrawHelpers, GradientOfEqualColoursIsOneFill)
{
    // The sixth argument asks for nearest colours. With equal ends, all 10 x 20 = 200 pixels come
    // out exactly red.
    const QImage v = PaintImage(
        10, 20, [](QPainter &p) { FillGradientRect(p, QRect(0, 0, 10, 20), 0x0000FF, 0x0000FF, true, true); });
    EXPECT_EQ(CountPixels(v, qRgb(255, 0, 0)), 200);
}

TEST(DrawHelpers, BandedGradientOnPaletteScreens)
{
    // Only with nearest colours asked for on a palette screen; otherwise it stays smooth.
    SetDisplayDepthSource([] { return 8; });
    const QImage banded = PaintImage(
        10, 4, [](QPainter &p) { FillGradientRect(p, QRect(0, 0, 10, 4), 0x000000, 0x0000FF, false, true); });
    const QImage smooth = PaintImage(
        10, 4, [](QPainter &p) { FillGradientRect(p, QRect(0, 0, 10, 4), 0x000000, 0x0000FF, false, false); });
    SetDisplayDepthSource(nullptr);
    // Span 8: bands at 0, 2, 4, 6 reach 0, 64, 128, 191 red; the last two pixels keep the end colour.
    const int expected[] = {0, 0, 64, 64, 128, 128, 191, 191, 255, 255};
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(banded.pixelColor(x, 1).red(), expected[x]) << x;
    EXPECT_EQ(smooth.pixelColor(9, 1).red(), 255);
    // Without nearest colours there are no two-pixel bands: pixel 1 already differs from pixel 0,
    // and pixel 2 is still below the first band's value.
    EXPECT_GT(smooth.pixelColor(1, 1).red(), 0);
    EXPECT_LT(smooth.pixelColor(2, 1).red(), 64);
}

TEST(DrawHelpers, WorkAreaOfTheNearestScreen)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // On the screen or far off it, the one screen's work area.
    EXPECT_EQ(GetMonitorWorkArea(QRect(10, 10, 50, 20)), screen->availableGeometry());
    // A rectangle far off every screen still gets the nearest screen's work area.
    EXPECT_EQ(GetMonitorWorkArea(QRect(-5000, -5000, 10, 10)), screen->availableGeometry());
}

TEST(DrawHelpers, GradientBands)
{
    struct Case
    {
        int length;
        std::vector<GradientBand> bands;
    };
    // The cases fit a span of length - 2, with two-pixel bands starting at each even offset below
    // the span. For length 7 the span is 5, and the offsets 2 and 4 give 255 x 2 / 5 = 0x66 and
    // 255 x 4 / 5 = 0xCC.
    const Case cases[] = {
        {0, {}},
        {1, {}},
        {2, {}}, // no span to divide by: all of it the end colour
        {3, {{0, 2, 0x000000}}},
        {4, {{0, 2, 0x000000}}},
        {6, {{0, 2, 0x000000}, {2, 2, 0x808080}}},
        {7, {{0, 2, 0x000000}, {2, 2, 0x666666}, {4, 2, 0xCCCCCC}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GradientBands(0x000000, 0xFFFFFF, c.length), c.bands) << c.length;
    // Falling channels round the same way.
    EXPECT_EQ(GradientBands(0xFF0000, 0x000000, 6)[1].colour, 0x7F0000u);
}

// Glyph strips made for the test: in cell 1 strip 0 is solid, strip 1 has only its left half and
// strip 2 only its top half, so the picture tells which strip was drawn.
CMenuLook GlyphLook()
{
    CMenuLook look = DistinctLook();
    for (int s = 0; s < 3; ++s) {
        const QSize cell = CMenuLook::kGlyphCells[std::size_t(s)];
        // A strip holds kGlyphCount cells of one size side by side, so cell 1 starts one cell
        // width in.
        QImage strip(cell.width() * CMenuLook::kGlyphCount, cell.height(), QImage::Format_ARGB32);
        strip.fill(Qt::transparent);
        QRect on(cell.width(), 0, cell.width(), cell.height());
        if (s == 1)
            on.setWidth(cell.width() / 2);
        if (s == 2)
            on.setHeight(cell.height() / 2);
        // The temporary QPainter ends with this statement, so the strip is fully painted before
        // SetGlyphStrip takes it.
        QPainter(&strip).fillRect(on, Qt::black);
        look.SetGlyphStrip(s, strip);
    }
    return look;
}

struct GlyphCase
{
    int width, height, visible;
    // The visible field limits how wide the drawn glyph may be; zero or below draws nothing.
    QRect painted; // relative to the glyph's origin; empty: nothing drawn
};

TEST(DrawHelpers, GlyphStripChosenByHeight)
{
    const CMenuLook look = GlyphLook();
    // Heights 11, 15 and 20 pick strips 0, 1 and 2, which the half-width and half-height pictures
    // reveal. Heights between those three draw nothing, and a visible width past the glyph width
    // changes nothing.
    const GlyphCase cases[] = {
        {14, 11, 14, QRect(0, 0, 14, 11)},
        {14, 8, 14, QRect(0, 0, 14, 8)}, // below 11: the smallest strip
        {18, 15, 18, QRect(0, 0, 9, 15)},
        {25, 20, 25, QRect(0, 0, 25, 10)},
        {25, 30, 25, QRect(0, 0, 25, 15)}, // above 20: the largest strip, stretched
        {14, 12, 14, QRect()},
        {14, 13, 14, QRect()},
        {18, 16, 18, QRect()},
        {18, 19, 18, QRect()},
        {14, 11, 5, QRect(0, 0, 5, 11)}, // only the visible width
        {14, 11, 40, QRect(0, 0, 14, 11)},
        {14, 11, 0, QRect()},
        {14, 11, -3, QRect()},
    };
    for (const auto &c : cases) {
        const QImage image = PaintImage(60, 50, [&](QPainter &p) {
            p.setPen(Qt::red);
            // The strip's black cell acts as a mask painted in the pen colour, which is why the
            // drawn pixels are counted as red below.
            DrawItemGlyph(p, 1, 3, 4, c.width, c.height, c.visible, look);
        });
        // The glyph is drawn at x 3, y 4, so the expected rectangle is moved by that much.
        const QRect want = c.painted.isEmpty() ? QRect() : c.painted.translated(3, 4);
        EXPECT_EQ(PaintedBounds(image), want) << c.width << "x" << c.height << " visible " << c.visible;
        if (!want.isEmpty()) {
            EXPECT_EQ(CountPixels(image, qRgb(255, 0, 0)), want.width() * want.height());
        }
    }
}

TEST(DrawHelpers, GlyphIndexOutsideTheStripDrawsNothing)
{
    const CMenuLook look = GlyphLook();
    // These are the indexes just below and just above the valid range of cells.
    for (int index : {-1, CMenuLook::kGlyphCount}) {
        const QImage image =
            PaintImage(30, 20, [&](QPainter &p) { DrawItemGlyph(p, index, 0, 0, 14, 11, 14, look); });
        EXPECT_TRUE(PaintedBounds(image).isEmpty()) << index;
    }
    // Cell 0 of the test strips is empty: neighbouring cells do not bleed in.
    const QImage image =
        PaintImage(30, 20, [&](QPainter &p) { DrawItemGlyph(p, 0, 0, 0, 14, 11, 14, look); });
    EXPECT_TRUE(PaintedBounds(image).isEmpty());
}

TEST(DrawHelpers, SmallImagesAndTheirStyles)
{
    CMenuLook look = DistinctLook();
    QPixmap green(4, 4);
    green.fill(QColor(0, 255, 0));
    // Image 0 is an empty pixmap and image 1 a 4 x 4 green square.
    look.SetSmallImages({QPixmap(), green});

    const QImage normal =
        PaintImage(10, 10, [&](QPainter &p) { DrawImageListIcon(p, 1, 2, 3, kDrawNormal, look); });
    // The normal style draws the image at its own size at the given point, here (2, 3).
    EXPECT_EQ(PaintedBounds(normal), QRect(2, 3, 4, 4));
    EXPECT_EQ(normal.pixelColor(2, 3), QColor(0, 255, 0));

    // The blend styles tint towards the highlight colour (blue here).
    const QImage half =
        PaintImage(10, 10, [&](QPainter &p) { DrawImageListIcon(p, 1, 0, 0, kDrawBlend50, look); });
    // A half blend moves green from 255 and blue from 0 to about 128 each, towards the blue
    // highlight. Pixels outside the 4 x 4 image are left untouched.
    const QColor tinted = half.pixelColor(1, 1);
    EXPECT_NEAR(tinted.green(), 128, 2);
    EXPECT_NEAR(tinted.blue(), 128, 2);
    EXPECT_EQ(half.pixelColor(6, 6), QColor(Qt::white));

    // Index -1 is below the list, 0 is the empty pixmap and 2 is past the end; none of them draws
    // anything.
    for (int missing : {-1, 0, 2}) {
        const QImage none =
            PaintImage(10, 10, [&](QPainter &p) { DrawImageListIcon(p, missing, 0, 0, kDrawNormal, look); });
        EXPECT_TRUE(PaintedBounds(none).isEmpty()) << missing;
    }
}

} // namespace
