// The Week print style: options, the paper cells, layout and drawing.
#include "output/renderers/WeekPrintView.h"

#include "containers/month/CalendarPeriodRules.h"
#include "core/dates/DateFormats.h"
#include "core/dates/WeekRules.h"
#include "core/system/Profile.h"
#include "output/renderers/CalendarPrintOptions.h"
#include "output/renderers/PageCanvas.h"
#include "output/renderers/PrintItemBox.h"
#include "toolkit/drawing/DrawHelpers.h"
#include "toolkit/style/MenuLook.h"

#include <QPen>
#include <algorithm>

namespace {
QColor Colour(COLORREF c)
{
    // 0xFFFFFFFF is turned into 0xFFFFFF before conversion; every other value passes to ToQColor
    // unchanged.
    return ToQColor(c == 0xFFFFFFFF ? 0xFFFFFF : c);
}
} // namespace

QRect CWeekPrintView::DayRect(const QRect &page, int day, int part, int captionHeight)
{
    // A day outside 0 to 6 gives an empty rectangle.
    if (day < 0 || day > 6)
        return {};
    const int left = page.left() + kCellMargin, right = page.left() + page.width() - kCellMargin;
    // The page is split at the middle of the margin-inset edges, and each half keeps a further
    // cell margin from the middle line.
    const int middle = (left + right) / 2;
    const int top = page.top(), height = page.height(), bottom = page.top() + page.height();
    // t1 and t2 cut the height into thirds, and t5 lies halfway through the last third. Example:
    // top 0, height 1200 gives t1 400, t2 800 and t5 1000.
    const int t1 = top + height / 3, t2 = top + 2 * height / 3, t5 = t2 + height / 6;
    const bool leftHalf = day <= 2;
    const int l = leftHalf ? left : middle + kCellMargin;
    const int r = leftHalf ? middle - kCellMargin : right;
    // Days 0 to 2 take the left thirds and days 3 to 5 the right thirds; day 6 takes the slot
    // below t5.
    static constexpr int kRow[7] = {0, 1, 2, 0, 1, 2, 3};
    const int tops[4] = {top, t1, t2, t5};
    // Day 5 ends at t5 so that it and day 6 share the right half's last third: with the numbers
    // above, 800 to 1000 and 1000 to 1200.
    const int bottoms[4] = {t1, t2, day == 5 ? t5 : bottom, bottom};
    const int cellTop = tops[kRow[day]], cellBottom = bottoms[kRow[day]];
    const QRect cell(l, cellTop, r - l, cellBottom - cellTop);
    // Any part other than 2 or 4, including 1, returns the whole cell.
    switch (part) {
    case 2:
        // The caption is clipped to the cell's height, so a short cell never gets a caption
        // reaching below it.
        return QRect(l, cellTop, r - l, std::min(captionHeight, cell.height()));
    case 4: {
        const int itemsTop = cellTop + captionHeight;
        // The item area starts right under the caption, is inset by a cell margin at the sides and
        // bottom, and its height drops to zero when the caption fills the cell.
        return QRect(l + kCellMargin, itemsTop, r - l - 2 * kCellMargin, std::max(0, cellBottom - kCellMargin - itemsTop));
    }
    default:
        return cell;
    }
}

CWeekPrintView::CWeekPrintView()
{
    m_showTypeIcon = 0;
    m_showStatusIcons = 0;
}

QRect CWeekPrintView::GetCellRect(int cell, int part) const
{
    return DayRect(m_page, cell, part, m_captionHeight);
}

void CWeekPrintView::LoadCalendarOptions(const CViewPrintHooks::ReadIntFn &read, const QFont &font)
{
    // The hooks load first, because the item flags, fonts and page options below are all read from
    // them.
    m_printHooks.LoadPrintOptions(read, font);
    CCalendarPrintOptions::ApplyItemFlags(*this, m_printHooks.Options());
    m_optionSWD = 0;
    m_printFont = m_printHooks.NormalFont();
    m_printBold = m_printHooks.BoldFont();
    m_printStruck = m_printHooks.StruckFont();
    LoadViewColors();
    m_pageOptions = CCalendarPrintOptions::ReadPageOptions(m_printHooks.Options(), read);
    // The fonts and options may have changed, so the next PrintCalendarPage lays the entries out
    // again.
    m_laidOutPage = -1;
}

void CWeekPrintView::AlignRange(CDateTime &start, CDateTime &end) const
{
    // A nonzero Week/WE profile value passes 0 as the first day to AlignToWeeks; otherwise the
    // locale's first day of the week is used.
    const bool monday = GetProfileInt(QStringLiteral("Week"), QStringLiteral("WE"), 0) != 0;
    CCalendarPeriodRules::AlignToWeeks(start, end, monday ? 0 : GetFirstDayOfWeek());
}

void CWeekPrintView::SetPageDate(const CDateTime &date)
{
    SetDate(date);
    // Marks from the previous week are cleared and the layout invalidated, so a new date never
    // reuses the old entry positions.
    std::fill(m_cellMarks.begin(), m_cellMarks.end(), std::uint8_t(0));
    m_laidOutPage = -1;
}

