// The month grid's arithmetic: weekday maps, dates of cells, geometry, pieces and lanes.
#include "views/month/MonthGridModel.h"

#include "core/dates/DateRules.h"
#include "core/dates/WeekRules.h"
#include "views/month/LanePacking.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {
constexpr std::uint32_t kBar = CDisplayItem::FlagAllDay;
constexpr std::uint32_t kPerDay = CDisplayItem::FlagCrossesMidnight;
constexpr std::uint32_t kBefore = CDisplayItem::FlagBeginsBefore;
constexpr std::uint32_t kAfter = CDisplayItem::FlagEndsAfter;

// Rounds the quotient up for a positive divisor and a non-negative dividend: CeilDiv(5, 2) is (5 +
// 1) / 2 = 3, so five icons in two rows need three columns.
int CeilDiv(int a, int b)
{
    return (a + b - 1) / b;
}

// Drops the time of day. When the date cannot be split into its parts, the year, month and day are
// read one by one instead.
CDateTime MidnightOf(const CDateTime &date)
{
    // One split of the date into its parts serves the year, the month and the day.
    CDateTime::Parts p;
    if (!date.GetParts(p))
        return CDateTime(date.GetYear(), date.GetMonth(), date.GetDay());
    return CDateTime(p.year, p.month, p.day);
}

// Whole days from `from` to `to` (both midnights of their days).
int DaysBetween(const CDateTime &from, const CDateTime &to)
{
    // The difference of the two midnights is rounded to the nearest whole day, so a total a little
    // off a whole number, such as 29.96, counts as 30 and not 29.
    return int(std::lround((MidnightOf(to) - MidnightOf(from)).GetTotalDays()));
}

bool IsPlaced(const CDisplayItem &e)
{
    // The rectangles that place() sets in Layout are zero high, so an entry counts as placed only
    // once something has given its rectangle height.
    return e.GetRect().height() > 0;
}

bool IsDragged(const CDisplayItem &e)
{
    return e.HasState(CDisplayItem::StateDragged);
}
} // namespace

// All seven weekdays start out as columns 0..6 in order, and the grid and its anchor start at
// today's midnight.
CMonthGridModel::CMonthGridModel()
{
    for (int i = 0; i < 7; ++i) {
        m_columnToWeekday[std::size_t(i)] = i;
        m_weekdayToColumn[std::size_t(i)] = i;
    }
    m_gridStart = MidnightOf(GetToday());
    m_anchorDate = m_gridStart;
}

// ---- Weekdays and rows ----

void CMonthGridModel::SetVisibleWeekdays(bool showWork, bool showNonWork)
{
    // Showing both kinds of day, or neither, means all days. The loop rebuilds both maps; if the
    // chosen kind matches no weekday, it falls back to all days and runs once more, which always
    // yields seven columns.
    m_weekdayMode = showWork == showNonWork ? AllDays : (showWork ? WorkDaysOnly : NonWorkDaysOnly);
    for (;;) {
        m_columns = 0;
        // Columns past the last visible one map to -1, so ColumnToWeekday reports them as no
        // weekday.
        m_columnToWeekday.fill(-1);
        for (int i = 0; i < 7; ++i) {
            const bool visible = m_weekdayMode == AllDays ||
                                 (m_weekdayMode == WorkDaysOnly && IsWorkDayByIndex(i)) ||
                                 (m_weekdayMode == NonWorkDaysOnly && IsNonWorkDayByIndex(i));
            // Hidden weekdays map to column -1. For example, with weekdays 1..5 visible, columns
            // 0..4 show weekdays 1..5, and weekdays 0 and 6 get -1.
            m_weekdayToColumn[std::size_t(i)] = visible ? m_columns : -1;
            if (visible)
                m_columnToWeekday[std::size_t(m_columns++)] = i;
        }
        if (m_columns > 0)
            return;
        m_weekdayMode = AllDays;
    }
}

int CMonthGridModel::ColumnToWeekday(int column) const
{
    // Returns -1 for a column outside 0..6 or past the visible columns.
    return column >= 0 && column < 7 ? m_columnToWeekday[std::size_t(column)] : -1;
}

void CMonthGridModel::SetWeekCountMode(bool on, int weeks)
{
    // Weeks are clamped to 1..10. The row count follows them only while the mode is on; otherwise
    // SetDate picks 5 or 6 rows.
    m_weekCountMode = on;
    m_weekCount = std::clamp(weeks, 1, 10);
    if (on)
        m_rows = m_weekCount;
}

int CMonthGridModel::CellToDayOffset(int cell) const
{
    if (cell < 0)
        return -1;
    // A cell is column + m_columns * row, and its day offset is that column's weekday + 7 * row.
    // With weekdays 1..5 visible, cell 7 is column 2 of row 1, so its offset is 3 + 7 = 10. The
    // division relies on SetVisibleWeekdays never leaving m_columns at zero.
    return m_columnToWeekday[std::size_t(cell % m_columns)] + 7 * (cell / m_columns);
}

