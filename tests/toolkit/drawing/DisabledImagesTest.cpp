// The disabled looks of command images: the tinted grey and its mask rule, the faded grey the
// menus and toolbars draw a disabled command's image in, with its divisor floor.
#include "toolkit/drawing/DisabledImages.h"
#include "toolkit/menus/MenuLookStyle.h"

#include <QPixmap>

#include <gtest/gtest.h>

namespace {

QImage OnePixel(QRgb colour)
{
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, colour);
    return image;
}

TEST(DisabledImages, TintedGrey)
{
    struct Case
    {
        QRgb pixel;
        int weight;
        COLORREF tint;
        QRgb expected;
    };
    // Grey g = (R + G + B) / 3; each channel (tint x (255 - w) + g x w) / 256.
    const Case cases[] = {
        {qRgb(30, 60, 90), 110, 0x000000, qRgb(25, 25, 25)},         // 60 x 110 / 256
        {qRgb(30, 60, 90), 110, 0xFFFFFF, qRgb(170, 170, 170)},      // (255 x 145 + 6600) / 256
        {qRgb(255, 255, 255), 255, 0x0000FF, qRgb(254, 254, 254)},   // all grey
        {qRgb(0, 0, 0), 0, 0xFF8000, qRgb(0, 127, 254)},             // all tint (BGR: blue FF)
        {qRgb(0, 0, 0), 300, 0xFFFFFF, qRgb(0, 0, 0)},               // weight bounded to 255
        {qRgb(0, 0, 0), -5, 0xFFFFFF, qRgb(254, 254, 254)},          // and to 0
    };
    for (const Case &c : cases) {
        QImage image = OnePixel(c.pixel);
        MakeDisabledBitmap(image, c.weight, c.tint, 0);
        EXPECT_EQ(image.pixel(0, 0), c.expected) << c.weight << " " << std::hex << c.tint;
    }
}

TEST(DisabledImages, MaskColourFollowsTheChange)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgb(255, 0, 255));
    image.setPixel(1, 0, qRgb(0, 0, 0));
    QImage copy = image;
    // 0xFF000000: the new top-left pixel.
    const COLORREF fromCorner = MakeDisabledBitmap(image, 110, 0xFFFFFF, 0xFF000000);
    const QRgb corner = image.pixel(0, 0);
    EXPECT_EQ(fromCorner, MakeColor(qRed(corner), qGreen(corner), qBlue(corner)));
    // Any other mask goes through the same formula.
    const COLORREF given = MakeDisabledBitmap(copy, 110, 0xFFFFFF, 0xFF00FF);
    EXPECT_EQ(given, fromCorner);
}

TEST(DisabledImages, FadedGrey)
{
    struct Case
    {
        double divisor;
        int alpha;
    };
    const Case cases[] = {{3.0, 80}, {1.5, 160}, {1.0, 160}, {0.0, 160}, {-2.0, 160}}; // below 1.5 acts as 1.5
    for (const Case &c : cases) {
        const QImage image = CMenuLookStyle::MakeGreyAlphaImage(OnePixel(qRgba(30, 60, 90, 240)), c.divisor);
        EXPECT_EQ(image.pixel(0, 0), qRgba(60, 60, 60, c.alpha)) << c.divisor;
    }
    EXPECT_TRUE(CMenuLookStyle::MakeGreyAlphaImage(QImage(), 3.0).isNull());
    // A disabled command's image, as the style makes it for a menu entry or a button: divisor 3.
    CMenuLookStyle style;
    const QPixmap disabled =
        style.generatedIconPixmap(QIcon::Disabled, QPixmap::fromImage(OnePixel(qRgba(30, 60, 90, 255))), nullptr);
    EXPECT_EQ(disabled.toImage().convertToFormat(QImage::Format_ARGB32).pixel(0, 0), qRgba(60, 60, 60, 85));
}

} // namespace
