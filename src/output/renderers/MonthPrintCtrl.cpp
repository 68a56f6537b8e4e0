// The Month print style: options, the two-page split, the paper grid and its drawing.
#include "output/renderers/MonthPrintCtrl.h"

#include "core/dates/DateFormats.h"
#include "core/dates/DateRules.h"
#include "core/dates/WeekRules.h"
#include "output/renderers/CalendarPrintOptions.h"
#include "output/renderers/PageCanvas.h"
#include "output/renderers/PrintItemBox.h"
#include "toolkit/drawing/DrawHelpers.h"
#include "toolkit/style/MenuLook.h"

#include <QLocale>
#include <QPen>
#include <algorithm>

namespace {
// Measures wrapped captions in the print font on the page's device.
class CCanvasMeasurer : public IMonthTextMeasurer
{
  public:
    // Holds a reference to the canvas, so the measurer must not outlive it; the font is kept as
    // its own QFont member.
    CCanvasMeasurer(const CPageCanvas &canvas, const QFont &font) : m_canvas(canvas), m_font(font) {}
    int WrappedHeight(const QString &text, int width) const override
    {
        // Heights come back in page units for the given width, so the month model can size notes
        // and captions without knowing about the device.
        return m_canvas.WrappedHeight(m_font, text, width);
    }

  private:
    const CPageCanvas &m_canvas;
    QFont m_font;
};

CDateTime MonthStart(const CDateTime &date)
{
    // Built from year, month and day 1 only, so any time of day on the input is dropped.
    return CDateTime(date.GetYear(), date.GetMonth(), 1);
}

// The first day of the week on or before the date.
CDateTime WeekStartOnOrBefore(const CDateTime &date)
{
    // Rebuilding from year, month and day drops the time before the date is moved back to the
    // week's first day.
    CDateTime start(date.GetYear(), date.GetMonth(), date.GetDay());
    AddDays(start, -long((start.GetDayOfWeek() + 5 - GetFirstDayOfWeek()) % 7));
    return start;
}

QColor BoxColour(COLORREF c)
{
    // A value with all bits set is replaced by 0xFFFFFF before conversion; any other value
    // converts unchanged.
    return ToQColor(c == 0xFFFFFFFF ? 0xFFFFFF : c);
}
} // namespace

CMonthPrintCtrl::ColumnSplit CMonthPrintCtrl::SplitColumns(bool twoPage, bool allDays, int shown, bool taskPad)
{
    // With no spread the first page keeps every shown column and `second` stays 0.
    ColumnSplit split;
    split.first = shown;
    if (!twoPage)
        return split;
    if (allDays) {
        split.twoPage = true;
        // With all seven days, a task pad gives 5 + 2 and no task pad gives 4 + 3.
        split.first = taskPad ? 5 : 4;
        split.second = 7 - split.first;
        return split;
    }
    const int n = shown;
    if (n <= 2)
        return split; // too few days for a spread: one page a month
    split.twoPage = true;
    // With a task pad, 3 days give 2 + 1, 6 give 4 + 2, 7 give 5 + 2, and every other count puts 3
    // on the first page.
    if (taskPad)
        split.first = n == 3 ? 2 : (n == 6 ? 4 : (n == 7 ? 5 : 3));
    else
        split.first = (n + 1) / 2;
    split.second = n - split.first;
    return split;
}

int CMonthPrintCtrl::RowsForMonth(const CDateTime &gridStart, int year, int month)
{
    CDateTime day36 = gridStart;
    // The day 35 days after the grid's start is the first cell of the sixth week row, so the month
    // needs that row only when this day still belongs to it.
    AddDays(day36, 35);
    return day36.GetYear() == year && day36.GetMonth() == month ? 6 : 5;
}

CDateTime CMonthPrintCtrl::PrintedMonthOf(const CDateTime &gridStart, bool fixedWeeks, const CDateTime &date)
{
    // Whole-month pages print the month of the page date itself.
    if (!fixedWeeks)
        return MonthStart(date);
    CDateTime weekEnd = gridStart;
    // The seventh day of the grid ends its first week. A grid starting on the 28th of a 30-day
    // month ends that week on the 4th of the next month, so the next month is printed.
    AddDays(weekEnd, 6);
    return MonthStart(weekEnd);
}

