// Painting of the month view: weekday header, entries, grid lines, cells and overflow marks.
#include "core/dates/DateFormats.h"
#include "core/dates/WeekRules.h"
#include "core/system/AppSettings.h"
#include "toolkit/drawing/DrawHelpers.h"
#include "toolkit/style/MenuLook.h"
#include "views/drawing/ItemBox.h"
#include "views/drawing/TextShapeCache.h"
#include "views/month/MonthViewCtrl.h"

#include <QFontMetrics>
#include <QPainter>

// Callers here pass a day offset (CellToDayOffset), not a cell. In the two single-kind modes every
// shown day is of that kind, so no weekday is needed; in the mixed mode offset % 7 gives the
// weekday index that IsNonWorkDayByIndex tests.
bool CMonthViewCtrl::IsNonWorkCell(int cell) const
{
    switch (m_model.GetWeekdayMode()) {
    case CMonthGridModel::WorkDaysOnly:
        return false;
    case CMonthGridModel::NonWorkDaysOnly:
        return true;
    default:
        return IsNonWorkDayByIndex(cell % 7);
    }
}

// Paints in a fixed order: ground only when needed, header, cells clipped to the grid, grid lines,
// entry boxes over them, and overflow marks last so no box hides them; the state saved here is
// restored at the end.
void CMonthViewCtrl::Draw(QPainter &painter, const QRect &)
{
    const QRect view = GetViewRect();
    if (view.isEmpty())
        return;
    const CMenuLook::Colors &colors = CMenuLook::Instance().GetColors();
    painter.save();
    const int columns = m_model.GetColumns(), rows = m_model.GetRows();
    // Integer division gives the remainder to the last column and row: a view 703 pixels wide with
    // 7 columns gives 100-pixel columns, inner lines at 100 to 600, and a last column 103 wide.
    const int columnWidth = view.width() / columns;
    const int rowHeight = (view.height() - m_model.GetHeaderHeight()) / rows;
    // The header band, the cells (strip and body fill each cell inside its top and left edge;
    // the last column and row reach the view's edge) and the grid lines on those edges cover
    // the whole view, so the ground needs painting only when some cell is not drawn or too
    // small to fill itself.
    const bool cellsCoverGrid =
        m_model.CellCount() <= GetDayCount() && columnWidth >= 8 && rowHeight >= m_model.GetStripHeight() + 8;
    // A stored background of 0xFFFFFFFF is painted as 0xFFFFFF, here and in the cell and strip
    // fills alike.
    if (!cellsCoverGrid)
        painter.fillRect(view, ToQColor(m_backgroundColour == 0xFFFFFFFF ? 0xFFFFFF : m_backgroundColour));
    DrawHeader(painter, view);
    const int headerBottom = view.top() + m_model.GetHeaderHeight();
    painter.setPen(ToQColor(colors.grid));
    painter.drawLine(view.left(), headerBottom - 1, view.left() + view.width() - 1, headerBottom - 1);

    const QRect grid =
        EdgeRect(view.left(), headerBottom, view.left() + view.width(), view.top() + view.height());
    // The grid first, then the boxes over it: a box covers its whole rectangle, so nothing needs
    // cutting out of the grid.
    painter.setClipRect(grid);
    // Stopping at the smaller of the model's cell count and GetDayCount keeps the index inside
    // m_cellMarks, the same bound GetCellMark checks; cells past it stay unpainted, which is when
    // cellsCoverGrid asks for the ground.
    for (int cell = 0; cell < m_model.CellCount() && cell < GetDayCount(); ++cell)
        DrawCell(painter, view, cell);
    painter.setPen(ToQColor(colors.grid));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(grid.adjusted(0, 0, -1, -1));
    painter.setPen(ToQColor(m_gridLineColour));
    // Row lines fall at headerBottom + r * rowHeight: 5 rows of 80 pixels put them 80, 160, 240
    // and 320 below the header. The inner lines stop one pixel inside the outline so they do not
    // overdraw it in the other colour.
    for (int r = 1; r < rows; ++r) {
        const int y = headerBottom + r * rowHeight;
        painter.drawLine(grid.left() + 1, y, grid.left() + grid.width() - 2, y);
    }
    for (int c = 1; c < columns; ++c) {
        const int x = view.left() + c * columnWidth;
        painter.drawLine(x, headerBottom + 1, x, grid.top() + grid.height() - 2);
    }
    painter.setClipping(false);

    const int editing = IsEditing() ? m_focusedEntry : -1;
    const QColor ground = ToQColor(m_backgroundColour == 0xFFFFFFFF ? 0xFFFFFF : m_backgroundColour);
    // The tails no cell shows hold most entries of a crowded month: passed over unread.
    const std::vector<CMonthEntryOrder::Range> hidden = m_order.HiddenTails();
    auto nextHidden = hidden.begin();
    for (int i = 0; i < GetEntryCount(); ++i) {
        // Drops ranges ending at or before i; when the next range starts at or before i, i jumps
        // to its last index so the loop's ++ lands on second: with a range (10, 40), i goes from
        // 10 straight to 40.
        while (nextHidden != hidden.end() && nextHidden->second <= std::size_t(i))
            ++nextHidden;
        if (nextHidden != hidden.end() && nextHidden->first <= std::size_t(i)) {
            i = int(nextHidden->second) - 1;
            continue;
        }
        const CDisplayItem &e = *m_entries[std::size_t(i)];
        // Dragged entries are left out, as are zero-height ones.
        if (e.HasState(CDisplayItem::StateDragged) || e.GetRect().height() <= 0)
            continue;
        // Inset 3 pixels at the sides and 1 at top and bottom; a box 2 pixels high or narrower
        // after that has no inside left and gets only the ground, cut to the grid.
        const QRect box = e.GetRect().adjusted(3, 1, -3, -1);
        if (box.isEmpty() || !box.intersects(grid))
            continue;
        // A box too small to draw keeps the grid out all the same.
        if (box.adjusted(1, 1, -1, -1).isEmpty())
            painter.fillRect(box & grid, ground);
        else
            DrawItemBox(painter, *this, e, box, i == editing);
    }

    const QPixmap &glyph = CMenuLook::Instance().GetOverflowGlyph();
    for (int cell = 0; cell < m_model.CellCount() && cell < GetDayCount(); ++cell) {
        if (!(m_cellMarks[std::size_t(cell)] & CMonthGridModel::CellOverflow))
            continue;
        const QRect r = m_model.OverflowGlyphRect(view, cell);
        if (!glyph.isNull()) {
            painter.drawPixmap(r, glyph);
        } else {
            // Without the art: a small downward triangle.
            painter.setPen(Qt::NoPen);
            painter.setBrush(ToQColor(colors.dayText));
            const QPoint points[3] = {r.topLeft(), QPoint(r.left() + r.width() - 1, r.top()),
                                      QPoint(r.left() + r.width() / 2, r.top() + r.height() - 1)};
            painter.drawPolygon(points, 3);
        }
    }
    painter.restore();
}

