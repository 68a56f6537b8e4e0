// CTimeGridPrintLayout: the paper layout of the printed time grid without a painter: the printed
// hours, the time scale that coarsens until the rows fit, the row pitch, the span of an item in
// rows, and the sub-columns of items that overlap in time. All lengths are page units (0.1 mm),
// rows counted downward from the top of the grid.
#pragma once

#include <vector>

class CTimeGridPrintLayout
{
  public:
    static constexpr int kDefaultStart = 0x80000; // 8:00 as hour * 65536 + minute
    static constexpr int kDefaultEnd = 0x110000;  // 17:00

    // The next coarser scale (5, 6, 10, 15, 30, 60); 60 stays 60.
    static int CoarserScale(int minutes);
    // The printed hours from the stored "TS" and "TE" (hour * 65536 + minute) as minutes from
    // midnight. An end before the start, a minute above 59 or an hour above 23 gives 8:00 to 17:00.
    static void PrintedHours(int storedStart, int storedEnd, int &startMinutes, int &endMinutes);

    struct Rows
    {
        int scale = 30;   // minutes per row after coarsening
        int firstRow = 0; // in rows of `scale` from midnight
        int lastRow = 0;  // exclusive
        int count = 0;
        int pitch = 1;    // row height, at least one unit
    };
    // Rows for the printed hours in a grid `gridHeight` high with rows at least `rowHeight`
    // high: the scale coarsens while the rows do not fit and the scale is below 60; then the
    // rows share the grid's height (shrinking when even hourly rows do not fit). Equal start
    // and end give no rows.
    static Rows Fit(int startMinutes, int endMinutes, int configuredScale, int gridHeight, int rowHeight);
    // How many further row lines fit below the last row when ruling continues to the bottom.
    static int RulesBelow(int spaceBelow, int pitch);

    // The rows an item of one day covers, from its start and end in minutes from that day's
    // midnight (start below 0: it began on an earlier day; end above 1440: it goes on). False
    // when nothing of it lies in the printed rows: it is listed under the grid instead.
    struct Span
    {
        int top = 0;    // row index from the first printed row
        int bottom = 0; // exclusive
        bool before = false; // began before the printed hours
        bool after = false;  // goes on after them
    };
    static bool ItemSpan(const Rows &rows, int startMinute, int endMinute, Span &span);

    // An item box while the sub-columns are chosen: its column and rows in, its left and right
    // (exclusive) out, or hidden when no sub-column of the minimum width is left for it.
    struct Box
    {
        int column = 0;
        int top = 0;
        int bottom = 0;
        int left = 0;
        int right = 0;
        bool hidden = false;
    };
    // Places the boxes, in their order, into sub-columns of their day column (columnLeft(c) to
    // columnLeft(c) + columnWidth): clusters of items overlapping in time share
    // min(the most that overlap one another, what fits at the minimum width) sub-columns; each
    // takes the leftmost one where it overlaps nothing placed; one left without room is hidden.
    static void PlaceBoxes(std::vector<Box> &boxes, const std::vector<int> &columnLefts, int columnWidth,
                           int minBoxWidth, int cellMargin);
};
