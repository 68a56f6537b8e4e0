// Geometry and placement of the day time grid.
#include "views/timegrid/TimeGridLayout.h"


#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

namespace {

// The largest of a row of values, changed one at a time, to find the next value above a floor.
class MaxTree
{
  public:
    MaxTree() = default;
    explicit MaxTree(const std::vector<int> &values)
    {
        while (m_size < values.size())
            m_size *= 2;
        m_max.assign(2 * m_size, INT_MIN);
        std::copy(values.begin(), values.end(), m_max.begin() + std::ptrdiff_t(m_size));
        for (std::size_t i = m_size - 1; i > 0; --i)
            m_max[i] = std::max(m_max[2 * i], m_max[2 * i + 1]);
    }
    void Set(std::size_t i, int value)
    {
        i += m_size;
        m_max[i] = value;
        for (i /= 2; i > 0; i /= 2)
            m_max[i] = std::max(m_max[2 * i], m_max[2 * i + 1]);
    }
    // The first index from `from` on whose value is above `floor`; past the row if none.
    std::size_t FirstAbove(std::size_t from, int floor) const { return Find(1, 0, m_size, from, floor); }

  private:
    std::size_t Find(std::size_t node, std::size_t low, std::size_t high, std::size_t from, int floor) const
    {
        if (high <= from || m_max[node] <= floor)
            return m_size;
        if (high - low == 1)
            return low;
        const std::size_t middle = (low + high) / 2;
        const std::size_t left = Find(2 * node, low, middle, from, floor);
        return left < m_size ? left : Find(2 * node + 1, middle, high, from, floor);
    }
    std::size_t m_size = 1;
    std::vector<int> m_max{INT_MIN, INT_MIN};
};

bool OverlapVertically(const QRect &a, const QRect &b)
{
    return a.y() < RectBottom(b) && b.y() < RectBottom(a);
}

bool OverlapHorizontally(const QRect &a, const QRect &b)
{
    return a.x() < RectRight(b) && b.x() < RectRight(a);
}

int WholeDaysBetween(const CDateTime &from, const CDateTime &to)
{
    return int(std::floor((to.DatePart() - from.DatePart()).GetTotalDays() + 0.5));
}

// The same time rebuilt from its day and time of day (rounded to the second) when it has them,
// so that equal times compare equal.
CDateTime Rebuilt(const CDateTime &t, long day, long seconds, bool valid)
{
    return valid ? CDateTime::FromDayAndSeconds(day, seconds) : t;
}


} // namespace

CTimeGridLayout::CTimeGridLayout() = default;

void CTimeGridLayout::SetFirstDate(const CDateTime &date)
{
    m_firstDate = date.DatePart();
    long seconds = 0;
    m_firstDayValid = m_firstDate.GetDayAndSeconds(m_firstDay, seconds);
    if (!m_firstDayValid)
        m_firstDay = 0;
}

int CTimeGridLayout::SetGridDays(int days, bool workWeek)
{
    m_dayCount = std::clamp(days, 1, kMaxDays);
    m_workWeek = workWeek;
    m_columnCount = m_columns.Build(workWeek);
    if (!workWeek) {
        m_columnCount = m_dayCount;
    } else if (m_columnCount == 0) {
        // A week without work days still shows its first day rather than no column at all.
        m_columns.MapFirstDays(1);
        m_columnCount = 1;
    }
    return m_columnCount;
}

int CTimeGridLayout::ColumnToDay(int column) const
{
    return m_columns.ColumnToDay(column);
}

int CTimeGridLayout::DayToColumn(int day) const
{
    return m_columns.DayToColumn(day);
}

int CTimeGridLayout::GetShownDays() const
{
    return m_workWeek ? ColumnToDay(m_columnCount - 1) + 1 : m_dayCount;
}

int CTimeGridLayout::MinutesFromCode(int code)
{
    switch (code) {
    case 0:
        return 5;
    case 1:
        return 6;
    case 2:
        return 10;
    case 3:
        return 15;
    case 5:
        return 60;
    default:
        return 30;
    }
}

void CTimeGridLayout::SetTimeScale(int minutes, bool workingTimeOnly)
{
    switch (minutes) {
    case 5:
    case 6:
    case 10:
    case 15:
    case 30:
    case 60:
        break;
    default:
        minutes = 30;
        break;
    }
    const int oldMinutes = m_minutes, oldTop = m_askedTopRow;
    m_minutes = minutes;
    m_rowsPerDay = 1440 / minutes;
    if (workingTimeOnly && WorkStartMinutes() >= WorkEndMinutes())
        workingTimeOnly = false;
    m_workingTimeOnly = workingTimeOnly;
    if (workingTimeOnly) {
        m_firstRow = WorkStartMinutes() / minutes;
        m_endRow = WorkEndMinutes() / minutes + (m_workEndMinute % minutes != 0 ? 1 : 0);
        m_endRow = std::min(m_endRow, m_rowsPerDay);
    } else {
        m_firstRow = 0;
        m_endRow = m_rowsPerDay;
    }
    SetTopRow(std::clamp(oldMinutes * oldTop / minutes, 0, m_rowsPerDay - 1));
}

