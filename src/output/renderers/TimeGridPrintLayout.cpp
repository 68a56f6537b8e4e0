// The printed time grid's rows and item placement.
#include "output/renderers/TimeGridPrintLayout.h"

#include <algorithm>
#include <map>

// Returns the first listed scale strictly greater than the input, so a value between steps also
// moves up: 7 gives 10, 30 gives 60, 45 gives 60, and 60 or anything above stays at 60.
int CTimeGridPrintLayout::CoarserScale(int minutes)
{
    static constexpr int kScales[] = {5, 6, 10, 15, 30, 60};
    for (int s : kScales)
        if (s > minutes)
            return s;
    return 60;
}

void CTimeGridPrintLayout::PrintedHours(int storedStart, int storedEnd, int &startMinutes, int &endMinutes)
{
    // The hour sits in the upper 16 bits and the minute in the lower 16; a negative stored value
    // fails the first test.
    const auto valid = [](int stored) {
        const int hour = stored >> 16, minute = stored & 0xFFFF;
        return stored >= 0 && hour <= 23 && minute <= 59;
    };
    // Both bounds fall back together, so a bad value is never paired with a good one; equal valid
    // values pass here and later give Fit an empty range.
    if (!valid(storedStart) || !valid(storedEnd) || storedEnd < storedStart) {
        storedStart = kDefaultStart;
        storedEnd = kDefaultEnd;
    }
    // Example: kDefaultStart 0x80000 is hour 8, minute 0, giving 480; kDefaultEnd 0x110000 is hour
    // 17, giving 1020.
    startMinutes = (storedStart >> 16) * 60 + (storedStart & 0xFFFF);
    endMinutes = (storedEnd >> 16) * 60 + (storedEnd & 0xFFFF);
}

CTimeGridPrintLayout::Rows CTimeGridPrintLayout::Fit(int startMinutes, int endMinutes, int configuredScale,
                                                     int gridHeight, int rowHeight)
{
    Rows rows;
    // A scale of zero or less falls back to 30 minutes; a positive scale is used as given, even
    // when it is not one of CoarserScale's steps.
    rows.scale = configuredScale > 0 ? configuredScale : 30;
    // Kept at least one so the fit test and the pitch of an empty grid stay positive.
    rowHeight = std::max(1, rowHeight);
    rows.pitch = rowHeight;
    if (startMinutes >= endMinutes)
        return rows; // no rows: every timed item is listed under the grid
    const auto count = [&](int scale) {
        // The end is rounded up and the start down to whole rows, so partly covered rows at both
        // edges are printed. Example at 30 minutes from 490 to 1025: (1025 + 29) / 30 = 35, minus
        // 490 / 30 = 16, gives 19 rows.
        return std::max(0, (endMinutes + scale - 1) / scale - startMinutes / scale);
    };
    rows.count = count(rows.scale);
    // The count is recomputed after each step because the edge rounding changes with the scale;
    // hourly rows end the loop even when they still overflow.
    while (rows.count * rowHeight > gridHeight && rows.scale < 60) {
        rows.scale = CoarserScale(rows.scale);
        rows.count = count(rows.scale);
    }
    // firstRow and lastRow are in units of the final scale, so the printed range can begin before
    // startMinutes and end after endMinutes.
    rows.firstRow = startMinutes / rows.scale;
    rows.lastRow = rows.firstRow + rows.count;
    // The rows share the grid's height: on paper they fill the page, and even hourly rows that
    // are too tall shrink, but never below one unit, so that every row still moves the pen
    // down the page.
    if (rows.count > 0)
        rows.pitch = std::max(1, gridHeight / rows.count);
    return rows;
}

int CTimeGridPrintLayout::RulesBelow(int spaceBelow, int pitch)
{
    // No pitch or no space gives no further lines.
    if (pitch <= 0 || spaceBelow <= 0)
        return 0;
    // Only whole pitches count: 95 units below with a pitch of 20 give 4 lines.
    return spaceBelow / pitch;
}

