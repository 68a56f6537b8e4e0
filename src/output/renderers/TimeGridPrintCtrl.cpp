// The printed time grid of Day and Multi-day pages.
#include "output/renderers/TimeGridPrintCtrl.h"

#include "core/dates/DateFormats.h"
#include "core/lists/ColorRules.h"
#include "output/renderers/PageDrawing.h"
#include "toolkit/drawing/DrawHelpers.h"
#include "views/timegrid/TimeGridLayout.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kStyleDay = 257;

// Formats minutes since midnight by placing them on a fixed day, so only the time fields matter;
// e.g. 600 gives hour 10, minute 0. Values of 1440 or more would give an hour past 23.
QString TimeText(int minutes, const QString &format)
{
    return FormatDateTime(CDateTime(2000, 1, 1, minutes / 60, minutes % 60, 0), format);
}
} // namespace

CTimeGridPrintCtrl::CTimeGridPrintCtrl()
{
    // Pieces keep their day as their cell and are placed on paper rows here.
    SetPrinting(true);
    // Starts at an hourly scale; the configured scale is kept separately in m_configuredScale and
    // passed to the row fitting at layout.
    SetTimeScale(60, false);
}

void CTimeGridPrintCtrl::SetPrintStyle(const Settings &settings, const PrintOptions &options, const QFont &itemFont,
                                       const QFont &largeFont)
{
    m_settings = settings;
    m_options = options;
    m_itemFont = itemFont;
    // A struck-through copy of the item font, used for completed items in boxes and in the list.
    m_struckFont = itemFont;
    m_struckFont.setStrikeOut(true);
    m_largeFont = largeFont;
    // The stored start and end settings are turned into the printed range in minutes, and the
    // scale code into minutes per row.
    CTimeGridPrintLayout::PrintedHours(settings.storedStart, settings.storedEnd, m_startMinutes, m_endMinutes);
    m_configuredScale = CTimeGridLayout::MinutesFromCode(settings.scaleCode);
}

void CTimeGridPrintCtrl::Measure(const CPageDrawing &drawing)
{
    m_lineHeight = drawing.TextHeight(m_itemFont);
    // A row pads one text line with kInnerMargin above and below; the same sum is the least pitch
    // at which DrawLabels writes big hour numbers on sub-hour grids.
    m_rowHeight = m_lineHeight + 2 * kInnerMargin;
    m_labelSubHeight = 2 * kInnerMargin + m_lineHeight;
    // One average character plus five cell margins, capped at 25 page units.
    m_minBoxWidth = std::min(drawing.AverageCharWidth(m_itemFont) + 5 * kCellMargin, 25);
}

int CTimeGridPrintCtrl::ColumnLeft(int column) const
{
    // Columns are equal-width from m_gridLeft; both values are only meaningful after
    // LayoutForPrint.
    return m_gridLeft + column * m_columnWidth;
}

int CTimeGridPrintCtrl::ColumnOf(const CDisplayItem &entry) const
{
    return DayToColumn(entry.GetFirstCell());
}

void CTimeGridPrintCtrl::EntryMinutes(const CDisplayItem &entry, int &start, int &end) const
{
    // The entry's day is the grid's first date plus its cell index; day fractions times 1440 give
    // minutes, e.g. a start 0.25 day past that midnight gives 360.
    const double day = Grid().FirstDate().DatePart().Value() + entry.GetFirstCell();
    start = int(std::lround((entry.GetStart().Value() - day) * 1440.0));
    end = int(std::lround((entry.GetEnd().Value() - day) * 1440.0));
    // Clamping keeps starts and ends from other days bounded just outside the 0 to 1440 range.
    start = std::clamp(start, -1, 1441);
    end = std::clamp(end, -1, 1441);
}

QString CTimeGridPrintCtrl::ListedText(const CDisplayItem &entry) const
{
    const QString caption =
        entry.GetTimeRangeText(false, false, m_options.itemType, m_options.categories, false, false);
    // With one printed day the listed text needs no date, only the times and the caption.
    if (GetColumnCount() <= 1)
        return QStringLiteral("%1-%2 %3").arg(FormatTime(entry.GetStart()), FormatTime(entry.GetEnd()), caption);
    // The end's date only where it is another day (an end at midnight closes the day it starts):
    // one date is enough for an evening's item.
    const QString startDate = FormatShortDate(entry.GetStart());
    const double end = entry.GetEnd().Value();
    const QString endDate =
        FormatShortDate(end > entry.GetStart().Value() ? CDateTime(end - 1.0 / 1440) : entry.GetEnd());
    if (endDate == startDate)
        return QStringLiteral("%1 %2-%3 %4")
            .arg(startDate, FormatTime(entry.GetStart()), FormatTime(entry.GetEnd()), caption);
    return QStringLiteral("%1 %2-%3 %4 %5")
        .arg(startDate, FormatTime(entry.GetStart()), FormatTime(entry.GetEnd()), endDate, caption);
}