void CTimeGridLayout::SetTopRow(int row)
{
    m_topRow = std::max(m_firstRow, std::min(row, m_endRow - 1));
    m_askedTopRow = m_topRow;
}

void CTimeGridLayout::LimitTopRow(int lastTop)
{
    m_topRow = std::max(m_firstRow, std::min({m_askedTopRow, lastTop, m_endRow - 1}));
}

void CTimeGridLayout::SetWorkingTime(int startHour, int startMinute, int endHour, int endMinute)
{
    m_workStartHour = std::clamp(startHour, 0, 23);
    m_workStartMinute = std::clamp(startMinute, 0, 59);
    m_workEndHour = std::clamp(endHour, 0, 24);
    m_workEndMinute = m_workEndHour == 24 ? 0 : std::clamp(endMinute, 0, 59);
}

int CTimeGridLayout::FullRowsVisible() const
{
    return std::max(1, m_viewRect.height() / m_rowHeight);
}

int CTimeGridLayout::RowsShown() const
{
    return std::max(1, (m_viewRect.height() + m_rowHeight - 1) / m_rowHeight);
}

int CTimeGridLayout::ColumnLeft(int column) const
{
    const int x0 = m_viewRect.x() + m_labelWidth + 3;
    const int width = (RectRight(m_viewRect) - x0 - 2) / std::max(1, m_columnCount);
    return x0 + column * width;
}

int CTimeGridLayout::ColumnRight(int column) const
{
    if (column >= m_columnCount - 1)
        return RectRight(m_viewRect) - 3;
    return ColumnLeft(column + 1);
}

int CTimeGridLayout::CellFromDate(const CDateTime &time, bool *exact, bool *outside) const
{
    long day = 0, seconds = 0;
    const bool valid = time.GetDayAndSeconds(day, seconds);
    return CellFromDay(time, day, seconds, valid, exact, outside);
}

int CTimeGridLayout::CellFromDay(const CDateTime &time, long dayNumber, long seconds, bool valid, bool *exact,
                                 bool *outside) const
{
    if (exact)
        *exact = false;
    if (outside)
        *outside = true;
    if (time < m_firstDate)
        return m_firstRow;
    const int shownDays = GetShownDays();
    if (time >= m_firstDate + CDateSpan(double(shownDays)))
        return (shownDays - 1) * m_rowsPerDay + m_endRow - 1;
    if (outside)
        *outside = false;
    // A time without parts counts from midnight; the day number already at hand gives the day,
    // and a time without one takes the long way.
    const int days = valid && m_firstDayValid ? int(dayNumber - m_firstDay) : WholeDaysBetween(m_firstDate, time);
    return CellAt(days, valid ? int(seconds / 60) : 0, exact);
}

int CTimeGridLayout::ColumnCellFromDate(const CDateTime &time, bool *exact, bool *outside) const
{
    bool isOutside = false;
    const int cell = CellFromDate(time, exact, &isOutside);
    if (outside)
        *outside = isOutside;
    if (!m_workWeek)
        return cell;
    int day = cell / m_rowsPerDay;
    int row = cell % m_rowsPerDay;
    const int shownDays = GetShownDays();
    int column = DayToColumn(day);
    while (column < 0 && ++day < shownDays) {
        column = DayToColumn(day);
        row = m_firstRow;
    }
    if (column < 0) {
        column = m_columnCount - 1;
        row = m_endRow - 1;
        if (outside)
            *outside = true;
    }
    return std::clamp(column, 0, std::max(0, m_columnCount - 1)) * m_rowsPerDay + row;
}

int CTimeGridLayout::CellAt(int days, int minuteOfDay, bool *exact) const
{
    if (exact)
        *exact = minuteOfDay % m_minutes == 0;
    return minuteOfDay / m_minutes + m_rowsPerDay * days;
}

