// Drawing in page units for the calendar print renderers.
#include "output/renderers/PageDrawing.h"

#include <QFont>
#include <algorithm>
#include <QFontMetricsF>
#include <QPainter>

int CPageDrawing::TextHeight(const QFont &font) const
{
    return m_units.HeightToUnits(QFontMetricsF(font, m_painter.device()).height());
}

int CPageDrawing::TextWidth(const QFont &font, const QString &text) const
{
    return m_units.WidthToUnits(QFontMetricsF(font, m_painter.device()).horizontalAdvance(text));
}

int CPageDrawing::AverageCharWidth(const QFont &font) const
{
    return m_units.WidthToUnits(QFontMetricsF(font, m_painter.device()).averageCharWidth());
}

void CPageDrawing::Line(int x1, int y1, int x2, int y2, const QColor &colour, int width) const
{
    QPen pen(colour);
    pen.setWidthF(std::max(1.0, m_units.DeviceX(width)));
    pen.setCapStyle(Qt::FlatCap);
    m_painter.setPen(pen);
    m_painter.drawLine(m_units.ToDevice(x1, y1), m_units.ToDevice(x2, y2));
}

void CPageDrawing::Fill(const PrintRect &rect, const QColor &colour) const
{
    if (!rect.IsEmpty())
        m_painter.fillRect(m_units.ToDevice(rect).normalized(), colour);
}

void CPageDrawing::Frame(const PrintRect &rect, const QColor &colour, int width) const
{
    if (rect.IsEmpty())
        return;
    Line(rect.left, rect.top, rect.right, rect.top, colour, width);
    Line(rect.left, rect.bottom, rect.right, rect.bottom, colour, width);
    Line(rect.left, rect.top, rect.left, rect.bottom, colour, width);
    Line(rect.right, rect.top, rect.right, rect.bottom, colour, width);
}

void CPageDrawing::Text(const PrintRect &rect, const QFont &font, const QColor &colour, const QString &text,
                        int align) const
{
    if (rect.IsEmpty() || text.isEmpty())
        return;
    const QRectF box = m_units.ToDevice(rect).normalized();
    m_painter.save();
    m_painter.setClipRect(box, Qt::IntersectClip);
    m_painter.setFont(font);
    m_painter.setPen(colour);
    const QFontMetricsF fm(font, m_painter.device());
    const QString shown = fm.elidedText(text, Qt::ElideRight, box.width());
    m_painter.drawText(box, align | Qt::TextSingleLine, shown);
    m_painter.restore();
}

void CPageDrawing::WrappedText(const PrintRect &rect, const QFont &font, const QColor &colour,
                               const QString &text) const
{
    if (rect.IsEmpty() || text.isEmpty())
        return;
    const QRectF box = m_units.ToDevice(rect).normalized();
    m_painter.save();
    m_painter.setClipRect(box, Qt::IntersectClip);
    m_painter.setFont(font);
    m_painter.setPen(colour);
    // Whole lines only (at least the first): a line cut through by the box's bottom would run
    // into the box below on paper.
    const double spacing = std::max(1.0, QFontMetricsF(font, m_painter.device()).lineSpacing());
    const int lines = std::max(1, int(box.height() / spacing));
    const QRectF whole(box.topLeft(), QSizeF(box.width(), std::min(box.height(), lines * spacing)));
    m_painter.setClipRect(whole, Qt::IntersectClip);
    m_painter.drawText(QRectF(box.topLeft(), QSizeF(box.width(), lines * spacing)),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    m_painter.restore();
}