std::vector<const CDisplayItem *> CTimeGridPrintCtrl::ListedEntries() const
{
    // An item of the evening that runs past midnight has a piece on each day, both outside the
    // hours: it is listed once, with its whole span.
    std::vector<const CDisplayItem *> listed;
    for (const auto &e : m_entries) {
        int start = 0, end = 0;
        EntryMinutes(*e, start, end);
        CTimeGridPrintLayout::Span span;
        // Listed are only entries with a day column, not hidden, for which ItemSpan finds no span
        // in the printed rows.
        if (ColumnOf(*e) < 0 || e->HasState(CDisplayItem::StateHidden) ||
            CTimeGridPrintLayout::ItemSpan(m_rows, start, end, span))
            continue;
        // IsSame catches the pieces of one item on several days; the scan keeps first-seen order.
        if (std::none_of(listed.begin(), listed.end(),
                         [&e](const CDisplayItem *had) { return had->IsSame(*e); }))
            listed.push_back(e.get());
    }
    return listed;
}

void CTimeGridPrintCtrl::FitList(const CPageDrawing &drawing, const PrintRect &rect, int room)
{
    const int count = int(m_listed.size());
    m_listColumns = 1;
    m_listRows = count;
    // Default: one column of every entry across the rect less twelve cell margins.
    m_listColumnWidth = std::max(1, rect.Width() - 12 * kCellMargin);
    if (count == 0)
        return;
    const int fit = std::max(1, (room - 2 * kInnerMargin) / std::max(1, m_lineHeight));
    if (count <= fit)
        return;
    // More than one column holds: the list goes on in columns side by side, as many as the
    // widest entry leaves room for.
    int widest = 1;
    for (const CDisplayItem *e : m_listed)
        widest = std::max(widest, drawing.TextWidth(m_itemFont, ListedText(*e)));
    const int gap = 6 * kCellMargin;
    // Adding one gap to the width accounts for n columns needing only n - 1 gaps; e.g. width 1000,
    // widest 300, gap 12 gives 1012 / 312 = 3.
    const int across = std::max(1, (m_listColumnWidth + gap) / (widest + gap));
    // No more columns than needed: 20 entries at 9 per column need (20 + 8) / 9 = 3.
    m_listColumns = std::min(across, (count + fit - 1) / fit);
    m_listRows = (count + m_listColumns - 1) / m_listColumns;
    // Each column's share of the width less its gap, e.g. 1012 / 3 - 12 = 325.
    m_listColumnWidth = (m_listColumnWidth + gap) / m_listColumns - gap;
}