CDateTime CTimeGridLayout::GetDayDate(int cell) const
{
    cell = std::clamp(cell, 0, std::max(0, CellCount() - 1));
    const int day = std::max(0, ColumnToDay(Column(cell)));
    CDateTime::Parts p;
    (m_firstDate + CDateSpan(double(day))).DatePart().GetParts(p);
    const int minuteOfDay = Row(cell) * m_minutes;
    return CDateTime(p.year, p.month, p.day, minuteOfDay / 60, minuteOfDay % 60, 0);
}

CDateTime CTimeGridLayout::CellEnd(int cell) const
{
    const CDateTime start = GetDayDate(cell);
    const int minuteOfDay = start.GetHour() * 60 + start.GetMinute() + m_minutes;
    CDateTime::Parts p;
    (minuteOfDay >= 1440 ? (start.DatePart() + CDateSpan(1.0)).DatePart() : start).GetParts(p);
    return CDateTime(p.year, p.month, p.day, (minuteOfDay % 1440) / 60, minuteOfDay % 60, 0);
}

CDateSpan CTimeGridLayout::RowSpan() const
{
    return CDateSpan(0, 0, m_minutes, 0);
}

CDateSpan CTimeGridLayout::GetDaySpan(int a, int b) const
{
    const auto linear = [this](int cell) {
        return std::max(0, ColumnToDay(Column(cell))) * m_rowsPerDay + Row(cell);
    };
    const int minutes = (linear(b) - linear(a)) * m_minutes;
    const int sign = minutes < 0 ? -1 : 1;
    const int abs = std::abs(minutes);
    CDateSpan span(abs / 1440, (abs % 1440) / 60, abs % 60, 0);
    return sign < 0 ? -span : span;
}

QRect CTimeGridLayout::GetCellRect(int cell) const
{
    const int column = Column(cell);
    const int top = m_rowHeight * (Row(cell) - m_topRow);
    return RectFromEdges(ColumnLeft(column), top, ColumnRight(column), top + m_rowHeight);
}

int CTimeGridLayout::CellFromPoint(const QPoint &point, bool *below) const
{
    const int y = std::max(point.y(), 0);
    // However narrow the window, every column counts at least one pixel.
    const int width = std::max(1, (m_viewRect.width() - m_labelWidth - 5) / std::max(1, m_columnCount));
    if (below)
        *below = (m_endRow - m_topRow) * m_rowHeight < y;
    const int column = std::max(point.x() - m_viewRect.x() - m_labelWidth - 3, 0) / width;
    const int row = y / m_rowHeight + m_topRow;
    return std::min(row, m_rowsPerDay - 1) + std::min(column, m_columnCount - 1) * m_rowsPerDay;
}

