// Colour choices by item state, gradients, status glyphs and small images.
#include "toolkit/drawing/DrawHelpers.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <limits>

COLORREF FromQColor(const QColor &colour)
{
    // Any colour spec is converted to RGB first and the alpha is dropped, so a transparent QColor
    // comes back as its RGB values.
    const QColor rgb = colour.toRgb();
    return MakeColor(rgb.red(), rgb.green(), rgb.blue());
}

QBrush GetBarBackgroundBrush(const CMenuLook &look)
{
    return look.GetBarBrush();
}

COLORREF GetToolbarTextColor(unsigned state, const CMenuLook &look)
{
    const auto &c = look.GetColors();
    // Disabled is checked first, so a disabled item that is also hot or selected still gets the
    // disabled text colour.
    if (state & kStateDisabled)
        return c.textDisabled;
    if (state & (kStateHot | kStateSelected))
        return c.textHot;
    return c.textNormal;
}

COLORREF GetToolbarButtonBorderColor(unsigned state, const CMenuLook &look)
{
    // Only the indeterminate state gets the plain border; every other state, including no bits at
    // all, gets the highlight border.
    return (state & kStateIndeterminate) ? look.GetColors().borderPlain : look.GetColors().borderHighlight;
}

void GetToolbarButtonFillColors(unsigned state, ColorPair &fill, const CMenuLook &look)
{
    const auto &c = look.GetColors();
    const bool pressed = state & kStateSelected;
    // Indeterminate wins over checked, and checked wins over hot. The selected bit only switches
    // checked or hot to the pressed pair; selected alone matches no branch.
    if (state & kStateIndeterminate)
        fill = c.downPair;
    else if (state & kStateChecked)
        fill = pressed ? c.pressedPair : c.checkedPair;
    else if (state & kStateHot)
        fill = pressed ? c.pressedPair : c.hotPair;
}

COLORREF GetMenuLookShadowColor(const CMenuLook &look)
{
    return look.GetColors().shadow;
}
COLORREF GetMenuLookLightColor(const CMenuLook &look)
{
    return look.GetColors().light;
}

COLORREF GetMenuTextColor(unsigned state, const CMenuLook &look)
{
    const auto &c = look.GetColors();
    // Grayed and disabled count the same and win over hot and selected.
    if (state & (kStateGrayed | kStateDisabled))
        return c.textDisabled;
    if (state & (kStateHot | kStateSelected))
        return c.textHot;
    return c.textNormal;
}

COLORREF GetMenuItemBorderColor(bool onBar, bool active, unsigned state, const CMenuLook &look)
{
    const auto &c = look.GetColors();
    // On the bar only the hot bit counts. In a popup the item must be active and also selected or
    // checked.
    const bool highlighted =
        onBar ? (state & kStateHot) != 0 : active && (state & (kStateSelected | kStateChecked));
    return highlighted ? c.borderHighlight : c.borderPlain;
}

COLORREF GetMenuIconBackColor(unsigned state, const CMenuLook &look)
{
    // A disabled item keeps the plain icon background even when selected.
    const bool selected = (state & kStateSelected) && !(state & kStateDisabled);
    return selected ? look.GetColors().iconBackSelected : look.GetColors().iconBack;
}

COLORREF GetMenuCheckBackColor(unsigned state, const CMenuLook &look)
{
    return (state & kStateSelected) ? look.GetColors().checkBackSelected : look.GetColors().checkBack;
}

ColorPair GetItemGradientColors(bool onBar, unsigned state, const CMenuLook &look)
{
    const auto &c = look.GetColors();
    // Popup items always get the popup pair, whatever their state. On the bar, hot is checked
    // before selected.
    if (!onBar)
        return c.popupPair;
    if (state & kStateHot)
        return c.barHotPair;
    if (state & kStateSelected)
        return c.downPair;
    return c.barBackgroundPair;
}

std::vector<GradientBand> GradientBands(COLORREF from, COLORREF to, int length)
{
    std::vector<GradientBand> bands;
    // A rectangle of 2 pixels or less has no span to spread the colours over: it stays `to`.
    const int span = length - 2;
    if (span <= 0)
        return bands;
    // Each channel moves by (b - a) x offset / span. For example, length 10 gives span 8 and
    // offsets 0, 2, 4 and 6; a channel from 0 to 80 then gives bands 0, 20, 40 and 60. Pixels 8
    // and 9 have no band and keep the underlying fill of `to`.
    auto channel = [span](int a, int b, int offset) { return a + MulDiv(b - a, offset, span); };
    for (int offset = 0; offset < span; offset += 2) {
        bands.push_back({offset, std::min(2, length - offset),
                         MakeColor(channel(ColorRed(from), ColorRed(to), offset),
                                   channel(ColorGreen(from), ColorGreen(to), offset),
                                   channel(ColorBlue(from), ColorBlue(to), offset))});
    }
    return bands;
}

