// CMiniMonth: where the days of a month stand in the six rows of seven cells of a printed mini
// calendar.
#pragma once

class CMiniMonth
{
  public:
    // Cells before the 1st: w = weekday of the 1st (1 Sunday .. 7 Saturday) + 5 - first day of
    // the week (0 Monday .. 6 Sunday), less 7 when above 7, and 7 when 0. Always 1..7, so a
    // month whose 1st is the first day of the week starts in the second row.
    static int CellsBeforeFirst(int weekdayOfFirst, int firstDayOfWeek);
    // The cell (0..41) of day `day` of the month.
    static int CellOfDay(int day, int weekdayOfFirst, int firstDayOfWeek)
    {
        return CellsBeforeFirst(weekdayOfFirst, firstDayOfWeek) + day - 1;
    }
};
