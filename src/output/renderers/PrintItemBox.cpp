// Item boxes and overflow marks on calendar print pages.
#include "output/renderers/PrintItemBox.h"

#include "core/items/DisplayItem.h"
#include "output/renderers/PageCanvas.h"
#include "toolkit/drawing/DrawHelpers.h"
#include "views/base/CalendarViewCtrl.h"

#include <QPen>

namespace {
// COLORREF values from the item colours are turned into QColor; 0xFFFFFFFF is replaced by 0xFFFFFF
// before the conversion.
QColor Colour(COLORREF c)
{
    return ToQColor(c == 0xFFFFFFFF ? 0xFFFFFF : c);
}
} // namespace

// Only the six show flags come from the view, each on when its member is non-zero; fonts,
// lineHeight, margin and colours keep the struct's defaults until the caller sets them.
PrintBoxStyle ItemBoxStyleOf(const CCalendarViewCtrl &view)
{
    PrintBoxStyle style;
    style.oneLine = view.m_optionOS != 0;
    style.startTime = view.m_showStartTime != 0;
    style.endTime = view.m_showEndTime != 0;
    style.itemType = view.m_showItemType != 0;
    style.categories = view.m_showCategories != 0;
    style.notes = view.m_showNotes != 0;
    return style;
}

void DrawPrintItemBox(const CPageCanvas &canvas, const CCalendarViewCtrl &view, const CDisplayItem &e,
                      const QRect &box, const PrintBoxStyle &style)
{
    QColor fill = Qt::white, text = Qt::black;
    if (style.colours) {
        const ItemColors colours = view.GetItemColors(e);
        fill = Colour(colours.background);
        text = Colour(colours.text);
    }
    // An all-day item gets a frame two page units wide, at least one device unit, and on one line
    // its caption is centred instead of left-aligned.
    const bool framed = e.HasFlag(CDisplayItem::FlagAllDay);
    canvas.Fill(box, fill);
    if (framed)
        canvas.Frame(box, QPen(Qt::black, std::max(1.0, canvas.Units().DeviceX(2))));
    const bool completed = e.GetKind() == CDisplayItem::KindTask && e.HasFlag(CDisplayItem::FlagCompleted);
    const QFont &font = completed ? style.struck : style.normal;
    const QString caption =
        e.GetTimeRangeText(style.startTime, style.endTime, style.itemType, style.categories,
                           e.HasFlag(CDisplayItem::FlagBeginsBefore), e.HasFlag(CDisplayItem::FlagEndsAfter));
    // The margin comes off both sides, so a box no wider than two margins gets its fill and frame
    // but no text.
    const QRect area = box.adjusted(style.margin, 0, -style.margin, 0);
    if (area.width() <= 0)
        return;
    // A box under two lines high is drawn on one line even when wrapping is chosen.
    if (style.oneLine || box.height() < 2 * style.lineHeight) {
        canvas.Text(area, font, text, (framed ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter, caption);
        return;
    }
    // Notes follow the caption after a line break, and only for items flagged as having notes.
    QString wrapped = caption;
    if (style.notes && e.HasFlag(CDisplayItem::FlagNotes))
        wrapped += QStringLiteral("\r\n") + e.GetNotes();
    canvas.WrappedText(area.adjusted(0, 1, 0, 0), font, text, wrapped);
}

void DrawPrintOverflowMark(const CPageCanvas &canvas, const QRect &rect, const QColor &ground)
{
    canvas.Fill(rect, ground);
    // A fifth of the width and a quarter of the height come off each side: a 50 by 40 rect gives a
    // 30 by 20 inner box for the triangle.
    const QRect inner = rect.adjusted(rect.width() / 5, rect.height() / 4, -rect.width() / 5, -rect.height() / 4);
    const QRectF g = canvas.ToDevice(inner);
    const QPointF points[3] = {g.topLeft(), g.topRight(), QPointF(g.center().x(), g.bottom())};
    QPainter &painter = canvas.Painter();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(Qt::black));
    painter.drawPolygon(points, 3);
    painter.restore();
}
