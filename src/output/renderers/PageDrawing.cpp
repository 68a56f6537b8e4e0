// Drawing in page units for the calendar print renderers.
#include "output/renderers/PageDrawing.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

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
    DrawWordWrapped(m_painter, box, font, text);
    m_painter.restore();
}

void CPageDrawing::DrawWordWrapped(QPainter &painter, const QRectF &box, const QFont &font,
                                   const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(shown, font, painter.device());
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const double width = std::max(1.0, box.width());
    const QFontMetricsF metrics(font, painter.device());
    // Spaced as the measures of wrapped text space them, with the font's leading over each line.
    const double leading = std::max(0.0, metrics.leading());
    layout.beginLayout();
    for (double y = 0;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        y += leading;
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    painter.setFont(font);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        // A line cut through by the box's bottom would run into the box below on paper.
        if (i > 0 && line.y() + line.height() > box.height() + 0.5)
            break;
        if (line.naturalTextWidth() <= width + 0.5) {
            line.draw(&painter, box.topLeft());
            continue;
        }
        // A word longer than the line: shortened where it leaves the box, not cut in a letter;
        // a box too narrow for a few letters and "..." shows what fits of the whole word, cut
        // at its edge (the word stays in the page's text).
        QString part = shown.mid(line.textStart(), line.textLength());
        part.replace(QChar::LineSeparator, QLatin1Char(' '));
        part = part.trimmed();
        const QString shortened = metrics.elidedText(part, Qt::ElideRight, width);
        painter.drawText(QPointF(box.left(), box.top() + line.y() + line.ascent()),
                         shortened.size() >= 4 ? shortened : part);
    }
}