QString CWeekPrintView::PageTitle(const CPageCanvas &canvas, const QFont &font, int width) const
{
    const QString caption = GetCaption();
    if (canvas.TextWidth(font, caption) <= width)
        return caption;
    // Too wide for one line: the first and the last day, one a line, the dash kept after the
    // first so the two still read as a range; the caption's own two halves where it has them,
    // so that nothing of it (the year) is lost.
    const QString dash = QStringLiteral(" - ");
    const qsizetype split = caption.indexOf(dash);
    // Taken only when the caption holds exactly one " - " after its first character: "X - Y"
    // prints "X -" over "Y".
    if (split > 0 && caption.indexOf(dash, split + 1) < 0)
        return caption.left(split) + QStringLiteral(" -\n") + caption.mid(split + dash.size());
    // Otherwise the range is rebuilt from the week's first and seventh days: day and month when
    // both fall in the same year, the long date form when the week crosses a year.
    const CDateTime first = GetWeekStart();
    const CDateTime last = (first + CDateSpan(6.0)).DatePart();
    if (first.GetYear() == last.GetYear())
        return FormatDayMonth(first, true) + QStringLiteral(" -\n") + FormatDayMonth(last, true);
    return FormatLongDate(first) + QStringLiteral(" -\n") + FormatLongDate(last);
}

void CWeekPrintView::LayoutForPage(const QRect &area, int lineHeight, TextHeightFn measure)
{
    m_page = area;
    m_printLine = lineHeight;
    // A caption row is one text line plus the inner margin.
    m_captionHeight = lineHeight + kInnerMargin;
    // The line metrics and the measurer are set before LayoutEntries, which lays the entries out
    // using them.
    SetLineMetrics(lineHeight, m_captionHeight);
    SetTextMeasurer(std::move(measure));
    LayoutEntries();
}

int CWeekPrintView::PrintCalendarPage(const CPageCanvas &canvas, const QRect &area, int page)
{
    if (area.height() <= 0 || area.width() <= 0)
        return 0;
    // Lays out again only for another page number or a changed area; option and date changes force
    // this by resetting m_laidOutPage to -1.
    if (page != m_laidOutPage || area != m_page) {
        // The measurer gets its own copy of the print font and measures wrapped text on this
        // canvas.
        const QFont font = m_printFont;
        LayoutForPage(area, canvas.TextHeight(m_printFont),
                      [&canvas, font](const QString &text, int width) {
                          return canvas.WrappedHeight(font, text, width);
                      });
        m_laidOutPage = page;
    }
    const CMenuLook::Colors &look = CMenuLook::Instance().GetColors();
    const bool colour = m_pageOptions.colours;
    // Three page units turned into device units, and never thinner than one.
    const double penWidth = std::max(1.0, canvas.Units().DeviceX(3));
    const QPen pen(Qt::black, penWidth);
    // Separators use the look's separator colour only in colour printing, at 70% of the main pen's
    // width.
    const QPen thin(colour ? Colour(look.separator) : QColor(Qt::black), penWidth * 0.7);

    // Day captions: the date as long as it fits, right-aligned on the caption colour.
    for (int day = 0; day < kCells; ++day) {
        const QRect caption = GetCellRect(day, 2);
        if (colour && m_pageOptions.backgrounds)
            canvas.Fill(caption, Colour(look.headerBackground));
        // DatePart drops the time, so each caption shows a plain date.
        const CDateTime date = (GetWeekStart() + CDateSpan(double(day))).DatePart();
        // The text is inset one cell margin on the left and two on the right.
        const QRect text = caption.adjusted(kCellMargin, 0, -2 * kCellMargin, 0);
        // The label is measured in the bold font it is drawn in.
        const QString label = FormatDateCaptionToFit(
            [&](const QString &s) { return canvas.TextWidth(m_printBold, s); }, date, text.width());
        canvas.Text(text, m_printBold, colour ? Colour(look.headerText) : QColor(Qt::black),
                    Qt::AlignRight | Qt::AlignVCenter, label, false);
        // A thin rule along the caption's bottom edge.
        canvas.Line(caption.left(), caption.top() + caption.height(), caption.left() + caption.width(),
                    caption.top() + caption.height(), thin);
    }
    PrintBoxStyle style = ItemBoxStyleOf(*this);
    style.normal = m_printFont;
    style.struck = m_printStruck;
    style.colours = colour;
    style.lineHeight = m_printLine;
    style.margin = kCellMargin;
    for (const auto &e : m_entries) {
        // Hidden entries and entries laid out with no height are not drawn.
        if (e->HasState(CDisplayItem::StateHidden) || e->GetRect().height() <= 0)
            continue;
        // Each box is drawn one unit shorter at the top and bottom; a box with nothing left is
        // skipped.
        const QRect box = e->GetRect().adjusted(0, 1, 0, -1);
        if (box.width() > 0 && box.height() > 0)
            DrawPrintItemBox(canvas, *this, *e, box, style);
    }
    // The grid: the middle line, the thirds across and the last sixth on the right.
    const int left = area.left(), right = area.left() + area.width(), middle = left + area.width() / 2;
    const int top = area.top(), height = area.height();
    const int t1 = top + height / 3, t2 = top + 2 * height / 3, t5 = t2 + height / 6;
    canvas.Line(middle, top, middle, top + height, pen);
    canvas.Line(left, t1, right, t1, pen);
    canvas.Line(left, t2, right, t2, pen);
    // The t5 line runs across the right half only, between days 5 and 6.
    canvas.Line(middle, t5, right, t5, pen);
    if (m_pageOptions.overflowMarks) {
        for (int day = 0; day < kCells; ++day) {
            if (!IsCellOverflowing(day))
                continue;
            const QRect cell = GetCellRect(day, 1);
            // The mark sits in the cell's bottom-right corner, 13 * kCellMargin = 26 units wide
            // and 10 * kInnerMargin = 20 units high.
            const QRect mark(cell.left() + cell.width() - 13 * kCellMargin,
                             cell.top() + cell.height() - 10 * kInnerMargin, 13 * kCellMargin, 10 * kInnerMargin);
            DrawPrintOverflowMark(canvas, mark, Qt::white);
        }
    }
    // The frame is drawn last, so it lies over the cell contents at the page edge.
    canvas.Frame(area, pen);
    // The whole area height is reported as used.
    return area.height();
}
