// The shared painting pieces of the program's own controls.
#include "toolkit/controls/ControlPainting.h"

#include "toolkit/drawing/DrawHelpers.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

void Draw3dRect(QPainter &painter, const QRect &rect, COLORREF topLeft, COLORREF bottomRight)
{
    // An empty rectangle draws nothing, since the edge sizes below would be zero or negative.
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const int x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    // Top and left stop one pixel short, and the right and bottom edges take the far corners.
    // Example: 4 x 3 at (0,0) gives top x 0..2, left y 0..1, right x 3 with y 0..2, and bottom y 2
    // with x 0..3.
    painter.fillRect(QRect(x, y, w - 1, 1), ToQColor(topLeft));
    painter.fillRect(QRect(x, y, 1, h - 1), ToQColor(topLeft));
    painter.fillRect(QRect(x + w - 1, y, 1, h), ToQColor(bottomRight));
    painter.fillRect(QRect(x, y + h - 1, w, 1), ToQColor(bottomRight));
}

void DrawMnemonicText(QPainter &painter, const QRect &rect, int flags, const QString &text)
{
    // Without a mnemonic, or with wrapping or several lines, Qt draws the text as it is.
    if (!(flags & Qt::TextShowMnemonic) || (flags & Qt::TextWordWrap) || text.contains(QLatin1Char('\n'))) {
        painter.drawText(rect, flags, text);
        return;
    }
    // The text as it shows ("&&" is one "&") and where the first single "&" marks a letter.
    QString shown;
    int mark = -1;
    for (int i = 0; i < text.size(); ++i) {
        // A trailing "&" is kept. Example: "&Save && Close" shows "Save & Close" with mark 0,
        // since only the first single "&" marks a letter.
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
            if (text.at(i) != QLatin1Char('&') && mark < 0)
                mark = int(shown.size());
        }
        shown += text.at(i);
    }
    // The text is drawn without Qt's mnemonic handling because the "&" are already removed, and
    // the underline is drawn by hand below.
    const int plain = flags & ~(Qt::TextShowMnemonic | Qt::TextHideMnemonic);
    painter.drawText(rect, plain, shown);
    if (mark < 0)
        return;
    const QFontMetrics metrics(painter.font());
    // The bounding rectangle gives where the alignment flags put the text, so the underline lands
    // under the right letter.
    const QRect bounds = metrics.boundingRect(rect, plain, shown);
    const int baseline = bounds.top() + metrics.ascent();
    const int x = bounds.left() + metrics.horizontalAdvance(shown.left(mark));
    const int width = std::max(1, metrics.horizontalAdvance(shown.at(mark)));
    const int letterBottom = metrics.boundingRect(shown.at(mark)).bottom();
    // The underline goes at the font's underline position or 2 pixels below the letter's lowest
    // pixel, whichever is lower.
    const int y = baseline + std::max(metrics.underlinePos(), letterBottom + 2);
    painter.fillRect(QRect(x, y, width, std::max(1, metrics.lineWidth())), painter.pen().color());
}

void DrawEmbossedText(QPainter &painter, const QRect &rect, int flags, const QString &text,
                      COLORREF highlight, COLORREF shadow, bool withHighlight)
{
    // Save and restore keep the caller's pen.
    painter.save();
    // The highlight copy is drawn one pixel right and down first, so the shadow copy over it gives
    // the etched look.
    if (withHighlight) {
        painter.setPen(ToQColor(highlight));
        DrawMnemonicText(painter, rect.translated(1, 1), flags, text);
    }
    painter.setPen(ToQColor(shadow));
    DrawMnemonicText(painter, rect, flags, text);
    painter.restore();
}

void DrawFocusRect(QPainter &painter, const QRect &rect)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    painter.save();
    // Every other pixel, as the classic focus rectangle is drawn.
    const QColor dot(Qt::black);
    // Dots fall at every second pixel from the top left; e.g. a 5-pixel side gets dots at 0, 2 and
    // 4.
    for (int x = rect.left(); x <= rect.right(); x += 2) {
        painter.fillRect(QRect(x, rect.top(), 1, 1), dot);
        painter.fillRect(QRect(x, rect.bottom(), 1, 1), dot);
    }
    for (int y = rect.top(); y <= rect.bottom(); y += 2) {
        painter.fillRect(QRect(rect.left(), y, 1, 1), dot);
        painter.fillRect(QRect(rect.right(), y, 1, 1), dot);
    }
    painter.restore();
}

QList<QPoint> CheckMarkPixels(int left, int top)
{
    QList<QPoint> pixels;
    // Three copies one pixel apart vertically make the stroke three pixels thick, each with 2 + 5
    // points, 21 points in all.
    for (int down = 0; down < 3; ++down) {
        const int y = top + down;
        // (1,3) to (3,5), end point left out.
        pixels.append({left + 1, y + 3});
        pixels.append({left + 2, y + 4});
        // (3,5) to (8,0), end point left out.
        for (int i = 0; i < 5; ++i)
            pixels.append({left + 3 + i, y + 5 - i});
    }
    return pixels;
}