void CTimeGridLayout::PlaceEntry(CDisplayItem &&entry, bool printing, EntryList &out) const
{
    const int shownDays = GetShownDays();
    // Where the entry lies against the shown days: -1 before the first, 1 at the end or after
    // it, 0 inside; whether the end lies past the shown days (not on their end); and the cells.
    int startSide = 0, endSide = 0;
    bool endsAfter = false;
    int startCell = m_firstRow, endCell = 0;
    bool exact = false;
    long startDay = 0, startSeconds = 0, endDay = 0, endSeconds = 0;
    const bool startValid = entry.GetStart().GetDayAndSeconds(startDay, startSeconds);
    const bool endValid = entry.GetEnd().GetDayAndSeconds(endDay, endSeconds);
    if (startValid && endValid && m_firstDayValid) {
        // Times rebuilt from their day and seconds compare as those two numbers do, and the
        // shown days begin and end at midnights: whole numbers settle it all.
        const long rangeEndDay = m_firstDay + shownDays;
        startSide = startDay < m_firstDay ? -1 : (startDay >= rangeEndDay ? 1 : 0);
        endSide = endDay < m_firstDay ? -1 : (endDay >= rangeEndDay ? 1 : 0);
        endsAfter = endDay > rangeEndDay || (endDay == rangeEndDay && endSeconds > 0);
        if (startSide == 0)
            startCell = CellAt(int(startDay - m_firstDay), int(startSeconds / 60), nullptr);
        if (endSide == 0)
            endCell = CellAt(int(endDay - m_firstDay), int(endSeconds / 60), &exact);
    } else {
        const CDateTime start = Rebuilt(entry.GetStart(), startDay, startSeconds, startValid);
        const CDateTime end = Rebuilt(entry.GetEnd(), endDay, endSeconds, endValid);
        const CDateTime rangeEnd = m_firstDate + CDateSpan(double(shownDays));
        startSide = start < m_firstDate ? -1 : (start >= rangeEnd ? 1 : 0);
        endSide = end < m_firstDate ? -1 : (end >= rangeEnd ? 1 : 0);
        endsAfter = end > rangeEnd;
        if (startSide == 0)
            startCell = CellFromDay(start, startDay, startSeconds, startValid, nullptr, nullptr);
        if (endSide == 0)
            endCell = CellFromDay(end, endDay, endSeconds, endValid, &exact, nullptr);
    }
    // Entries that do not touch the shown days have nothing to show.
    if (startSide > 0 || endSide < 0)
        return;

    if (startSide < 0)
        entry.SetFlag(CDisplayItem::FlagBeginsBefore, true);
    if (endSide > 0) {
        endCell = (shownDays - 1) * m_rowsPerDay + m_endRow - 1;
        if (endsAfter)
            entry.SetFlag(CDisplayItem::FlagEndsAfter, true);
    } else {
        endsAfter = false;
        if (exact)
            --endCell;
    }
    if (endCell == startCell - 1)
        endCell = startCell; // no length on a row boundary: the row it begins
    if (startCell > endCell)
        return;

    // Only an entry over several days needs a pattern for its later pieces.
    const bool severalDays = endCell / m_rowsPerDay > startCell / m_rowsPerDay;
    CDisplayItem pattern;
    if (severalDays)
        pattern = CDisplayItem(entry);
    for (int first = startCell; first <= endCell;) {
        const int day = first / m_rowsPerDay;
        const int last = std::min(endCell, day * m_rowsPerDay + m_rowsPerDay - 1);
        const int firstRow = first % m_rowsPerDay, lastRow = last % m_rowsPerDay;
        const bool firstPiece = first == startCell;
        // The entry continues after this box when a later day holds more of it, or when it
        // runs past the shown days.
        const bool continues = last < endCell || endsAfter;
        first = last + 1;

        const int column = DayToColumn(day);
        if (column < 0)
            continue;
        const bool outsideRows = lastRow < m_firstRow || firstRow >= m_endRow;
        if (!printing && m_workingTimeOnly && outsideRows)
            continue;
        // The entry itself is the first piece; the pieces of later days are copies of it as it came.
        CDisplayItem &piece = firstPiece ? out.push_back(std::move(entry)) : out.push_back(pattern);
        if (!firstPiece)
            piece.SetFlag(CDisplayItem::FlagBeginsBefore, true);
        piece.SetFlag(CDisplayItem::FlagEndsAfter, continues);
        if (printing) {
            if (outsideRows) {
                piece.SetRect(QRect());
                piece.SetCells(-1, -1);
            } else {
                piece.SetCells(day, day);
            }
            continue;
        }
        piece.SetCells(column * m_rowsPerDay + firstRow, column * m_rowsPerDay + lastRow);
    }
}

void CTimeGridLayout::LayoutEntries(EntryList &entries) const
{
    // The boxes are worked on in one compact array and stored back at the end.
    const int n = int(entries.size());
    std::vector<Box> boxes(static_cast<std::size_t>(n));
    // Vertical pass: rows to grid y, kept within the shown rows.
    for (int i = 0; i < n; ++i) {
        const CDisplayItem &e = *entries[std::size_t(i)];
        Box &b = boxes[std::size_t(i)];
        b.state = e.GetState() & ~CDisplayItem::StateHidden;
        b.rect = e.GetRect();
        b.firstCell = e.GetFirstCell();
        b.lastCell = e.GetLastCell();
        int first = e.GetFirstCell(), last = e.GetLastCell();
        if (first < 0 || last < 0)
            continue;
        if (Row(first) < m_firstRow)
            first = Column(first) * m_rowsPerDay + m_firstRow;
        if (Row(last) >= m_endRow)
            last = Column(last) * m_rowsPerDay + m_endRow - 1;
        const int left = ColumnLeft(Column(first));
        b.rect = RectFromEdges(left, Row(first) * m_rowHeight, left, (Row(last) + 1) * m_rowHeight);
    }

    // Horizontal pass.
    if (n > 0 && m_viewRect.width() != 0 && !SweepColumns(boxes)) {
        PlaceGroups(boxes);
        TrimOverlaps(boxes);
    }
    for (int i = 0; i < n; ++i) {
        CDisplayItem &e = *entries[std::size_t(i)];
        e.SetState(boxes[std::size_t(i)].state);
        e.SetRect(boxes[std::size_t(i)].rect);
    }
}