int CMonthGridModel::DayOffsetToCell(int offset) const
{
    if (offset < 0)
        return -1;
    // This is the inverse of CellToDayOffset: offset 10 gives weekday 3, which is column 2, plus 5
    // * 1, so cell 7. It is meant for visible offsets only, which callers check first with
    // IsOffsetVisible.
    return m_weekdayToColumn[std::size_t(offset % 7)] + m_columns * (offset / 7);
}

bool CMonthGridModel::IsOffsetVisible(int offset) const
{
    return offset >= 0 && m_weekdayToColumn[std::size_t(offset % 7)] >= 0;
}

// ---- Dates ----

CDateTime CMonthGridModel::GetDayDate(int cell) const
{
    // A negative cell gives offset -1, which is the day before the grid start.
    CDateTime date = m_gridStart;
    AddDays(date, CellToDayOffset(cell));
    return date;
}

bool CMonthGridModel::DayNumberWithMonth(int cell, const std::vector<std::uint8_t> &marks) const
{
    // Cell 0 always shows the month. With all days shown, the month is shown on the 1st. Otherwise
    // it is shown where the other-month mark differs from the previous cell's, so marks must
    // already hold this cell, as SetDate fills them.
    if (cell == 0)
        return true;
    // With weekdays left out the 1st may be a hidden day; the month changes where the mark does.
    if (m_weekdayMode == AllDays)
        return GetDayDate(cell).GetDay() == 1;
    return ((marks[std::size_t(cell)] ^ marks[std::size_t(cell - 1)]) & CellOtherMonth) != 0;
}

int CMonthGridModel::SetDate(const CDateTime &date, bool keepContext, bool scrollContext,
                             const CDateTime &today, std::vector<std::uint8_t> &marks)
{
    // In month mode the anchor is the 1st of the date's month. In week-count mode with more than
    // two rows, keeping and scrolling the context starts one week early, so the date does not sit
    // in the top row.
    const CDateTime day = MidnightOf(date);
    CDateTime start = day;
    if (!m_weekCountMode)
        start = CDateTime(day.GetYear(), day.GetMonth(), 1);
    else if (keepContext && scrollContext && m_rows > 2)
        AddDays(start, -7);
    // The anchor keeps the month's 1st or the week's date before start is moved back to become the
    // grid's first day.
    m_anchorDate = start;
    const int f = GetFirstDayOfWeek(), w = start.GetDayOfWeek();
    AddDays(start, f - w - 5 + (w - f >= 2 ? 7 : 0));
    m_gridStart = start;

    // A sixth row is needed only when the day 35 after the grid start still falls in the anchor's
    // month. If the 1st of a 31-day month sits at offset 5, offset 35 is the 31st, giving 6 rows;
    // if the 1st sits at offset 3, offset 35 falls in the next month, giving 5 rows.
    if (!m_weekCountMode) {
        CDateTime sixth = m_gridStart;
        AddDays(sixth, 35);
        m_rows = sixth.GetMonth() == m_anchorDate.GetMonth() ? 6 : 5;
    }

    const int cells = CellCount();
    // The marks are rebuilt from scratch, one byte per cell.
    marks.assign(std::size_t(cells), 0);
    const int shownMonth = m_anchorDate.GetMonth();
    const int s = m_gridStart.GetMonth(), t = today.GetMonth();
    // In week-count mode, months are shaded by parity. When the grid's first month s equals
    // today's month t, months of s's parity stay plain. When s - t is 1, 3, and so on, s's parity
    // is shaded instead. In both cases today's month stays plain.
    const int shadedParity = (s - t > 0 && (s - t) % 2 == 1) ? s % 2 : 1 - s % 2;
    for (int offset = 0; offset < 7 * m_rows; ++offset) {
        if (!IsOffsetVisible(offset))
            continue;
        const int cell = DayOffsetToCell(offset);
        CDateTime d = m_gridStart;
        AddDays(d, offset);
        // In month mode, every day outside the anchor's month is marked as another month.
        const bool other = m_weekCountMode ? d.GetMonth() % 2 == shadedParity : d.GetMonth() != shownMonth;
        if (other && cell < cells)
            marks[std::size_t(cell)] |= CellOtherMonth;
    }

    // With hidden weekdays, a date that falls on one moves forward up to seven days to the next
    // visible day. The result is taken modulo the cell count, so a cell past the end wraps to the
    // start.
    int offset = DaysBetween(m_gridStart, day);
    for (int i = 0; i < 7 && m_weekdayMode != AllDays && !IsOffsetVisible(offset); ++i)
        ++offset;
    const int cell = DayOffsetToCell(std::max(0, offset));
    return cells > 0 ? cell % cells : 0;
}