void FillGradientRect(QPainter &painter, const QRect &rect, COLORREF from, COLORREF to, bool vertical,
                      bool nearest)
{
    if (rect.isEmpty())
        return;
    if (from == to) {
        painter.fillRect(rect, ToQColor(from));
        return;
    }
    // The smooth gradient is used unless `nearest` is asked for on a display of 256 colours or
    // fewer.
    if (!nearest || GetDisplayColorCount() > 256) {
        // Ends at the centres of the first and last pixel rows, so both end colours are reached.
        const QPointF start(rect.left() + 0.5, rect.top() + 0.5);
        const QPointF end = vertical ? QPointF(rect.left() + 0.5, rect.bottom() + 0.5)
                                     : QPointF(rect.right() + 0.5, rect.top() + 0.5);
        QLinearGradient gradient(start, end);
        gradient.setColorAt(0, ToQColor(from));
        gradient.setColorAt(1, ToQColor(to));
        painter.fillRect(rect, gradient);
        return;
    }
    // The whole rect is first filled with the screen colour nearest `to`. The bands then cover all
    // but the last 2 pixels, which keep that fill.
    painter.fillRect(rect, ToQColor(GetNearestScreenColor(to)));
    for (const GradientBand &band : GradientBands(from, to, vertical ? rect.height() : rect.width())) {
        const QRect r = vertical ? QRect(rect.left(), rect.top() + band.offset, rect.width(), band.length)
                                 : QRect(rect.left() + band.offset, rect.top(), band.length, rect.height());
        painter.fillRect(r, ToQColor(GetNearestScreenColor(band.colour)));
    }
}

void DrawMenuText(QPainter &painter, const QString &text, int length, const QRect &rect)
{
    // A negative length shows the whole text. QString::left also returns the whole text when the
    // length is at least the text's size.
    const QString shown = length < 0 ? text : text.left(length);
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, shown);
}

QRect GetMonitorWorkArea(const QRect &rect)
{
    const QScreen *best = nullptr;
    // Starting at -1 means the first screen is always taken, even with no overlap.
    qint64 bestArea = -1;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        const QRect common = g.intersected(rect);
        const qint64 area = qint64(common.width()) * common.height();
        // Overlap first; a rectangle off every screen goes to the closest one.
        const QPoint d = g.center() - rect.center();
        const qint64 distance = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
        // A larger overlap always wins, and among equal positive overlaps the first screen listed
        // keeps its place. Centre distance, compared squared, only separates screens that the
        // rectangle does not touch.
        if (area > bestArea || (area == bestArea && area == 0 && distance < bestDistance)) {
            best = screen;
            bestArea = area;
            bestDistance = distance;
        }
    }
    if (best)
        return best->availableGeometry();
    // With no screens listed, the primary screen's whole geometry is returned rather than its work
    // area; with no primary screen either, an empty rect is returned.
    const QScreen *primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry() : QRect();
}

namespace {
int GlyphStripForHeight(int height)
{
    if (height <= 11)
        return 0;
    if (height == 15)
        return 1;
    if (height >= 20)
        return 2;
    // Heights 12 to 14 and 16 to 19 return -1, which makes DrawItemGlyph draw nothing.
    return -1;
}
} // namespace

void DrawItemGlyph(QPainter &painter, int index, int x, int y, int width, int height, int visibleWidth,
                   const CMenuLook &look)
{
    const int strip = GlyphStripForHeight(height);
    if (strip < 0 || visibleWidth <= 0 || width <= 0 || height <= 0 || index < 0)
        return;
    const QImage &glyphs = look.GetGlyphStrip(strip);
    const QSize cell = CMenuLook::kGlyphCells[std::size_t(strip)];
    // An index past the strip's last full cell draws nothing. For example, a strip 70 wide with
    // 14-wide cells takes indexes 0 to 4.
    if (glyphs.isNull() || (index + 1) * cell.width() > glyphs.width())
        return;
    // Stretch the cell as a mask, then colour it with the pen.
    const QImage mask = glyphs.copy(index * cell.width(), 0, cell.width(), cell.height())
                            .scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(painter.pen().color());
    {
        QPainter p(&tinted);
        // DestinationIn keeps the pen colour only where the stretched mask has alpha and leaves
        // everything else transparent.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, mask);
    }
    // The source rect cuts the glyph to its left `visibleWidth` pixels without narrowing it, so a
    // partly shown glyph keeps its full-size shape.
    painter.drawImage(QPoint(x, y), tinted, QRect(0, 0, std::min(visibleWidth, width), height));
}

void DrawStyledPixmap(QPainter &painter, int x, int y, const QPixmap &pixmap, int style,
                      const CMenuLook &look)
{
    if (pixmap.isNull())
        return;
    // Blend50 wins when both blend bits are set. Every other style draws the pixmap unchanged.
    const double tint = (style & kDrawBlend50) ? 0.5 : (style & kDrawBlend25) ? 0.25 : 0.0;
    if (tint == 0.0) {
        painter.drawPixmap(x, y, pixmap);
        return;
    }
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&image);
        // SourceAtop paints the highlight only over pixels already there, so transparent areas
        // stay transparent; the opacity sets how strong the tint is.
        p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        p.setOpacity(tint);
        p.fillRect(image.rect(), ToQColor(look.GetColors().highlight));
    }
    painter.drawImage(x, y, image);
}

void DrawImageListIcon(QPainter &painter, int image, int x, int y, int style, const CMenuLook &look)
{
    const QList<QPixmap> &images = look.GetSmallImages();
    // An index outside the small image list draws nothing.
    if (image < 0 || image >= images.size())
        return;
    DrawStyledPixmap(painter, x, y, images[image], style, look);
}