// Fills and outlines the header band, then writes each column's weekday name centred in bold,
// named from the date of that column's cell in the first row.
void CMonthViewCtrl::DrawHeader(QPainter &painter, const QRect &view) const
{
    const CMenuLook::Colors &colors = CMenuLook::Instance().GetColors();
    const int height = m_model.GetHeaderHeight();
    const QRect band(view.left(), view.top(), view.width(), height);
    painter.fillRect(band, ToQColor(colors.headerBackground));
    painter.setPen(ToQColor(colors.grid));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(band.adjusted(0, 0, -1, -1));
    painter.setFont(m_boldFont);
    const int columns = m_model.GetColumns();
    const int columnWidth = view.width() / columns;
    const bool shadow = ProgramSettings().nonWorkDayShadow != 0;
    for (int col = 0; col < columns; ++col) {
        const int weekday = m_model.ColumnToWeekday(col);
        const CDateTime day = m_model.GetDayDate(col);
        // The full name (%A) when the column is at least as wide as the widest day name, otherwise
        // the short one (%a).
        const QString name =
            FormatDateTime(day, columnWidth >= m_widestDayName ? QStringLiteral("%A") : QStringLiteral("%a"));
        const QRect r(view.left() + col * columnWidth, view.top(), columnWidth, height);
        // With the shadow setting on, a non-work day's name is first written in the shadow colour
        // one pixel down and right, then in the text colour over it.
        if (shadow && IsNonWorkDayByIndex(weekday)) {
            painter.setPen(ToQColor(colors.headerShadow));
            TextCache().DrawText(painter, r.translated(1, 1), Qt::AlignCenter | Qt::TextSingleLine, name);
        }
        painter.setPen(ToQColor(colors.headerText));
        TextCache().DrawText(painter, r, Qt::AlignCenter | Qt::TextSingleLine, name);
        if (col > 0)
            painter.drawLine(r.left(), r.top() + 4, r.left(), r.top() + height - 5);
    }
}