// In the view's order (by column, then top) the groups of a column follow one another down it
// and never overlap, and each box overlaps exactly the boxes still running at its top. So one
// sweep keeps the running boxes of the group by their bottoms, places each closed group at once
// and trims its boxes against the running ones only: the work is the boxes plus their overlaps.
// Boxes that keep an old box without cells are passed over when they lie wholly above the grid
// with no height (they then meet nothing) and come before every box with cells.
bool CTimeGridLayout::SweepColumns(std::vector<Box> &boxes) const
{
    // Columns under 8 pixels could place boxes left of their column; the passes handle them.
    for (int c = 0; c < m_columnCount; ++c)
        if (ColumnRight(c) - ColumnLeft(c) < 8)
            return false;
    bool cellsSeen = false;
    int lastX = INT_MIN, lastY = INT_MIN;
    for (const Box &b : boxes) {
        if (b.Skipped())
            continue;
        if (b.firstCell < 0 || b.lastCell < 0) {
            if (b.firstCell >= 0 || cellsSeen || b.rect.height() > 0 || RectBottom(b.rect) > 0)
                return false;
            continue;
        }
        cellsSeen = true;
        const int x = b.rect.x(), y = b.rect.y();
        if (b.rect.height() <= 0 || x < lastX || (x == lastX && y < lastY))
            return false;
        lastX = x;
        lastY = y;
    }

    std::vector<int> group;
    std::vector<int> bottoms; // of the group's running boxes, as a heap with the first to end on top
    std::vector<int> ends;
    std::vector<std::pair<int, int>> running;
    int widest = 0;
    const auto close = [&] {
        if (!group.empty())
            SweepGroup(boxes, group, widest + 1, ends, running);
        group.clear();
        bottoms.clear();
        widest = 0;
    };
    for (int i = 0; i < int(boxes.size()); ++i) {
        const Box &b = boxes[std::size_t(i)];
        if (b.Skipped() || b.firstCell < 0 || b.lastCell < 0)
            continue;
        const int top = b.rect.y();
        if (!group.empty() && boxes[std::size_t(group.front())].rect.x() == b.rect.x()) {
            while (!bottoms.empty() && bottoms.front() <= top) {
                std::pop_heap(bottoms.begin(), bottoms.end(), std::greater<>());
                bottoms.pop_back();
            }
        } else {
            bottoms.clear();
        }
        if (bottoms.empty())
            close();
        else
            widest = std::max(widest, int(bottoms.size()));
        group.push_back(i);
        bottoms.push_back(RectBottom(b.rect));
        std::push_heap(bottoms.begin(), bottoms.end(), std::greater<>());
    }
    close();
    return true;
}

// Each box takes the leftmost sub-column whose last box ended at or above its top (what the
// passes of PlaceGroup give for boxes by top); a box with no sub-column left that has room is
// hidden. A box then ends 4 pixels before the nearest box to its right that it overlaps.
void CTimeGridLayout::SweepGroup(std::vector<Box> &boxes, const std::vector<int> &group, int wanted,
                                 std::vector<int> &ends, std::vector<std::pair<int, int>> &running) const
{
    const int column = Column(boxes[std::size_t(group.front())].firstCell);
    const int left = ColumnLeft(column), right = ColumnRight(column);
    const int width = right - left;
    const int fits = (width - 6) / (kMinBoxWidth + 4);
    const int subColumns = std::max(1, std::min(wanted, fits));
    const int step = (width - 6) / subColumns - 6;
    const int limit = right - 5;
    const auto xOf = [&](int sub) { return left + 6 + sub * (step + 4); };
    // Sub-columns move right by step + 4 >= 0 (columns of 8 pixels or more): those with room
    // come first.
    int roomy = 0;
    while (roomy < int(group.size()) && limit > xOf(roomy) && limit - xOf(roomy) >= kMinBoxWidth)
        ++roomy;
    // The bottom of each used sub-column's last box, and the placed boxes (index, bottom) that
    // may still run past the next top.
    ends.clear();
    running.clear();
    for (const int i : group) {
        Box &b = boxes[std::size_t(i)];
        const int top = b.rect.y();
        std::size_t sub = 0;
        while (sub < ends.size() && ends[sub] > top)
            ++sub;
        if (int(sub) >= roomy) {
            b.state |= CDisplayItem::StateHidden;
            continue;
        }
        if (sub == ends.size())
            ends.push_back(0);
        ends[sub] = RectBottom(b.rect);
        b.rect = RectFromEdges(xOf(int(sub)), top, limit, RectBottom(b.rect));
        // The boxes still running at this top are the ones it overlaps; of each pair the one on
        // the left ends before the other.
        std::size_t kept = 0;
        for (const auto &r : running) {
            if (r.second <= top)
                continue;
            running[kept++] = r;
            Box &a = boxes[std::size_t(r.first)];
            Box &narrowed = a.rect.x() < b.rect.x() ? a : b;
            const int edge = std::max(a.rect.x(), b.rect.x()) - 4;
            if (RectRight(narrowed.rect) > edge)
                narrowed.rect =
                    RectFromEdges(narrowed.rect.x(), narrowed.rect.y(), edge, RectBottom(narrowed.rect));
        }
        running.resize(kept);
        running.push_back({i, RectBottom(b.rect)});
    }
}