void CTimeGridPrintCtrl::LayoutForPrint(const CPageDrawing &drawing, const PrintRect &rect)
{
    m_placed.clear();
    m_gridTop = rect.top;
    m_bottom = rect.bottom;
    const int columns = std::max(1, GetColumnCount());
    // Which entries fall outside the printed hours depends on the rows, which depend on the room
    // the list of those entries leaves: fit once with all the room, then leave room for the list.
    int reserve = 0;
    // While the rows are chosen, the list may claim at most a third of the height.
    const int most = rect.Height() / 3;
    // At most two fits: the first with no reserve, the second holding back the room the first list
    // wanted; it stops early once the wanted room repeats, and m_rows keeps the last fit.
    for (int pass = 0; pass < 2; ++pass) {
        m_rows = CTimeGridPrintLayout::Fit(m_startMinutes, m_endMinutes, m_configuredScale,
                                           std::max(0, rect.Height() - reserve), m_rowHeight);
        m_listed = ListedEntries();
        FitList(drawing, rect, most);
        // Lines for the list's rows plus the inner margins, or zero with nothing listed.
        const int wanted = m_listed.empty() ? 0 : m_listRows * m_lineHeight + 2 * kInnerMargin;
        const int room = std::min(wanted, most);
        if (room == reserve)
            break;
        reserve = room;
    }
    // The final list fit uses the height actually left below the rows, which can exceed the third
    // used while choosing them.
    FitList(drawing, rect, std::max(0, rect.Height() - m_rows.count * m_rows.pitch));

    // One day at an hourly scale: the labels are as wide as the widest of three sample hours in
    // the 12-hour pattern or the locale's time; otherwise room for five large-font characters.
    if (columns == 1 && m_rows.scale == 60) {
        int widest = 0;
        for (int minutes : {0, 10 * 60, 22 * 60})
            widest = std::max(widest, drawing.TextWidth(m_itemFont, TimeText(minutes, GetLocaleFormats().clock12
                                                                                          ? QStringLiteral("%#I %p")
                                                                                          : GetLocaleFormats().time)));
        m_labelWidth = widest + 11 * kCellMargin;
    } else {
        m_labelWidth = 5 * drawing.AverageCharWidth(m_largeFont) + 11 * kCellMargin;
    }
    m_gridLeft = rect.left + m_labelWidth;
    // Integer division can leave a few page units unused at the grid's right.
    m_columnWidth = std::max(1, (rect.right - 2 * kCellMargin - m_gridLeft) / columns);

    std::vector<CTimeGridPrintLayout::Box> boxes;
    std::vector<int> boxOf;
    // Each entry gets one Placed in m_entries order; boxOf maps each box back to its Placed index,
    // since only entries within the rows get boxes.
    for (const auto &e : m_entries) {
        Placed placed;
        placed.entry = e.get();
        const int column = ColumnOf(*e);
        int start = 0, end = 0;
        EntryMinutes(*e, start, end);
        CTimeGridPrintLayout::Span span;
        if (column < 0 || e->HasState(CDisplayItem::StateHidden)) {
            placed.hidden = true;
        } else if (!CTimeGridPrintLayout::ItemSpan(m_rows, start, end, span)) {
            placed.listed = true;
        } else {
            // The item's own flags also mark the ends of pieces cut at a day boundary, even when
            // the piece lies inside the printed rows.
            placed.before = span.before || e->HasFlag(CDisplayItem::FlagBeginsBefore);
            placed.after = span.after || e->HasFlag(CDisplayItem::FlagEndsAfter);
            boxOf.push_back(int(m_placed.size()));
            boxes.push_back(CTimeGridPrintLayout::Box{column, span.top, span.bottom, 0, 0, false});
        }
        m_placed.push_back(placed);
    }
    std::vector<int> lefts;
    for (int c = 0; c < columns; ++c)
        lefts.push_back(ColumnLeft(c));
    // PlaceBoxes gives each box its horizontal extent within its day column; a box it marks hidden
    // keeps an empty rectangle.
    CTimeGridPrintLayout::PlaceBoxes(boxes, lefts, m_columnWidth, m_minBoxWidth, kCellMargin);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        Placed &p = m_placed[std::size_t(boxOf[i])];
        const auto &b = boxes[i];
        p.hidden = b.hidden;
        if (!b.hidden)
            p.box = PrintRect{b.left, m_gridTop - b.top * m_rows.pitch, b.right, m_gridTop - b.bottom * m_rows.pitch};
    }
    // The list starts just below the last grid row.
    m_listTop = GridBottom() - kInnerMargin;
}