CMonthPrintCtrl::CMonthPrintCtrl()
{
    m_showTypeIcon = 0;
    m_showStatusIcons = 0;
    // With the icons off and every entry laid out, the paper grid can differ from what the
    // on-screen month view shows.
    m_orderShownOnly = false; // the page lays out every entry itself
}

void CMonthPrintCtrl::LoadCalendarOptions(const CViewPrintHooks::ReadIntFn &read, const QFont &font)
{
    // The hooks are loaded first, because the item flags, the three fonts and the page options
    // below are all read from them.
    m_printHooks.LoadPrintOptions(read, font);
    CCalendarPrintOptions::ApplyItemFlags(*this, m_printHooks.Options());
    m_printFont = m_printHooks.NormalFont();
    m_printBold = m_printHooks.BoldFont();
    m_printStruck = m_printHooks.StruckFont();
    ApplyFont(font);
    LoadViewColors();

    m_pageOptions = CCalendarPrintOptions::ReadPageOptions(m_printHooks.Options(), read);

    m_wantTwoPage = read(QStringLiteral("P2"), 0) != 0;
    m_fixedWeeks = read(QStringLiteral("MO"), 1) != 0;
    // The fixed week count is kept between 1 and 10 weeks and defaults to 5.
    m_weeks = std::clamp(read(QStringLiteral("SW"), 5), 1, 10);
    m_model.SetVisibleWeekdays(read(QStringLiteral("VWD"), 1) != 0, read(QStringLiteral("VWE"), 1) != 0);
    m_model.SetWeekCountMode(m_fixedWeeks, m_weeks);
    // The split is computed only after the visible weekdays are set, because it depends on the
    // model's column count.
    m_split = SplitColumns(m_wantTwoPage, m_model.GetWeekdayMode() == CMonthGridModel::AllDays,
                           m_model.GetColumns(), m_pageOptions.taskPad);
    // Clearing the cached area and page forces the next PrintCalendarPage to lay out again with
    // the new options.
    m_area = QRect();
    m_laidOutPage = -1;
}

void CMonthPrintCtrl::AlignRange(CDateTime &start, CDateTime &end) const
{
    if (m_fixedWeeks)
        CCalendarPeriodRules::AlignToWeekBlocks(start, end, GetFirstDayOfWeek(), m_weeks);
    else
        CCalendarPeriodRules::AlignToMonths(start, end);
}

CCalendarPeriodRules::Period CMonthPrintCtrl::PagePeriod() const
{
    // The period one page set covers, which matches the range alignment in AlignRange.
    return m_fixedWeeks ? CCalendarPeriodRules::Period::Days(7 * m_weeks) : CCalendarPeriodRules::Period::Months(1);
}

void CMonthPrintCtrl::SetPageDate(const CDateTime &date)
{
    CCalendarViewCtrl::SetDate(date);
    // Fixed weeks start their grid from the page date itself; whole months start from the month's
    // first day.
    const CDateTime anchor = m_fixedWeeks ? CDateTime(date.GetYear(), date.GetMonth(), date.GetDay())
                                          : MonthStart(date);
    const CDateTime gridStart = WeekStartOnOrBefore(anchor);
    m_printedMonth = PrintedMonthOf(gridStart, m_fixedWeeks, date);
    const int rows = m_fixedWeeks ? m_weeks
                                  : RowsForMonth(gridStart, m_printedMonth.GetYear(), m_printedMonth.GetMonth());
    m_model.SetGrid(gridStart, m_printedMonth, rows);
    SetFirstDate(gridStart);
    // The view's day range is set to the grid's cells, so entries are gathered for every cell,
    // including those outside the month.
    SetDayCount(m_model.CellCount());
    // Outside the printed month is a matter of each cell's own date, whichever weekdays show.
    const int year = m_printedMonth.GetYear(), month = m_printedMonth.GetMonth();
    // Only the outside-month bit is added here; cells inside the month keep whatever marks they
    // already had.
    for (int cell = 0; cell < m_model.CellCount(); ++cell) {
        const CDateTime day = m_model.GetDayDate(cell);
        if (day.GetYear() != year || day.GetMonth() != month)
            m_cellMarks[std::size_t(cell)] |= CMonthGridModel::CellOtherMonth;
    }
    // A value of -1 means no cell is marked as today on paper.
    m_todayCell = -1;
    m_area = QRect();
    m_laidOutPage = -1;
}