bool CTimeGridPrintLayout::ItemSpan(const Rows &rows, int startMinute, int endMinute, Span &span)
{
    // Reset first, so a false return leaves a zeroed span.
    span = Span{};
    if (rows.count <= 0)
        return false;
    // The printed range covers whole rows, so it runs from the rounded-down start to the
    // rounded-up end.
    const int printStart = rows.firstRow * rows.scale;
    const int printEnd = rows.lastRow * rows.scale;
    // An item with no length still shows in the row it begins in.
    const int end = std::max(endMinute, startMinute + 1);
    // Both ends are exclusive, so an item that only touches an edge of the printed range is
    // rejected.
    if (end <= printStart || startMinute >= printEnd)
        return false;
    // before and after are measured against the rounded printed range, not the configured hours.
    span.before = startMinute < printStart;
    span.after = end > printEnd;
    const int first = std::max(startMinute, printStart);
    const int last = std::min(end, printEnd);
    // Example at 30 minutes with firstRow 16: an item from 550 to 580 gives top 550 / 30 - 16 = 2
    // and bottom (580 + 29) / 30 - 16 = 4, because it touches two rows.
    span.top = first / rows.scale - rows.firstRow;
    span.bottom = std::max(span.top + 1, (last + rows.scale - 1) / rows.scale - rows.firstRow);
    return true;
}

void CTimeGridPrintLayout::PlaceBoxes(std::vector<Box> &boxes, const std::vector<int> &columnLefts,
                                      int columnWidth, int minBoxWidth, int cellMargin)
{
    // gap is the total side spacing of a box: it starts 2 * cellMargin inside its lane and ends 2
    // * cellMargin before the lane's end.
    const int gap = 4 * cellMargin;
    // Example: width 200, margin 2 (gap 8), minimum 40: (200 - 8) / 48 = 4 sub-columns; the result
    // is never below one.
    const int fitting = std::max(1, (columnWidth - gap) / std::max(1, minBoxWidth + gap));
    // The boxes of each day column in their order.
    std::map<int, std::vector<int>> byColumn;
    for (int i = 0; i < int(boxes.size()); ++i)
        byColumn[boxes[std::size_t(i)].column].push_back(i);
    const auto overlaps = [&boxes](int a, int b) {
        const Box &x = boxes[std::size_t(a)], &y = boxes[std::size_t(b)];
        return x.top < y.bottom && y.top < x.bottom;
    };
    for (auto &[column, members] : byColumn) {
        const int left0 = column >= 0 && column < int(columnLefts.size()) ? columnLefts[std::size_t(column)] : 0;
        // Clusters follow input order: a run ends at the first item that overlaps none of the
        // run's earlier members.
        for (std::size_t first = 0; first < members.size();) {
            // The cluster: each next item overlaps an earlier member.
            std::size_t end = first + 1;
            for (; end < members.size(); ++end) {
                bool joins = false;
                for (std::size_t k = first; k < end && !joins; ++k)
                    joins = overlaps(members[k], members[end]);
                if (!joins)
                    break;
            }
            // The most items that overlap one another: the most covering one row.
            int widest = 1;
            for (std::size_t k = first; k < end; ++k) {
                int covering = 0;
                for (std::size_t j = first; j < end; ++j) {
                    const Box &b = boxes[std::size_t(members[j])];
                    const int row = boxes[std::size_t(members[k])].top;
                    covering += b.top <= row && row < b.bottom ? 1 : 0;
                }
                widest = std::max(widest, covering);
            }
            // When the peak exceeds what fits, n is cut to fitting, and items that then find no
            // free lane are hidden below.
            const int n = std::clamp(widest, 1, fitting);
            // Integer division: any remainder of the column width stays unused at the right.
            const int step = columnWidth / n;
            std::vector<std::vector<int>> lanes(static_cast<std::size_t>(n));
            for (std::size_t k = first; k < end; ++k) {
                const int index = members[k];
                Box &b = boxes[std::size_t(index)];
                int lane = -1;
                // Takes the leftmost lane in which no box already placed there overlaps this one.
                for (int l = 0; l < n && lane < 0; ++l) {
                    bool free = true;
                    for (int other : lanes[std::size_t(l)])
                        free = free && !overlaps(other, index);
                    if (free)
                        lane = l;
                }
                // A box is hidden when every lane is taken or when the lanes are narrower than the
                // minimum box plus gap. It collapses to zero width at the column's left edge.
                if (lane < 0 || step - gap < minBoxWidth) {
                    b.hidden = true;
                    b.left = b.right = left0;
                    continue;
                }
                lanes[std::size_t(lane)].push_back(index);
                // Example: left0 100, step 50, margin 2, lane 1: the lane spans 150 to 200 and the
                // box 154 to 196.
                b.left = left0 + lane * step + 2 * cellMargin;
                b.right = b.left + step - gap;
                b.hidden = false;
            }
            // The next cluster begins at the first item that did not join this one.
            first = end;
        }
    }
}