void CMonthGridModel::SetGrid(const CDateTime &start, const CDateTime &anchor, int rows)
{
    // Sets the grid directly, with rows clamped to 1..10. Unlike SetDate, this leaves the marks
    // untouched.
    m_gridStart = MidnightOf(start);
    m_anchorDate = MidnightOf(anchor);
    m_rows = std::clamp(rows, 1, 10);
}

int CMonthGridModel::TodayCell(const CDateTime &today) const
{
    // Returns -1 when today is invalid, lies outside the grid's days, or falls on a hidden
    // weekday.
    if (!today.IsValid())
        return -1;
    const int offset = DaysBetween(m_gridStart, today);
    if (offset < 0 || offset >= DayCount() || !IsOffsetVisible(offset))
        return -1;
    const int cell = DayOffsetToCell(offset);
    return cell < CellCount() ? cell : -1;
}

// Caches the grid's first day, length and end for OffsetInSpan. When the start splits into a day
// number, later offsets are plain differences of day numbers; when startDayValid is false, they
// fall back to DaysBetween.
void CMonthGridModel::UpdateSpan() const
{
    const int days = DayCount();
    m_span.start = m_gridStart;
    m_span.days = days;
    m_span.end = m_gridStart;
    AddDays(m_span.end, days);
    long day = 0, seconds = 0;
    m_span.startDayValid = m_gridStart.GetDayAndSeconds(day, seconds);
    m_span.startDay = m_span.startDayValid ? day : 0;
}

inline int CMonthGridModel::OffsetInSpan(const GridSpan &span, const CDateTime &date, bool &midnight,
                                         bool &clipped) const
{
    // The day and the time of day are taken once, without the calendar parts.
    long day = 0, seconds = 0;
    // A date counts as midnight only when it splits and its time of day is exactly zero. Dates
    // before the grid are pinned to offset 0 and marked clipped.
    const bool split = date.GetDayAndSeconds(day, seconds);
    midnight = split && seconds == 0;
    clipped = false;
    const int n = span.days;
    if (date < m_gridStart) {
        clipped = true;
        return 0;
    }
    const int offset =
        split && span.startDayValid ? int(day - span.startDay) : DaysBetween(m_gridStart, date);
    if (offset < n)
        return offset;
    // Take n = 35 and an end at midnight on day 35. With all days shown, this returns 34 and
    // clears midnight, so MapEntryCells does not step back again. With hidden weekdays, it returns
    // 35 and keeps midnight, so the caller's step back yields 34.
    if (offset == n && midnight) {
        // An end exactly at the grid's end covers the last day only.
        if (m_weekdayMode != AllDays)
            return n;
        midnight = false;
        return n - 1;
    }
    // A date after the grid is pinned to the last day and marked clipped.
    clipped = true;
    return n - 1;
}

int CMonthGridModel::DayOffsetFromDate(const CDateTime &date, bool *atMidnight, bool *clipped) const
{
    bool midnight = false, clip = false;
    // Either flag pointer may be null when the caller does not need it.
    const int result = OffsetInSpan(Span(), date, midnight, clip);
    if (atMidnight)
        *atMidnight = midnight;
    if (clipped)
        *clipped = clip;
    return result;
}

// ---- Geometry ----

void CMonthGridModel::SetMetrics(int textHeight, int boldTextHeight)
{
    // Lanes get 5 pixels beyond the text height, the day strip 3, and the weekday header 6 beyond
    // the bold text height.
    m_lineHeight = textHeight;
    m_laneHeight = textHeight + 5;
    m_stripHeight = textHeight + 3;
    m_headerHeight = boldTextHeight + 6;
}

void CMonthGridModel::SetPrintMetrics(int lineHeight, int laneHeight, int stripHeight, int headerHeight)
{
    m_lineHeight = lineHeight;
    m_laneHeight = laneHeight;
    m_stripHeight = stripHeight;
    m_headerHeight = headerHeight;
}

QRect CMonthGridModel::CellRect(const QRect &view, int cell, int part) const
{
    // Widths and heights are divided as integers. The last column reaches the view's right edge
    // and the last row its bottom, so they absorb the remainder. For example, a 703-pixel view has
    // 100-pixel columns, and the seventh spans from 600 to 702.
    const int viewRight = view.left() + view.width(), viewBottom = view.top() + view.height();
    const int columnWidth = view.width() / m_columns;
    const int rowHeight = (view.height() - m_headerHeight) / m_rows;
    const int column = cell % m_columns, row = cell / m_columns;
    const int left = view.left() + column * columnWidth;
    const int top = view.top() + m_headerHeight + row * rowHeight;
    const int right = column == m_columns - 1 ? viewRight - 1 : left + columnWidth;
    const int bottom = cell >= m_columns * (m_rows - 1) ? viewBottom - 1 : top + rowHeight;
    // The strip sits one pixel inside the cell's top-left corner and is m_stripHeight tall; the
    // body takes the rest of the cell below it.
    switch (part) {
    case PartStrip:
        return EdgeRect(left + 1, top + 1, right, top + 1 + m_stripHeight);
    case PartBody:
        return EdgeRect(left + 1, top + 1 + m_stripHeight, right, bottom);
    default:
        return EdgeRect(left, top, right, bottom);
    }
}