// Cuts the entries into groups of boxes that overlap in one column and places each group.
// An entry joins the group when it overlaps one of its shown boxes in the same column; how many
// it overlaps sets the group's sub-columns. The boxes met so far are kept per column, and those
// that end above the newest box are dropped while the boxes come down the column in order; an
// entry that starts higher than one before it in its column is counted against the whole group.
void CTimeGridLayout::PlaceGroups(std::vector<Box> &boxes) const
{
    const int n = int(boxes.size());
    // The boxes met so far in a column that may still overlap the next ones, as a heap with the
    // one ending first on top: the boxes come down the column, so those ending above the
    // newest box leave from the top.
    struct Span
    {
        int bottom;
        int top;
        bool operator<(const Span &o) const { return bottom > o.bottom; }
    };
    struct Live
    {
        int x;
        int maxTop;
        std::vector<Span> spans;
    };
    std::vector<Live> live;
    const auto liveOf = [&live](int x) -> Live & {
        for (Live &l : live)
            if (l.x == x)
                return l;
        live.push_back({x, INT_MIN, {}});
        return live.back();
    };
    const auto join = [&](const QRect &r) {
        Live &l = liveOf(r.x());
        l.maxTop = std::max(l.maxTop, r.y());
        l.spans.push_back({RectBottom(r), r.y()});
        std::push_heap(l.spans.begin(), l.spans.end());
    };
    const auto restart = [&](const Box &b) {
        for (Live &l : live) {
            l.maxTop = INT_MIN;
            l.spans.clear();
        }
        if (!b.Skipped())
            join(b.rect);
    };

    std::vector<int> pending;
    int start = 0, end = 0, widest = 0;
    restart(boxes[0]);
    for (int i = 1; i < n; ++i) {
        const Box &e = boxes[std::size_t(i)];
        if (e.Skipped())
            continue;
        const QRect &r = e.rect;
        Live &l = liveOf(r.x());
        int overlapping = 0;
        if (r.y() >= l.maxTop) {
            // Boxes of this column ending above this one end above every later one too.
            while (!l.spans.empty() && l.spans.front().bottom <= r.y()) {
                std::pop_heap(l.spans.begin(), l.spans.end());
                l.spans.pop_back();
            }
            // The rest begin no lower than this box and end below its top, so they all overlap
            // it, unless it has no height.
            overlapping = int(l.spans.size());
            if (r.height() <= 0) {
                overlapping = 0;
                for (const Span &b : l.spans)
                    overlapping += b.top < RectBottom(r) ? 1 : 0;
            }
        } else {
            for (int j = start; j < i; ++j) {
                const Box &o = boxes[std::size_t(j)];
                overlapping += !o.Skipped() && OverlapVertically(o.rect, r) && o.rect.x() == r.x() ? 1 : 0;
            }
        }
        if (overlapping > 0) {
            end = i;
            widest = std::max(widest, overlapping);
            join(r);
        } else {
            PlaceGroup(boxes, start, end, widest + 1, pending);
            // The next group starts here, so that skipped entries between groups never leave
            // later ones unplaced.
            start = end = i;
            widest = 0;
            restart(e);
        }
    }
    PlaceGroup(boxes, start, end, widest + 1, pending);
}

