// The mini calendar's grid offset.
#include "output/print/MiniMonth.h"

int CMiniMonth::CellsBeforeFirst(int weekdayOfFirst, int firstDayOfWeek)
{
    int w = weekdayOfFirst + 5 - firstDayOfWeek;
    if (w > 7)
        w -= 7;
    if (w == 0)
        w = 7;
    return w;
}