int CMonthGridModel::CellFromPoint(const QRect &view, const QPoint &point) const
{
    // A window smaller than the grid has zero-sized columns or rows: count them as one pixel.
    const int columnWidth = std::max(1, view.width() / m_columns);
    const int rowHeight = std::max(1, (view.height() - m_headerHeight) / m_rows);
    const int row = std::min(std::max(0, point.y() - (view.top() + m_headerHeight)) / rowHeight, m_rows - 1);
    const int column = std::min(std::max(0, point.x() - view.left()) / columnWidth, m_columns - 1);
    return column + m_columns * row;
}

QRect CMonthGridModel::OverflowGlyphRect(const QRect &view, int cell) const
{
    // The glyph sits in the body's bottom-right corner, kGlyphWidth by kGlyphHeight.
    const QRect body = CellRect(view, cell, PartBody);
    const int right = body.left() + body.width() - 1, bottom = body.top() + body.height() - 1;
    return EdgeRect(right - kGlyphWidth, bottom - kGlyphHeight, right, bottom);
}

// ---- Placement ----

bool CMonthGridModel::MapEntryCells(const CDisplayItem &entry, int &first, int &last, bool &clippedStart,
                                    bool &clippedEnd) const
{
    // Entries wholly before or after the grid would otherwise be pinned to its first or last day.
    const GridSpan &span = Span();
    // An entry ending exactly at the grid start counts as outside only if it has length; a
    // zero-length entry at the grid start is still shown on day 0.
    if (entry.GetStart() >= span.end || entry.GetEnd() < m_gridStart ||
        (entry.GetEnd() == m_gridStart && entry.GetStart() < entry.GetEnd()))
        return false;
    bool startMidnight = false, endMidnight = false;
    first = OffsetInSpan(span, entry.GetStart(), startMidnight, clippedStart);
    last = OffsetInSpan(span, entry.GetEnd(), endMidnight, clippedEnd);
    // An end at midnight belongs to the day before. An entry from day 3 00:00 to day 4 00:00
    // covers day 3 only. A zero-length entry at day 3 00:00 would end on day 2, so it is kept on
    // day 3.
    if (!clippedEnd && endMidnight) {
        --last;
        if (last == first - 1)
            last = first;
    }
    // Hidden weekdays are trimmed from both ends, and each trimmed end is marked clipped because
    // the entry goes on past what is shown. If no visible day is left, the entry is dropped. With
    // all days shown, offsets already equal cells.
    if (m_weekdayMode != AllDays) {
        while (first <= last && !IsOffsetVisible(first)) {
            ++first;
            clippedStart = true;
        }
        while (last >= first && !IsOffsetVisible(last)) {
            --last;
            clippedEnd = true;
        }
        if (first > last)
            return false;
        first = DayOffsetToCell(first);
        last = DayOffsetToCell(last);
    }
    // An entry that starts exactly where the grid ends shows on none of its cells.
    if (first >= CellCount())
        return false;
    // An end past the last cell is cut to the last cell.
    last = std::min(last, CellCount() - 1);
    return last >= first;
}

// When the entry falls outside the grid, it is returned false and nothing is added to out.
bool CMonthGridModel::PlaceEntry(CDisplayItem &&entry, EntryList &out) const
{
    int first = 0, last = 0;
    bool clippedStart = false, clippedEnd = false;
    if (!MapEntryCells(entry, first, last, clippedStart, clippedEnd))
        return false;
    return SplitEntry(std::move(entry), first, last, clippedStart, clippedEnd, out);
}