// Hatches non-work days when option SWD is on, the fill then keeping to the cell inside its top
// and left grid pixels; otherwise only the body is filled, in the other-month or background
// colour. The strip comes from DrawDayStrip.
void CMonthViewCtrl::DrawCell(QPainter &painter, const QRect &view, int cell) const
{
    const CMenuLook::Colors &colors = CMenuLook::Instance().GetColors();
    const std::uint8_t mark = m_cellMarks[std::size_t(cell)];
    const bool nonWork = IsNonWorkCell(m_model.CellToDayOffset(cell));
    const bool hatched = m_optionSWD && nonWork;
    const QRect whole = GetCellRect(cell, CMonthGridModel::PartCell).adjusted(1, 1, 0, 0);
    if (hatched) {
        painter.setBrushOrigin(0, 0); // the pattern lines up across cells
        painter.fillRect(whole,
                         QBrush(mark & CMonthGridModel::CellOtherMonth ? m_otherMonthHatch : m_workHatch));
    }
    DrawDayStrip(painter, cell, GetCellRect(cell, CMonthGridModel::PartStrip), hatched);
    QRect body = GetCellRect(cell, CMonthGridModel::PartBody);
    if (cell == m_todayCell) {
        painter.setPen(ToQColor(colors.today));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(whole.adjusted(0, 0, -1, -1));
        painter.drawRect(whole.adjusted(1, 1, -2, -2));
        // Today gets a two-pixel frame; the body shrinks by 2 pixels at the sides and bottom so
        // its fill leaves the frame showing.
        body.adjust(2, 0, -2, -2);
    }
    if (!hatched) {
        const COLORREF back =
            (mark & CMonthGridModel::CellOtherMonth) ? m_otherMonthColour : m_backgroundColour;
        painter.fillRect(body, ToQColor(back == 0xFFFFFFFF ? 0xFFFFFF : back));
    }
    (void)view;
}

// A selected day takes the selection colours and is filled even when hatched; an unselected
// hatched strip keeps the hatch. The non-work text colour applies only to unselected days with the
// setting on.
void CMonthViewCtrl::DrawDayStrip(QPainter &painter, int cell, const QRect &strip, bool hatched) const
{
    const CMenuLook::Colors &colors = CMenuLook::Instance().GetColors();
    const std::uint8_t mark = m_cellMarks[std::size_t(cell)];
    const bool selected = mark & CMonthGridModel::CellSelected;
    COLORREF back = (mark & CMonthGridModel::CellOtherMonth) ? m_otherMonthColour : m_backgroundColour;
    if (back == 0xFFFFFFFF)
        back = 0xFFFFFF;
    COLORREF text = colors.dayText;
    if (selected) {
        back = m_selectedBack;
        text = m_selectedText;
    }
    if (!hatched || selected)
        painter.fillRect(strip, ToQColor(back));
    const bool nonWork = IsNonWorkCell(m_model.CellToDayOffset(cell));
    if (!selected && nonWork && ProgramSettings().nonWorkDayTextColour != 0)
        text = colors.nonWorkDayText;
    const CDateTime date = GetDayDate(cell);
    // When the model asks for the month beside the day number, the label is fitted by measuring
    // with the bold font against the strip less its 2-pixel right margin; otherwise only the day
    // number (%#d).
    const bool withMonth = m_model.DayNumberWithMonth(cell, m_cellMarks);
    painter.setFont(m_boldFont);
    const QFontMetrics fm(m_boldFont);
    const QRect textRect = strip.adjusted(0, 0, -2, 0);
    const QString label = withMonth
                              ? FormatDayMonthToFit([&](const QString &s) { return fm.horizontalAdvance(s); },
                                                    date, textRect.width())
                              : FormatDateTime(date, QStringLiteral("%#d"));
    painter.setPen(ToQColor(text));
    TextCache().DrawText(painter, textRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, label);
}
