// Disabled looks of command images, pixel by pixel.
#include "toolkit/drawing/DisabledImages.h"

#include <algorithm>

namespace {
int Tinted(int tint, int grey, int weight)
{
    // The divisor is 256 against a weight of at most 255, so neither end is quite reached. Weight
    // 255 with grey 200 gives 199, and weight 0 with tint 255 gives 254.
    return (tint * (255 - weight) + grey * weight) / 256;
}

QRgb Disabled(QRgb p, int weight, COLORREF tint)
{
    // The grey is a plain average of the three channels, with no per-channel weighting. Alpha is
    // carried over unchanged.
    const int grey = (qRed(p) + qGreen(p) + qBlue(p)) / 3;
    return qRgba(Tinted(ColorRed(tint), grey, weight), Tinted(ColorGreen(tint), grey, weight),
                 Tinted(ColorBlue(tint), grey, weight), qAlpha(p));
}
} // namespace

COLORREF MakeDisabledBitmap(QImage &image, int weight, COLORREF tint, COLORREF mask)
{
    weight = std::clamp(weight, 0, 255);
    if (!image.isNull()) {
        // The conversion makes every scanline an array of QRgb, which the loop writes in place.
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] = Disabled(row[x], weight, tint);
        }
    }
    // A 0xFF000000 mask means the top-left pixel is the key. It is read after the change, so it
    // matches the new pixels. A null image returns 0.
    if (mask == 0xFF000000) {
        if (image.isNull())
            return 0;
        const QRgb p = image.pixel(0, 0);
        return MakeColor(qRed(p), qGreen(p), qBlue(p));
    }
    // Any other mask colour goes through the same formula, so it still equals the pixels it keyed
    // before.
    const QRgb m = Disabled(qRgb(ColorRed(mask), ColorGreen(mask), ColorBlue(mask)), weight, tint);
    return MakeColor(qRed(m), qGreen(m), qBlue(m));
}