QString CMonthPrintCtrl::PageTitle(const CPageCanvas &, const QFont &, int) const
{
    return GetCaption();
}

void CMonthPrintCtrl::PageColumns(int page, int &first, int &end) const
{
    const int columns = m_model.GetColumns();
    if (!m_split.twoPage) {
        first = 0;
        end = columns;
        return;
    }
    // Odd page numbers print the first part of a spread and even ones the rest. With a 4 + 3
    // split, page 1 shows columns [0, 4) and page 2 shows [4, 7).
    const bool firstPage = page % 2 == 1;
    first = firstPage ? 0 : m_split.first;
    end = firstPage ? m_split.first : std::min(columns, m_split.first + m_split.second);
}

int CMonthPrintCtrl::UsedColumns(int page) const
{
    int first = 0, end = 0;
    PageColumns(page, first, end);
    // A single-page layout reports 0.
    return m_split.twoPage ? end - first : 0;
}

QRect CMonthPrintCtrl::GridRectFor(const QRect &area) const
{
    const int columns = m_model.GetColumns();
    // Both pages of a spread use the first page's column width, so their columns line up. An area
    // 1800 units wide with a 4 + 3 split gives 450 per column and a grid 3150 wide.
    const int pageColumns = m_split.twoPage ? std::max(1, m_split.first) : columns;
    const int columnWidth = area.width() / std::max(1, pageColumns);
    return QRect(area.left(), area.top(), columnWidth * columns, area.height());
}

void CMonthPrintCtrl::LayoutForPage(const QRect &area, int lineHeight, int dayNameHeight,
                                    const IMonthTextMeasurer &measurer)
{
    m_lineHeight = lineHeight;
    m_dayNameHeight = dayNameHeight;
    m_model.SetPrintMetrics(lineHeight, lineHeight + 2 * kInnerMargin, lineHeight + kInnerMargin,
                            dayNameHeight + 2 * kInnerMargin);
    m_grid = GridRectFor(area);
    m_area = area;
    MonthLayoutOptions options;
    options.oneLane = m_optionOS != 0;
    options.startTime = m_showStartTime != 0;
    options.endTime = m_showEndTime != 0;
    options.itemType = m_showItemType != 0;
    options.categories = m_showCategories != 0;
    options.notes = m_showNotes != 0;
    options.lineHeight = lineHeight;
    options.laneHeight = lineHeight + 2 * kInnerMargin;
    m_model.Layout(m_grid, m_entries, m_cellMarks, options, measurer);
}