bool CMonthGridModel::SplitEntry(CDisplayItem &&entry, int first, int last, bool clippedStart,
                                 bool clippedEnd, EntryList &out) const
{
    // Only bars and per-day entries carry marks for their clipped ends. Other entries become a
    // single piece spanning first..last.
    if (entry.HasFlag(kBar) || entry.HasFlag(kPerDay)) {
        if (clippedStart)
            entry.SetFlag(kBefore, true);
        if (clippedEnd)
            entry.SetFlag(kAfter, true);
    }
    // With 7 columns, a bar over cells 5..16 becomes three pieces: 5..6, 7..13 and 14..16. Every
    // piece except the last gets the after mark, and every piece except the first gets the before
    // mark.
    if (entry.HasFlag(kBar)) {
        // A bar is cut at the end of each week row it crosses; each piece after the first is a
        // copy of the entry as it came.
        const std::uint32_t flags = entry.GetFlags();
        CDisplayItem *firstPiece = nullptr;
        for (int cell = first; cell <= last;) {
            const int rowEnd = (cell / m_columns + 1) * m_columns - 1;
            const int end = std::min(rowEnd, last);
            CDisplayItem &piece =
                cell == first ? out.push_back(std::move(entry)) : out.push_back(*firstPiece);
            if (cell == first) {
                firstPiece = &piece;
            } else {
                // A later piece keeps the after mark only when the entry itself is clipped at the
                // end; otherwise only a following row gives it one.
                std::uint32_t f = flags & ~kBefore;
                if (!clippedEnd)
                    f &= ~kAfter;
                piece.SetFlags(f | kBefore);
                piece.SetCells(cell, end);
            }
            if (end < last)
                piece.SetFlag(kAfter, true);
            cell = end + 1;
        }
        // The first piece was the model of the others: its own cells and marks go last.
        if (firstPiece) {
            // The first piece's cells are set only after the copies are made, so its cells are
            // never rewritten during the loop.
            const int rowEnd = (first / m_columns + 1) * m_columns - 1;
            firstPiece->SetCells(first, std::min(rowEnd, last));
        }
        return true;
    }
    // An entry that crosses midnight gets one piece per cell. Over cells 3..5, the head on 3 has
    // the after mark, and the copies on 4 and 5 have the before mark and lose the after mark.
    if (entry.HasFlag(kPerDay)) {
        if (last > first)
            entry.SetFlag(kAfter, true);
        CDisplayItem &head = out.push_back(std::move(entry));
        for (int cell = first + 1; cell <= last; ++cell) {
            CDisplayItem &copy = out.push_back(head);
            copy.SetFlags((copy.GetFlags() & ~kAfter) | kBefore);
            copy.SetCells(cell, cell);
        }
        head.SetCells(first, first);
        return true;
    }
    entry.SetCells(first, last);
    out.push_back(std::move(entry));
    return true;
}

// Works like PlaceEntry, except that every bar and per-day entry gets one piece per cell and cells
// marked as another month are skipped. It returns false, adding nothing, when every cell was
// skipped.
bool CMonthGridModel::PlaceEntryPerDay(CDisplayItem &&entry, EntryList &out,
                                       const std::vector<std::uint8_t> &marks) const
{
    int first = 0, last = 0;
    bool clippedStart = false, clippedEnd = false;
    if (!MapEntryCells(entry, first, last, clippedStart, clippedEnd))
        return false;
    const auto otherMonth = [&](int cell) {
        return cell < int(marks.size()) && (marks[std::size_t(cell)] & CellOtherMonth);
    };
    if (!entry.HasFlag(kBar) && !entry.HasFlag(kPerDay)) {
        entry.SetCells(first, last);
        out.push_back(std::move(entry));
        return true;
    }
    if (clippedStart)
        entry.SetFlag(kBefore, true);
    if (clippedEnd)
        entry.SetFlag(kAfter, true);
    const bool bar = entry.HasFlag(kBar);
    // This copy is taken before entry is moved into out, so later pieces start from the entry with
    // its clip marks already set.
    const CDisplayItem original(entry);
    bool any = false;
    for (int cell = first; cell <= last; ++cell) {
        if (otherMonth(cell))
            continue;
        CDisplayItem &piece = !any ? out.push_back(std::move(entry)) : out.push_back(original);
        if (!any) {
            // If the first piece shown is not the entry's first cell, earlier cells were skipped,
            // so a bar piece gets the before mark.
            if (bar && cell != first)
                piece.SetFlag(kBefore, true);
        } else {
            if (bar)
                piece.SetFlags((piece.GetFlags() & ~kBefore) | (cell != first ? kBefore : 0));
            else
                piece.SetFlags((piece.GetFlags() & ~kAfter) | kBefore);
        }
        // Take a bar over cells 3..6 whose cell 3 belongs to another month. It gives pieces on 4,
        // 5 and 6: all three carry the before mark, and 4 and 5 also carry the after mark. A
        // per-day entry's first shown piece is marked after whenever the range spans more than one
        // cell.
        if (bar && cell != last)
            piece.SetFlag(kAfter, true);
        if (!bar && !any && last > first)
            piece.SetFlag(kAfter, true);
        piece.SetCells(cell, cell);
        any = true;
    }
    return any;
}

// ---- Layout ----