// A box ends 4 pixels before an overlapping box to its right; of two boxes from one left edge
// the later one is hidden. Pairs go in order, earlier entry first. Boxes only lose width on
// their right here, so only pairs whose boxes overlap now can ever meet: those are found once
// through the boxes sorted by top in each column, and the rest cannot change anything.
void CTimeGridLayout::TrimOverlaps(std::vector<Box> &boxes) const
{
    const int n = int(boxes.size());
    // The column a box lies wholly inside, or -1 for any other box (empty, or across columns),
    // which is then paired with every box.
    std::vector<int> lefts(std::size_t(std::max(0, m_columnCount)) + 1);
    for (int c = 0; c < m_columnCount; ++c)
        lefts[std::size_t(c)] = ColumnLeft(c);
    const auto columnOf = [&](const QRect &r) {
        if (r.width() <= 0 || r.height() <= 0)
            return -1;
        for (int c = 0; c < m_columnCount; ++c) {
            const int right = c + 1 < m_columnCount ? lefts[std::size_t(c) + 1] : ColumnRight(c);
            if (r.x() >= lefts[std::size_t(c)] && RectRight(r) <= right)
                return c;
        }
        return -1;
    };
    std::vector<std::vector<int>> columns(std::size_t(std::max(0, m_columnCount)));
    std::vector<int> loose;
    for (int i = 0; i < n; ++i) {
        const Box &b = boxes[std::size_t(i)];
        if (b.Skipped())
            continue;
        const int c = columnOf(b.rect);
        if (c < 0)
            loose.push_back(i);
        else
            columns[std::size_t(c)].push_back(i);
    }
    const auto overlap = [&boxes](int a, int b) {
        const QRect &ra = boxes[std::size_t(a)].rect, &rb = boxes[std::size_t(b)].rect;
        return OverlapVertically(ra, rb) && OverlapHorizontally(ra, rb);
    };
    const auto byTop = [&boxes](int a, int b) {
        return boxes[std::size_t(a)].rect.y() < boxes[std::size_t(b)].rect.y();
    };
    std::vector<std::pair<int, int>> pairs;
    for (std::vector<int> &column : columns) {
        // A column in display order that is also in top order meets its pairs in their order;
        // with no loose box they touch no other column's boxes, so each is settled as it comes.
        // Boxes only lose width, so the pairs apart now stay apart.
        if (loose.empty() && std::is_sorted(column.begin(), column.end(), byTop)) {
            TrimColumn(boxes, column);
            continue;
        }
        if (!std::is_sorted(column.begin(), column.end(), byTop))
            std::stable_sort(column.begin(), column.end(), byTop);
        for (std::size_t p = 0; p < column.size(); ++p) {
            const int a = column[p];
            const QRect &ra = boxes[std::size_t(a)].rect;
            const int bottom = RectBottom(ra);
            for (std::size_t q = p + 1; q < column.size(); ++q) {
                const int b = column[q];
                const QRect &rb = boxes[std::size_t(b)].rect;
                if (rb.y() >= bottom)
                    break;
                if (OverlapHorizontally(ra, rb))
                    pairs.emplace_back(std::min(a, b), std::max(a, b));
            }
        }
    }
    // A mark per box rather than a search of the loose list for every pair: a narrow window
    // over a crowded day leaves thousands of boxes loose.
    std::vector<char> isLoose(std::size_t(n), 0);
    for (int a : loose)
        isLoose[std::size_t(a)] = 1;
    for (std::size_t p = 0; p < loose.size(); ++p) {
        const int a = loose[p];
        for (int b = 0; b < n; ++b) {
            if (b == a || boxes[std::size_t(b)].Skipped())
                continue;
            // Two loose boxes pair once, from the first of them.
            if (b < a && isLoose[std::size_t(b)])
                continue;
            if (overlap(a, b))
                pairs.emplace_back(std::min(a, b), std::max(a, b));
        }
    }
    // In display order the pairs come out sorted already.
    if (!std::is_sorted(pairs.begin(), pairs.end()))
        std::sort(pairs.begin(), pairs.end());

    for (const auto &[q, r] : pairs) {
        Box &a = boxes[std::size_t(q)];
        Box &b = boxes[std::size_t(r)];
        if (b.Skipped() || a.Skipped())
            continue;
        if (OverlapVertically(a.rect, b.rect) && OverlapHorizontally(a.rect, b.rect))
            Trim(a, b);
    }
}