int CMonthPrintCtrl::PrintCalendarPage(const CPageCanvas &canvas, const QRect &area, int page)
{
    // An empty area prints nothing and reports 0 units used.
    if (area.height() <= 0 || area.width() <= 0)
        return 0;
    QPainter &painter = canvas.Painter();
    const CMenuLook::Colors &look = CMenuLook::Instance().GetColors();
    const bool colour = m_pageOptions.colours;
    const bool grounds = m_pageOptions.backgrounds;

    // The layout is cached and redone only when the page number or the area changes, so each half
    // of a spread gets its own layout.
    if (page != m_laidOutPage || area != m_area) {
        m_widestName = 0;
        const QLocale locale;
        // The widest weekday name in bold decides later whether full or short day names fit in a
        // column.
        for (int d = 1; d <= 7; ++d)
            m_widestName = std::max(m_widestName, canvas.TextWidth(m_printBold, locale.dayName(d)));
        const CCanvasMeasurer measurer(canvas, m_printFont);
        LayoutForPage(area, canvas.TextHeight(m_printFont), canvas.TextHeight(m_printBold), measurer);
        m_laidOutPage = page;
    }
    int c0 = 0, c1 = 0;
    PageColumns(page, c0, c1);
    const int columns = m_model.GetColumns(), rows = m_model.GetRows();
    const int columnWidth = m_grid.width() / std::max(1, columns);
    // Columns from c0 on are moved left so that the second page of a spread starts at the area's
    // left edge.
    const int dx = -c0 * columnWidth;
    const QRect pageGrid(area.left(), area.top(), (c1 - c0) * columnWidth, area.height());
    const int header = m_model.GetHeaderHeight();
    const auto onPage = [&](int cell) {
        const int column = cell % columns;
        return column >= c0 && column < c1;
    };
    const double penWidth = std::max(1.0, canvas.Units().DeviceX(3));
    const QPen framePen(Qt::black, penWidth);
    const QPen gridPen(colour ? BoxColour(m_gridLineColour) : QColor(Qt::black), penWidth * 0.7);

    painter.save();
    // The clip is widened by the pen width so the frame and the edge lines are not cut in half.
    painter.setClipRect(canvas.ToDevice(pageGrid).adjusted(-penWidth, -penWidth, penWidth, penWidth));
    // Cells: the printed month on the view's ground, the days outside it on the outside colour.
    for (int cell = 0; cell < m_model.CellCount(); ++cell) {
        if (!onPage(cell))
            continue;
        const bool outside = m_cellMarks[std::size_t(cell)] & CMonthGridModel::CellOtherMonth;
        const QRect r = m_model.CellRect(m_grid, cell, CMonthGridModel::PartCell).translated(dx, 0);
        if (colour && grounds) {
            const COLORREF back = outside ? m_otherMonthColour : m_backgroundColour;
            // A white ground is not painted at all; on plain pages only outside-month cells get a
            // light grey.
            if (BoxColour(back) != QColor(Qt::white))
                canvas.Fill(r, BoxColour(back));
        } else if (outside) {
            canvas.Fill(r, QColor(0xF0, 0xF0, 0xF0));
        }
    }
    // Weekday header.
    const QRect band(pageGrid.left(), pageGrid.top(), pageGrid.width(), header);
    canvas.Fill(band, colour ? BoxColour(look.headerBackground) : QColor(Qt::white));
    const QColor headerText = colour ? BoxColour(look.headerText) : QColor(Qt::black);
    for (int c = c0; c < c1; ++c) {
        const CDateTime day = m_model.GetDayDate(c);
        // A column takes the full day name only when the widest name plus both margins fits;
        // otherwise the abbreviation is used.
        const bool full = columnWidth >= m_widestName + 2 * kCellMargin;
        const QString name = FormatDateTime(day, full ? QStringLiteral("%A") : QStringLiteral("%a"));
        const QRect r(area.left() + (c - c0) * columnWidth, pageGrid.top(), columnWidth, header);
        canvas.Text(r, m_printBold, headerText, Qt::AlignCenter, name);
    }
    // Grid lines.
    const int rowHeight = (m_grid.height() - header) / std::max(1, rows);
    canvas.Line(pageGrid.left(), pageGrid.top() + header, pageGrid.left() + pageGrid.width(), pageGrid.top() + header,
                framePen);
    // Only the inner row and column lines are drawn here; the outer edges come from the frame
    // drawn at the end.
    for (int r = 1; r < rows; ++r) {
        const int y = pageGrid.top() + header + r * rowHeight;
        canvas.Line(pageGrid.left(), y, pageGrid.left() + pageGrid.width(), y, gridPen);
    }
    for (int c = 1; c < c1 - c0; ++c) {
        const int x = pageGrid.left() + c * columnWidth;
        canvas.Line(x, pageGrid.top() + header, x, pageGrid.top() + pageGrid.height(), gridPen);
    }
    // Day numbers.
    for (int cell = 0; cell < m_model.CellCount(); ++cell) {
        if (onPage(cell))
            DrawDayNumber(canvas, cell,
                          m_model.CellRect(m_grid, cell, CMonthGridModel::PartStrip).translated(dx, 0));
    }
    // Items over the cells.
    painter.setClipRect(canvas.ToDevice(pageGrid.adjusted(0, header, 0, 0)));
    // Items are clipped below the header. Boxes are moved with the page's columns, and boxes that
    // lie on the other page of a spread are skipped.
    for (const auto &e : m_entries) {
        if (e->HasState(CDisplayItem::StateHidden) || e->GetRect().height() <= 0)
            continue;
        const QRect box = e->GetRect().translated(dx, 0).adjusted(kCellMargin, 1, -kCellMargin, -1);
        if (box.width() <= 0 || box.height() <= 0 || !box.intersects(pageGrid))
            continue;
        DrawEntry(canvas, *e, box);
    }
    // Overflow marks.
    if (m_pageOptions.overflowMarks) {
        for (int cell = 0; cell < m_model.CellCount(); ++cell) {
            const std::uint8_t mark = m_cellMarks[std::size_t(cell)];
            if (!onPage(cell) || !(mark & CMonthGridModel::CellOverflow))
                continue;
            // In whole-month mode outside-month cells get no mark, just as they get no day number.
            if ((mark & CMonthGridModel::CellOtherMonth) && !m_fixedWeeks)
                continue;
            const QRect r = m_model.CellRect(m_grid, cell, CMonthGridModel::PartCell).translated(dx, 0);
            // The mark sits in the cell's bottom-right corner, 26 by 20 page units with both
            // margins at 2.
            const QRect mark2(r.left() + r.width() - 13 * kCellMargin, r.top() + r.height() - 10 * kInnerMargin,
                              13 * kCellMargin, 10 * kInnerMargin);
            const bool outside = mark & CMonthGridModel::CellOtherMonth;
            QColor ground = Qt::white;
            if (colour)
                ground = BoxColour(outside ? m_otherMonthColour : m_backgroundColour);
            DrawPrintOverflowMark(canvas, mark2, ground);
        }
    }
    painter.restore();
    // The frame is drawn after the clip is restored, so its whole width shows.
    canvas.Frame(pageGrid, framePen);
    // The page always reports its whole area as used.
    return area.height();
}