void CMonthGridModel::Layout(const QRect &view, EntryList &entries, std::vector<std::uint8_t> &marks,
                             const MonthLayoutOptions &options, const IMonthTextMeasurer &measurer,
                             const std::vector<std::pair<std::size_t, std::size_t>> *hidden) const
{
    // Each entry spans its cells' bodies at the top of its first one (at 0 when nothing is laid out).
    const int cellCount = CellCount();
    // The body rectangles are computed once per cell. A cell outside the grid gets its rectangle
    // computed on demand.
    std::vector<QRect> bodies(std::size_t(std::max(0, cellCount)));
    for (int cell = 0; cell < cellCount; ++cell)
        bodies[std::size_t(cell)] = CellRect(view, cell, PartBody);
    const auto body = [&](int cell) {
        return cell >= 0 && cell < cellCount ? bodies[std::size_t(cell)] : CellRect(view, cell, PartBody);
    };
    // With no entries or a zero-width view, each rectangle is placed at top 0 and the function
    // returns before any lanes are filled.
    const bool laidOut = !entries.empty() && view.width() > 0;
    const auto place = [&](CDisplayItem &e) {
        const QRect a = body(e.GetFirstCell());
        const QRect b = body(e.GetLastCell());
        const int top = laidOut ? a.top() : 0;
        // Each entry first gets a flat rectangle from its first cell's left edge to its last
        // cell's right edge. The lanes and the stacking give it height later.
        e.SetRect(EdgeRect(a.left(), top, b.left() + b.width(), top));
    };
    // Overflow marks from an earlier layout are cleared before this one sets them again.
    for (auto &m : marks)
        m &= std::uint8_t(~CellOverflow);

    // The entries the cells can show, in order. A hidden entry gets no lane (the shown ones before
    // it in its cell fill them all) and, among the single days, no place in the stack (those before
    // it overflow the cell): it ends as the full layout leaves it.
    const bool skipping = laidOut && hidden && !hidden->empty();
    // The entries lie far apart in memory, in the order they were made, not in this one: asking
    // for those a few steps ahead lets their reads overlap.
    const auto readAhead = [&](std::size_t i) {
        // Asks for the entry 32 places ahead, with the hint that it will be written to.
        if (i + 32 < entries.size())
            __builtin_prefetch(entries[i + 32].get(), 1);
    };
    std::vector<CDisplayItemList::Ref> gathered;
    if (!skipping) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            readAhead(i);
            place(*entries[i]);
        }
        if (!laidOut)
            return;
    } else {
        std::size_t hiddenCount = 0;
        for (const auto &[begin, end] : *hidden)
            hiddenCount += end - begin;
        // The gathered list can hold at most the entries outside the hidden ranges.
        gathered.reserve(entries.size() - std::min(hiddenCount, entries.size()));
        // Each entry is read once, in one walk: most of a crowded month's are hidden.
        std::size_t next = 0;
        // A shown entry is placed and gathered for the lanes. A hidden one is placed but flattened
        // to top 0 if it is a single day, and it marks its cells as overflowing unless it is being
        // dragged.
        const auto show = [&](std::size_t i) {
            readAhead(i);
            place(*entries[i]);
            gathered.push_back(entries[i]);
        };
        const auto leave = [&](std::size_t i) {
            readAhead(i);
            CDisplayItem &e = *entries[i];
            place(e);
            const int first = e.GetFirstCell(), last = e.GetLastCell();
            if (!options.oneLane && first == last) {
                const QRect r = e.GetRect();
                e.SetRect(QRect(r.left(), 0, r.width(), 0));
            }
            if (IsDragged(e))
                return;
            for (int c = std::max(0, first); c <= last && c < int(marks.size()); ++c)
                marks[std::size_t(c)] |= CellOverflow;
        };
        // The ranges come first to last, so a single index walks the entries: those before each
        // range are shown and those inside it are left. The max keeps the walk from going
        // backwards.
        for (const auto &[begin, end] : *hidden) {
            for (; next < begin && next < entries.size(); ++next)
                show(next);
            for (next = std::max(next, begin); next < end && next < entries.size(); ++next)
                leave(next);
        }
        for (; next < entries.size(); ++next)
            show(next);
    }
    // The lanes and the stacking see only the shown entries when some were skipped, and all of
    // them otherwise.
    const LaneEntries shown = skipping ? LaneEntries(gathered) : LaneEntries(entries);

    const int laneHeight = std::max(1, options.laneHeight);
    const int n = int(shown.size());
    for (int first = 0; first < n;) {
        // Each cluster from ClusterEnd is filled into lanes, bounded by the bottom of the first
        // entry's whole cell. When the filling fails, MarkUnplacedCells sets CellOverflow in the
        // marks for that cluster.
        const int last = ClusterEnd(shown, first);
        const QRect cell = CellRect(view, shown[std::size_t(first)]->GetFirstCell(), PartCell);
        if (!FillBoundedLanes(shown, first, last, laneHeight, cell.top() + cell.height()))
            MarkUnplacedCells(shown, first, last, marks, CellOverflow);
        first = last + 1;
    }
    // In one-lane mode, single-day entries keep the lanes they were given.
    if (!options.oneLane)
        StackSingleDays(view, shown, marks, options, measurer);
}