// Settles the pairs of a column in display and top order, with no loose box about, as the walk
// over every pair in order would: each entry meets, in order, only the boxes below it that it
// overlaps at that moment. The boxes are kept by left edge, with their right edges in a tree, so
// that a crowded day of thousands of boxes side by side costs a few looks per box and left edge,
// not one per pair of boxes; placed boxes share a few left edges.
void CTimeGridLayout::TrimColumn(std::vector<Box> &boxes, const std::vector<int> &column)
{
    struct Edge
    {
        int left;
        std::vector<std::size_t> places; // in the column, ascending
        MaxTree rights;                  // of the boxes still to come, the rest below any edge
    };
    std::vector<int> lefts;
    for (const int i : column)
        lefts.push_back(boxes[std::size_t(i)].rect.x());
    std::sort(lefts.begin(), lefts.end());
    lefts.erase(std::unique(lefts.begin(), lefts.end()), lefts.end());
    std::vector<Edge> edges(lefts.size());
    std::vector<std::pair<std::size_t, std::size_t>> where(column.size()); // edge, index there
    for (std::size_t p = 0; p < column.size(); ++p) {
        const std::size_t e = std::size_t(std::lower_bound(lefts.begin(), lefts.end(),
                                                           boxes[std::size_t(column[p])].rect.x()) -
                                          lefts.begin());
        where[p] = {e, edges[e].places.size()};
        edges[e].places.push_back(p);
    }
    for (std::size_t e = 0; e < edges.size(); ++e) {
        edges[e].left = lefts[e];
        std::vector<int> rights;
        for (const std::size_t p : edges[e].places)
            rights.push_back(RectRight(boxes[std::size_t(column[p])].rect));
        edges[e].rights = MaxTree(rights);
    }
    for (std::size_t p = 0; p < column.size(); ++p) {
        Box &a = boxes[std::size_t(column[p])];
        edges[where[p].first].rights.Set(where[p].second, INT_MIN);
        if (a.Skipped())
            continue;
        // Those starting above its bottom are the boxes below that it overlaps vertically.
        const int bottom = RectBottom(a.rect);
        const std::size_t end = std::size_t(
            std::partition_point(column.begin() + std::ptrdiff_t(p) + 1, column.end(),
                                 [&boxes, bottom](int i) { return boxes[std::size_t(i)].rect.y() < bottom; }) -
            column.begin());
        // The next box after the last one met that overlaps `a` now: left of its right edge and
        // right edge past its left. Trimming changes `a` and that box only, so the boxes passed
        // over never overlapped it at their turn.
        for (std::size_t from = p + 1;;) {
            std::size_t next = end, at = 0, edge = 0;
            for (std::size_t e = 0; e < edges.size() && edges[e].left < RectRight(a.rect); ++e) {
                const std::vector<std::size_t> &places = edges[e].places;
                const std::size_t i = edges[e].rights.FirstAbove(
                    std::size_t(std::lower_bound(places.begin(), places.end(), from) - places.begin()), a.rect.x());
                if (i < places.size() && places[i] < next) {
                    next = places[i];
                    at = i;
                    edge = e;
                }
            }
            if (next == end)
                break;
            Box &b = boxes[std::size_t(column[next])];
            Trim(a, b);
            edges[edge].rights.Set(at, b.Skipped() ? INT_MIN : RectRight(b.rect));
            from = next + 1;
        }
    }
}

// Settles one overlapping pair, `a` the earlier entry.
void CTimeGridLayout::Trim(Box &a, Box &b)
{
    const QRect ra = a.rect, rb = b.rect;
    if (ra.x() < rb.x() && RectRight(ra) >= rb.x()) {
        a.rect = RectFromEdges(ra.x(), ra.y(), rb.x() - 4, RectBottom(ra));
    } else if (ra.x() >= rb.x() && RectRight(rb) >= ra.x()) {
        // Two boxes from one left edge leave the later one no room at all.
        if (ra.x() - 4 <= rb.x())
            b.state |= CDisplayItem::StateHidden;
        else
            b.rect = RectFromEdges(rb.x(), rb.y(), ra.x() - 4, RectBottom(rb));
    }
}

// Gives the group's boxes sub-columns from the left: each pass takes the next sub-column and
// places, in order, every box still waiting that does not overlap the one placed before it.
void CTimeGridLayout::PlaceGroup(std::vector<Box> &boxes, int first, int last, int wanted,
                                 std::vector<int> &pending) const
{
    if (first > last || first < 0 || last >= int(boxes.size()))
        return;
    const Box &head = boxes[std::size_t(first)];
    const int column = Column(std::max(0, head.firstCell));
    const int left = ColumnLeft(column), right = ColumnRight(column);
    const int width = right - left;
    const int fits = (width - 6) / (kMinBoxWidth + 4);
    const int subColumns = std::max(1, std::min(wanted, fits));
    const int step = (width - 6) / subColumns - 6;
    int x = left + 6;
    const int limit = right - 5;
    // Boxes already placed or hidden never wait again.
    pending.clear();
    for (int i = first; i <= last; ++i) {
        const Box &e = boxes[std::size_t(i)];
        if (!e.Skipped() && e.rect.width() == 0 && e.firstCell >= 0)
            pending.push_back(i);
    }
    while (!pending.empty()) {
        std::size_t kept = 0;
        const Box *previous = nullptr;
        for (const int i : pending) {
            Box &e = boxes[std::size_t(i)];
            if (previous && OverlapVertically(previous->rect, e.rect)) {
                pending[kept++] = i;
                continue;
            }
            if (limit > x && limit - x >= kMinBoxWidth)
                e.rect = RectFromEdges(x, e.rect.y(), limit, RectBottom(e.rect));
            else
                e.state |= CDisplayItem::StateHidden;
            previous = &e;
        }
        pending.resize(kept);
        x += step + 4;
    }
}