void CTimeGridPrintCtrl::DrawLabels(const CPageDrawing &drawing, const PrintRect &rect) const
{
    const LocaleFormats &formats = GetLocaleFormats();
    const QColor ink = m_options.colours ? ToQColor(m_workingLine).darker(150) : QColor(Qt::black);
    const int right = m_gridLeft - 3 * kCellMargin;
    // Rows per hour, at least 1, so at a scale of 60 or coarser every row takes the hourly branch
    // below.
    const int perHour = std::max(1, 60 / m_rows.scale);
    for (int r = 0; r < m_rows.count; ++r) {
        const int minutes = (m_rows.firstRow + r) * m_rows.scale;
        const int hour = (minutes / 60) % 24;
        const int top = m_gridTop - r * m_rows.pitch;
        const bool first = r == 0;
        // Hourly rows each get a label; in 12-hour form the am/pm marker appears only at midnight,
        // noon and the first row, e.g. 12 AM, 1:00, 2:00.
        if (perHour == 1) {
            QString text;
            if (!formats.clock12)
                text = TimeText(hour * 60, formats.time);
            else if (hour == 0 || hour == 12 || first)
                text = TimeText(hour * 60, QStringLiteral("%#I %p"));
            else
                text = TimeText(hour * 60, QStringLiteral("%#I:%M"));
            drawing.Text(PrintRect{rect.left + kCellMargin, top, right, top - std::max(m_rows.pitch, 1)}, m_itemFont,
                         ink, text, Qt::AlignRight | Qt::AlignTop);
            continue;
        }
        // Finer scales label whole hours only, and only when a row is tall enough for the small
        // text.
        if (minutes % 60 != 0 || m_rows.pitch < m_labelSubHeight)
            continue;
        // The small text is am/pm at 12 o'clock and on the first row in 12-hour form, else "00";
        // the big number is the hour, with 0 and 12 shown as 12 in 12-hour form, e.g. 13 gives 1.
        const bool ampm = formats.clock12 && (hour % 12 == 0 || first);
        const QString small = ampm ? TimeText(hour * 60, QStringLiteral("%p")) : QStringLiteral("00");
        const int shown = formats.clock12 ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
        const QString number = formats.hourLeadingZero ? QStringLiteral("%1").arg(shown, 2, 10, QLatin1Char('0'))
                                                       : QString::number(shown);
        const int smallWidth = drawing.TextWidth(m_itemFont, small) + kCellMargin;
        // The big number may fill the hour's band of rows, capped at the grid's full height.
        const int bandBottom = top - std::min(perHour * m_rows.pitch, m_gridTop - GridBottom());
        drawing.Text(PrintRect{right - smallWidth, top, right, top - m_lineHeight - kInnerMargin}, m_itemFont, ink,
                     small, Qt::AlignRight | Qt::AlignTop);
        drawing.Text(PrintRect{rect.left + kCellMargin, top, right - smallWidth, bandBottom}, m_largeFont, ink, number,
                     Qt::AlignRight | Qt::AlignTop);
    }
}

void CTimeGridPrintCtrl::DrawBox(const CPageDrawing &drawing, const Placed &placed) const
{
    const CDisplayItem &entry = *placed.entry;
    const ItemColors colours = GetItemColors(entry);
    // Without colours every box is white with black ink.
    const QColor fill = m_options.colours ? ToQColor(colours.background) : QColor(Qt::white);
    const QColor ink = m_options.colours ? ToQColor(colours.text) : QColor(Qt::black);
    drawing.Fill(placed.box, fill);
    drawing.Frame(placed.box, Qt::black);
    QString text;
    // On a single day, a box cut at either end prints the item's real start and end times before
    // its caption.
    if (GetColumnCount() <= 1 && (placed.before || placed.after))
        text = QStringLiteral("%1-%2 %3")
                   .arg(FormatTime(entry.GetStart()), FormatTime(entry.GetEnd()),
                        entry.GetTimeRangeText(false, false, m_options.itemType, m_options.categories, false, false));
    else
        // Several days: the times are the item's own, midnight only where it goes on from or
        // into another day; beginning before the printed hours is no reason to write 00:00.
        text = entry.GetTimeRangeText(m_options.printTime, m_options.printEnd, m_options.itemType,
                                      m_options.categories, entry.HasFlag(CDisplayItem::FlagBeginsBefore),
                                      entry.HasFlag(CDisplayItem::FlagEndsAfter));
    // The text is inset from the box's sides and top but runs to its bottom edge.
    const PrintRect inner{placed.box.left + kCellMargin, placed.box.top - kInnerMargin,
                          placed.box.right - kCellMargin, placed.box.bottom};
    drawing.WrappedText(inner, entry.HasFlag(CDisplayItem::FlagCompleted) ? m_struckFont : m_itemFont, ink, text);
}