// The bars must be sorted by top. For top 100, bottom 200, minHeight 20 and bars 105..125 and
// 140..160, neither space above a bar reaches 20, so the gap moves below each bar and (160, 200)
// is returned. With a second bar at 160..180 instead, (125, 160) is returned. Bars ending above
// the gap are passed over.
std::pair<int, int> CMonthGridModel::FindFreeGap(int top, int bottom,
                                                 const std::vector<std::pair<int, int>> &bars, int minHeight)
{
    int gapTop = top, gapBottom = bottom;
    if (bottom - top <= minHeight)
        return {gapTop, gapBottom};
    for (const auto &[barTop, barBottom] : bars) {
        if (barTop - gapTop >= minHeight) {
            gapBottom = barTop;
            break;
        }
        if (barBottom >= gapTop) {
            gapTop = barBottom;
            gapBottom = bottom;
        }
    }
    return {gapTop, gapBottom};
}

// One type icon plus up to five status icons, so the count ranges from 0 to 6.
int CMonthGridModel::IconCount(const CDisplayItem &entry, bool typeIcon, bool statusIcons)
{
    int n = typeIcon ? 1 : 0;
    if (statusIcons) {
        n += entry.GetKind() == CDisplayItem::KindTask ? 1 : 0;
        n += entry.HasFlag(CDisplayItem::FlagReminder) ? 1 : 0;
        n += entry.HasFlag(CDisplayItem::FlagRecurring) ? 1 : 0;
        n += entry.HasFlag(CDisplayItem::FlagLocked) ? 1 : 0;
        n += entry.HasFlag(CDisplayItem::FlagNotes) ? 1 : 0;
    }
    return n;
}

MonthIconFit CMonthGridModel::FitIcons(int count, int lineHeight, int width, const QString &text,
                                       const IMonthTextMeasurer &measurer)
{
    MonthIconFit fit;
    const int L = lineHeight;
    const int box = L < 18 ? 14 : (L < 25 ? 18 : 25);
    const int size = L < 18 ? 11 : (L < 25 ? 15 : 20);
    const int step = (L >= 15 && L <= 24) ? 16 : box;
    const int firstColumn = std::max(step, box) + 1;
    const int rowHeight = L > std::max(step, size) ? L : std::max(step, size);
    const auto blockWidth = [&](int rows) { return (CeilDiv(count, rows) - 1) * (box + 1) + firstColumn; };
    const auto indentFor = [&](int rows) {
        return blockWidth(rows) + 1 + (CeilDiv(count, rows) == 1 ? 1 : 0);
    };
    // With no icons, the text gets the full width and no indent.
    if (count <= 0) {
        fit.textHeight = measurer.WrappedHeight(text, width);
        return fit;
    }
    int rows = 0;
    // The fewest rows, from 1 to 6, whose block plus half a first column fits the width are
    // chosen. For L = 16, three icons and width 60, one row is 2 * 15 + 17 = 47, and 47 + 8 fits.
    // The indent is 48.
    for (int r = 1; r <= 6; ++r) {
        if (blockWidth(r) + firstColumn / 2 <= width) {
            rows = r;
            break;
        }
    }
    // When no row count fits, the icons stand one per row and the text is not indented.
    if (rows == 0) {
        fit.rows = count;
        fit.textHeight = measurer.WrappedHeight(text, width);
    } else {
        fit.textIndent = indentFor(rows);
        fit.textHeight = measurer.WrappedHeight(text, width - fit.textIndent);
        // Another row is added only while the text is already at least as tall as the block would
        // be with that row. The narrower block then frees width for the text, which is measured
        // again.
        while (rows < 6 && rows < count) {
            const int next = rows + 1;
            if (fit.textHeight < std::max(next * L, rows * rowHeight))
                break;
            rows = next;
            fit.textIndent = indentFor(rows);
            fit.textHeight = measurer.WrappedHeight(text, width - fit.textIndent);
        }
        fit.rows = rows;
    }
    fit.columns = CeilDiv(count, fit.rows);
    // Three icons in two rows take two columns and ceil(3 / 2) = 2 rows of 16, so 32 pixels. From
    // two rows on, the text height is at least the block's.
    fit.blockHeight = fit.rows >= 2 ? CeilDiv(count, fit.columns) * rowHeight : rowHeight;
    if (fit.rows >= 2)
        fit.textHeight = std::max(fit.textHeight, fit.blockHeight);
    return fit;
}

