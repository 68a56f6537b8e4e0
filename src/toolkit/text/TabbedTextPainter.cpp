// Painting tabbed text.
#include "toolkit/text/TabbedTextPainter.h"

#include "toolkit/text/FontTextMeasurer.h"

#include <QPainter>
#include <cmath>

void DrawTabbedText(QPainter &painter, const ITextMeasurer &measurer, double x, double baseline,
                    const QString &text)
{
    // Each run between tabs is drawn at the running offset, and the offset then jumps to the next
    // stop. This is the same stepping TabbedTextWidth uses, so the drawn positions agree with the
    // measured width.
    const double stop = measurer.TabStop();
    double offset = 0;
    qsizetype start = 0;
    for (;;) {
        const qsizetype tab = text.indexOf(u'\t', start);
        const QString part = text.mid(start, tab < 0 ? -1 : tab - start);
        painter.drawText(QPointF(x + offset, baseline), part);
        offset += measurer.TextWidth(part);
        if (tab < 0)
            return;
        // The jump always moves strictly past the current offset. With a stop of 48, an offset of
        // 50 goes to 96, and an offset of exactly 48 also goes to 96. With a zero stop a tab adds
        // no space.
        offset = stop > 0 ? (std::floor(offset / stop) + 1) * stop : offset;
        start = tab + 1;
    }
}

double DrawTabbedLine(QPainter &painter, const CFontTextMeasurer &measurer, const QString &text,
                      const QRectF &rect, unsigned flags)
{
    const TabbedLine line = PlanTabbedLine(measurer, text, rect.left(), rect.right(), flags);
    // The planner has already cut and placed the text; with MeasureOnly it sets only the height,
    // so nothing is drawn.
    if (flags & TextFlags::MeasureOnly)
        return line.height;
    painter.save();
    // The clip is intersected with any clip already set, and save and restore keep it from leaking
    // to later painting.
    painter.setClipRect(rect, Qt::IntersectClip);
    // Adding the ascent to the top puts the baseline so that the text hangs from the rectangle's
    // top edge.
    DrawTabbedText(painter, measurer, line.x, rect.top() + measurer.Ascent(), line.text);
    painter.restore();
    return line.height;
}
