// Drawing the tray and program icons.
#include "shell/tray/TrayArt.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Draws a calendar page on a 16-unit grid scaled to the pixmap: s = size / 16, so at 32 px one
// unit is 2 px and the frame pen is 2 px wide. `on` picks the blue frame and orange accent or two
// greys, and `bell` swaps the day squares for a bell.
QPixmap DrawCalendar(int size, bool on, bool bell)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size / 16.0;
    const QColor frame = on ? QColor(0x2f, 0x5d, 0x9e) : QColor(0x80, 0x80, 0x80);
    const QColor accent = on ? QColor(0xe0, 0x7a, 0x1f) : QColor(0xa8, 0xa8, 0xa8);
    p.setPen(QPen(frame, s));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(1.5 * s, 2.5 * s, 13 * s, 12 * s), 1.5 * s, 1.5 * s);
    p.setPen(Qt::NoPen);
    p.setBrush(frame);
    // The header band is filled with the frame colour over the page's top 3.5 units, from y 2.5 to
    // 6 units.
    p.drawRect(QRectF(1.5 * s, 2.5 * s, 13 * s, 3.5 * s));
    p.setBrush(accent);
    if (bell) {
        QPainterPath path;
        path.moveTo(8 * s, 7 * s);
        path.cubicTo(5.5 * s, 7 * s, 5.5 * s, 10 * s, 5 * s, 12 * s);
        path.lineTo(11 * s, 12 * s);
        path.cubicTo(10.5 * s, 10 * s, 10.5 * s, 7 * s, 8 * s, 7 * s);
        p.drawPath(path);
        p.drawEllipse(QPointF(8 * s, 12.8 * s), 1 * s, 1 * s);
    } else {
        // Two rows of three 2.2-unit squares at a pitch of 3.3 across and 3.2 down: the last
        // column starts at 3.5 + 6.6 = 10.1 and ends at 12.3, inside the page's right edge at
        // 14.5.
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col)
                p.drawRect(QRectF((3.5 + col * 3.3) * s, (7.5 + row * 3.2) * s, 2.2 * s, 2.2 * s));
    }
    return pixmap;
}

} // namespace

QIcon MakeTrayIcon(int resourceId)
{
    // 128 and 287 count as on and 287 and 288 get the bell, so any other number, 160 among them,
    // gives the grey plain page.
    const bool on = resourceId == 128 || resourceId == 287;
    const bool bell = resourceId == 287 || resourceId == 288;
    QIcon icon;
    // One pixmap per common tray size, so QIcon can pick the nearest size instead of scaling a
    // single one.
    for (int size : {16, 22, 24, 32, 48})
        icon.addPixmap(DrawCalendar(size, on, bell));
    return icon;
}

QIcon MakeProgramIcon()
{
    // The program icon is the plain set's icon for reminders on.
    return MakeTrayIcon(128);
}

QPixmap MakeTrayNoticePicture(bool rightToLeft)
{
    // Everything is laid out in fixed pixels on a 260 x 72 canvas, with the panel taking rows 40
    // to 72.
    const int width = 260, height = 72, panelTop = 40;
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (rightToLeft) {
        // Drawn as for left-to-right, then mirrored: the notification area sits at the left.
        p.translate(width, 0);
        // With this mapping x becomes 260 - x, so the whole drawing below comes out mirrored.
        p.scale(-1, 1);
    }
    // The panel and, at its end, the notification area with two other icons and the clock.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3a, 0x3f, 0x47));
    p.drawRect(QRect(0, panelTop, width, height - panelTop));
    p.setBrush(QColor(0x4a, 0x50, 0x5a));
    // The notification area runs from x 118 to 118 + 138 = 256, four pixels short of the panel's
    // end.
    p.drawRoundedRect(QRectF(118, panelTop + 4, width - 122, height - panelTop - 8), 3, 3);
    p.setBrush(QColor(0x9a, 0xa0, 0xa8));
    p.drawEllipse(QRectF(126, panelTop + 9, 14, 14));
    p.drawRoundedRect(QRectF(147, panelTop + 9, 14, 14), 2, 2);
    const QRect iconRect(170, panelTop + 8, 16, 16);
    p.drawPixmap(iconRect, DrawCalendar(16, true, false));
    QFont clockFont = p.font();
    clockFont.setPixelSize(12);
    p.setFont(clockFont);
    p.setPen(QColor(0xf0, 0xf0, 0xf0));
    // The save and restore undo the clock's second flip before the ring and arrow are drawn,
    // because those must stay in the mirrored frame.
    p.save();
    if (rightToLeft) {
        // The clock's digits read the right way round.
        p.translate(width, 0);
        p.scale(-1, 1);
        // The two flips cancel, so this rectangle is in plain coordinates: x 8 to 64 is the mirror
        // of 196 to 252 (260 - 252 = 8, 260 - 196 = 64), so the clock lands where the mirrored
        // panel puts it.
        p.drawText(QRect(width - 252, panelTop, 56, height - panelTop), Qt::AlignCenter, QStringLiteral("12:00"));
    } else {
        p.drawText(QRect(196, panelTop, 56, height - panelTop), Qt::AlignCenter, QStringLiteral("12:00"));
    }
    p.restore();
    // A ring round the program's icon and a pointer to it from above.
    const QColor mark(0xe0, 0x7a, 0x1f);
    p.setPen(QPen(mark, 2.5));
    p.setBrush(Qt::NoBrush);
    // The ring sits 6 px outside the 16 px icon, covering x 164 to 192.
    p.drawEllipse(QRectF(iconRect).adjusted(-6, -6, 6, 6));
    QPainterPath arrow;
    // The curve runs from above the panel down to y 34, and the head's tip at y 39 touches the
    // panel's top edge.
    arrow.moveTo(150, 6);
    arrow.quadTo(172, 8, 177, panelTop - 6);
    p.drawPath(arrow);
    p.setBrush(mark);
    p.setPen(Qt::NoPen);
    QPainterPath head;
    head.moveTo(178, panelTop - 1);
    head.lineTo(172, panelTop - 10);
    head.lineTo(182.5, panelTop - 9);
    head.closeSubpath();
    p.drawPath(head);
    return pixmap;
}
