// CPageCanvas: the calendar renderers' drawing surface. Their layouts are made in page units
// (0.1 mm) counted downward from the top of the area they print in, as the views' layouts are
// counted in pixels; every rectangle goes to the device through CPrintUnits, so the painter is
// never scaled or mirrored and text keeps its own size and direction.
#pragma once

#include "output/renderers/PageDrawing.h"
#include "views/print/PrintUnits.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QRect>
#include <QRectF>
#include <QString>

class CPageCanvas
{
  public:
    // `top` is the page-unit y (growing upward) of the area's top edge.
    CPageCanvas(QPainter &painter, const CPrintUnits &units, int top) : m_painter(painter), m_units(units), m_top(top)
    {
    }

    QPainter &Painter() const { return m_painter; }
    const CPrintUnits &Units() const { return m_units; }

    // A layout rectangle (y downward from the area's top) on the device.
    QRectF ToDevice(const QRect &r) const
    {
        const double x0 = m_units.DeviceX(r.left()), x1 = m_units.DeviceX(r.left() + r.width());
        const double y0 = m_units.DeviceY(m_top - r.top()), y1 = m_units.DeviceY(m_top - r.top() - r.height());
        return QRectF(QPointF(x0, y0), QPointF(x1, y1));
    }
    QPointF ToDevice(int x, int y) const { return m_units.ToDevice(x, m_top - y); }
    // A device y back to the layout's downward units.
    int FromDeviceY(double deviceY) const { return m_top - m_units.DeviceToUnitsY(deviceY); }

    QFontMetricsF Metrics(const QFont &font) const { return QFontMetricsF(font, m_painter.device()); }
    int TextHeight(const QFont &font) const { return m_units.HeightToUnits(Metrics(font).height()); }
    int Descent(const QFont &font) const { return m_units.HeightToUnits(Metrics(font).descent()); }
    int TextWidth(const QFont &font, const QString &text) const
    {
        return m_units.WidthToUnits(Metrics(font).horizontalAdvance(text));
    }
    int AverageWidth(const QFont &font) const { return m_units.WidthToUnits(Metrics(font).averageCharWidth()); }
    // Height of the text word-wrapped to the width ("\r\n" starts a new line).
    int WrappedHeight(const QFont &font, const QString &text, int width) const
    {
        QString t = text;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const QRectF box(0, 0, std::max(1.0, m_units.DeviceX(width)), 1e7);
        return m_units.HeightToUnits(Metrics(font).boundingRect(box, Qt::TextWordWrap, t).height());
    }

    void Fill(const QRect &r, const QColor &colour) const { m_painter.fillRect(ToDevice(r), colour); }
    void Frame(const QRect &r, const QPen &pen) const
    {
        m_painter.save();
        m_painter.setPen(pen);
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(ToDevice(r));
        m_painter.restore();
    }
    void Line(int x0, int y0, int x1, int y1, const QPen &pen) const
    {
        m_painter.setPen(pen);
        m_painter.drawLine(ToDevice(x0, y0), ToDevice(x1, y1));
    }
    // One line of text in the rectangle, cut with "..." when it is too wide.
    void Text(const QRect &r, const QFont &font, const QColor &colour, int flags, const QString &text,
              bool elide = true) const
    {
        const QRectF box = ToDevice(r);
        m_painter.setFont(font);
        m_painter.setPen(colour);
        const QString shown = elide ? Metrics(font).elidedText(text, Qt::ElideRight, box.width()) : text;
        m_painter.drawText(box, flags | Qt::TextSingleLine, shown);
    }
    // Word-wrapped text in the rectangle, whole lines only.
    void WrappedText(const QRect &r, const QFont &font, const QColor &colour, const QString &text) const
    {
        QString t = text;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const QRectF box = ToDevice(r);
        m_painter.save();
        m_painter.setClipRect(box, Qt::IntersectClip);
        m_painter.setPen(colour);
        CPageDrawing::DrawWordWrapped(m_painter, box, font, t);
        m_painter.restore();
    }

  private:
    QPainter &m_painter;
    const CPrintUnits &m_units;
    int m_top;
};
