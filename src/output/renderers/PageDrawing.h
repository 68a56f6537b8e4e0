// CPageDrawing: small drawing steps of the calendar print renderers in page units (0.1 mm, y
// growing upward) over a QPainter that is never mirrored: text measures, lines, frames, fills and
// one-line or wrapped text kept inside its rectangle.
#pragma once

#include "views/print/PrintUnits.h"

#include <QColor>
#include <QString>

class QFont;
class QPainter;
class QRectF;

class CPageDrawing
{
  public:
    CPageDrawing(QPainter &painter, const CPrintUnits &units) : m_painter(painter), m_units(units) {}

    int TextHeight(const QFont &font) const;
    int TextWidth(const QFont &font, const QString &text) const;
    int AverageCharWidth(const QFont &font) const;

    void Line(int x1, int y1, int x2, int y2, const QColor &colour, int width = 1) const;
    void Fill(const PrintRect &rect, const QColor &colour) const;
    void Frame(const PrintRect &rect, const QColor &colour, int width = 1) const;
    // One line, shortened with "..." to the width; `align` takes Qt alignment flags.
    void Text(const PrintRect &rect, const QFont &font, const QColor &colour, const QString &text,
              int align) const;
    // Wrapped into the rectangle and cut at its bottom.
    void WrappedText(const PrintRect &rect, const QFont &font, const QColor &colour, const QString &text) const;
    // Word-wrapped lines from the box's top, whole lines only (at least the first), in the
    // painter's pen; a word wider than the box ends its line in "..." instead of running out.
    static void DrawWordWrapped(QPainter &painter, const QRectF &box, const QFont &font, const QString &text);

    QPainter &Painter() const { return m_painter; }
    const CPrintUnits &Units() const { return m_units; }

  private:
    QPainter &m_painter;
    const CPrintUnits &m_units;
};