void CMonthGridModel::StackSingleDays(const QRect &view, LaneEntries entries,
                                      std::vector<std::uint8_t> &marks, const MonthLayoutOptions &options,
                                      const IMonthTextMeasurer &measurer) const
{
    const int L = options.lineHeight;
    // minGap is the least room one single-day entry needs. Cells are bounded by the marks, so a
    // short marks vector limits the stacking.
    const int minGap = L + 5;
    const int cells = std::min(CellCount(), int(marks.size()));
    // Each cell's bars and single-day entries, in display order. Bars keep their places while
    // the single days are taken out of their lanes and stacked, so one pass over the entries
    // sorts them all out.
    std::vector<std::vector<const CDisplayItem *>> cellBars(std::size_t(std::max(0, cells)));
    std::vector<std::vector<CDisplayItem *>> cellSingles(std::size_t(std::max(0, cells)));
    // One pass splits the shown entries. Single days are flattened to top 0 and queued by cell in
    // display order, though dragged ones stay flat. Placed multi-cell entries that are not dragged
    // count as bars in each of their cells.
    for (auto &e : entries) {
        const int first = e->GetFirstCell(), last = e->GetLastCell();
        if (first == last) {
            const QRect r = e->GetRect();
            e->SetRect(QRect(r.left(), 0, r.width(), 0));
            if (first >= 0 && first < cells && !IsDragged(*e))
                cellSingles[std::size_t(first)].push_back(e.get());
        } else if (IsPlaced(*e) && !IsDragged(*e)) {
            for (int cell = std::max(0, first); cell <= std::min(last, cells - 1); ++cell)
                cellBars[std::size_t(cell)].push_back(e.get());
        }
    }
    for (int cell = 0; cell < cells; ++cell) {
        std::vector<std::pair<int, int>> bars;
        for (const CDisplayItem *e : cellBars[std::size_t(cell)]) {
            const std::pair<int, int> bar(e->GetRect().top(), e->GetRect().top() + e->GetRect().height());
            // Each bar is inserted before the first one with a greater top, so bars with equal
            // tops keep their arrival order.
            const auto at =
                std::find_if(bars.begin(), bars.end(), [&](const auto &b) { return b.first > bar.first; });
            bars.insert(at, bar);
        }
        const QRect body = CellRect(view, cell, PartBody);
        const int bodyBottom = body.top() + body.height();
        auto [gapTop, gapBottom] = FindFreeGap(body.top(), bodyBottom, bars, minGap);
        for (CDisplayItem *e : cellSingles[std::size_t(cell)]) {
            // Once no gap of minGap is left, the cell is marked as overflowing, and its remaining
            // singles stay flat and unplaced.
            if (gapBottom - gapTop < minGap) {
                marks[std::size_t(cell)] |= CellOverflow;
                break;
            }
            const int left = e->GetRect().left(), right = e->GetRect().left() + e->GetRect().width();
            QString text = e->GetTimeRangeText(options.startTime, options.endTime, options.itemType,
                                               options.categories, e->HasFlag(kBefore), e->HasFlag(kAfter));
            if (e->HasFlag(CDisplayItem::FlagNotes) && options.notes)
                text += QStringLiteral("\r\n") + e->GetNotes();
            int bottom = 0;
            if (text.isEmpty()) {
                bottom = gapTop + minGap;
            } else {
                // The text width leaves 5 pixels at the left and 4 at the right.
                const int width = (right - 4) - (left + 5);
                const int icons = IconCount(*e, options.typeIcon, options.statusIcons);
                int height = 0;
                if (icons > 0) {
                    const MonthIconFit fit = FitIcons(icons, L, width, text, measurer);
                    height = std::max(fit.textHeight, fit.blockHeight);
                } else {
                    height = measurer.WrappedHeight(text, width);
                }
                // A text that does not fit is cut to whole lines. For L = 16, a gap from 100 to
                // 170 and a text 80 tall, 185 does not fit, so floor(65 / 16) = 4 lines give 64 +
                // 5, and the bottom is 169.
                const int needed = gapTop + height + 5;
                if (needed < gapBottom)
                    bottom = needed;
                else
                    bottom = gapTop + std::max(L * ((gapBottom - gapTop - 5) / std::max(1, L)) + 5, minGap);
            }
            // When the gap ends at a bar and less than L + 6 would remain below the entry, the
            // entry stretches to the bar, leaving no sliver too small for another.
            if (gapBottom != bodyBottom && gapBottom - bottom < L + 6)
                bottom = gapBottom;
            e->SetRect(EdgeRect(left, gapTop, right, bottom));
            // The next single starts in the first free gap below this one.
            std::tie(gapTop, gapBottom) = FindFreeGap(bottom, bodyBottom, bars, minGap);
        }
    }
}