void CMonthPrintCtrl::DrawDayNumber(const CPageCanvas &canvas, int cell, const QRect &strip) const
{
    const std::uint8_t mark = m_cellMarks[std::size_t(cell)];
    const bool outside = mark & CMonthGridModel::CellOtherMonth;
    // No day number is drawn when the strip is shorter than one line of text.
    if ((outside && !m_fixedWeeks) || strip.height() < m_lineHeight)
        return;
    const CDateTime date = m_model.GetDayDate(cell);
    const bool withMonth = m_model.DayNumberWithMonth(cell, m_cellMarks);
    const QRect text = strip.adjusted(kCellMargin, 0, -2 * kCellMargin, 0);
    // Cells the model picks are given their month as well, shortened to fit the strip's width as
    // measured in the bold font.
    const QString label =
        withMonth ? FormatDayMonthToFit([&](const QString &s) { return canvas.TextWidth(m_printBold, s); }, date,
                                        text.width())
                  : FormatDateTime(date, QStringLiteral("%#d"));
    canvas.Text(text, m_printBold, outside ? QColor(0x60, 0x60, 0x60) : QColor(Qt::black),
                Qt::AlignRight | Qt::AlignVCenter, label, false);
}

void CMonthPrintCtrl::DrawEntry(const CPageCanvas &canvas, const CDisplayItem &e, const QRect &box) const
{
    // The view's item box style is the starting point, and the print fonts, colour choice, line
    // height and margin replace its screen values.
    PrintBoxStyle style = ItemBoxStyleOf(*this);
    style.normal = m_printFont;
    style.struck = m_printStruck;
    style.colours = m_pageOptions.colours;
    style.lineHeight = m_lineHeight;
    style.margin = kCellMargin;
    DrawPrintItemBox(canvas, *this, e, box, style);
}