int CTimeGridPrintCtrl::PrintGrid(const CPageDrawing &drawing, const PrintRect &rect)
{
    // An empty rectangle prints nothing and skips layout, so earlier layout state stays.
    if (rect.IsEmpty())
        return 0;
    LayoutForPrint(drawing, rect);
    const int columns = std::max(1, GetColumnCount());
    const int gridRight = ColumnLeft(columns - 1) + m_columnWidth - kInnerMargin;
    const QColor line = m_options.colours ? ToQColor(m_workingLine) : QColor(Qt::black);
    const int workStart = Grid().WorkStartMinutes(), workEnd = Grid().WorkEndMinutes();
    // The screen's shade, lighter: on paper it only has to set the hours apart.
    const QColor nonWorking = ToQColor(LightenColor(80, m_nonWorkingColour));

    for (int r = 0; r < m_rows.count; ++r) {
        const int minutes = (m_rows.firstRow + r) * m_rows.scale;
        const int top = m_gridTop - r * m_rows.pitch;
        // Shading needs both colours and colour bars, and covers rows starting before the work
        // start or at or after the work end.
        if (m_options.colours && m_options.colourBars && (minutes < workStart || minutes >= workEnd))
            drawing.Fill(PrintRect{m_gridLeft, top, gridRight, top - m_rows.pitch}, nonWorking);
    }
    // count + 1 lines, so the last row is closed at the bottom.
    for (int r = 0; r <= m_rows.count; ++r) {
        const int minutes = (m_rows.firstRow + r) * m_rows.scale;
        const int y = m_gridTop - r * m_rows.pitch;
        drawing.Line(m_gridLeft, y, gridRight, y, line);
        // With sub-hour rows and hour marking, inner hour lines are doubled one unit below; the
        // grid's top and bottom lines are not.
        if (m_markHours && m_rows.scale < 60 && minutes % 60 == 0 && r > 0 && r < m_rows.count)
            drawing.Line(m_gridLeft, y - 1, gridRight, y - 1, line);
    }
    drawing.Line(rect.left, m_gridTop, gridRight, m_gridTop, Qt::black);
    drawing.Line(rect.left, m_gridTop, rect.left, GridBottom(), Qt::black);
    drawing.Line(m_gridLeft, m_gridTop, m_gridLeft, GridBottom(), Qt::black);
    for (int c = 1; c < columns; ++c)
        drawing.Line(ColumnLeft(c), m_gridTop, ColumnLeft(c), GridBottom(), Qt::black);
    DrawLabels(drawing, rect);

    for (const Placed &p : m_placed)
        if (!p.hidden && !p.listed && !p.box.IsEmpty())
            DrawBox(drawing, p);

    // The list, in columns when one does not hold it; what finds no room is counted on its last
    // line rather than left out unsaid.
    const int rowsRoom = std::max(0, (m_listTop - rect.bottom) / std::max(1, m_lineHeight));
    const int rows = std::min(m_listRows, rowsRoom);
    const int places = rows * m_listColumns;
    const int count = int(m_listed.size());
    int y = m_listTop;
    for (int i = 0; i < count && i < places; ++i) {
        // Entries fill each list column top to bottom, e.g. with 4 rows entry 5 goes to column 1,
        // row 1; with no rows places is 0 and the loop does not run.
        const int column = i / rows, row = i % rows;
        const int left = rect.left + 6 * kCellMargin + column * (m_listColumnWidth + 6 * kCellMargin);
        const int top = m_listTop - row * m_lineHeight;
        const CDisplayItem &entry = *m_listed[std::size_t(i)];
        // On overflow the last place prints how many are not shown, itself included: 10 entries in
        // 8 places gives "(3 more)" at index 7.
        const bool last = i == places - 1 && count > places;
        const QString text = last ? QStringLiteral("(%1 more)").arg(count - i) : ListedText(entry);
        drawing.Text(PrintRect{left, top, left + m_listColumnWidth, top - m_lineHeight},
                     !last && entry.HasFlag(CDisplayItem::FlagCompleted) ? m_struckFont : m_itemFont,
                     Qt::black, text, Qt::AlignLeft | Qt::AlignTop);
        // y follows the bottom of the lowest list line, so ruling below starts under the list.
        y = std::min(y, top - m_lineHeight);
    }
    // Ruled paper below the hours, at the row pitch, from under the list of the items outside
    // them: a line through such an item would read as crossed out.
    if (m_settings.ruleToBottom && m_rows.count > 0) {
        // Rules continue at the row pitch into the space under the grid, as many as RulesBelow
        // allows.
        const int below = CTimeGridPrintLayout::RulesBelow(GridBottom() - rect.bottom, m_rows.pitch);
        for (int i = 1; i <= below; ++i) {
            const int ruled = GridBottom() - i * m_rows.pitch;
            // Rules at or above the list's last line are skipped so that none crosses a listed
            // entry.
            if (ruled < y)
                drawing.Line(m_gridLeft, ruled, gridRight, ruled, line);
        }
    }
    // The whole rectangle counts as used, however much the grid and list filled.
    return rect.Height();
}
