/*
 * Works out the Day and Multi-day container's default print style and range, and widens a range to
 * whole weeks in work-week mode.
 */
#include "containers/day/DayPrintRange.h"

#include "containers/day/DayContainerLayout.h"
#include "core/dates/DateRules.h"
#include "core/dates/WeekRules.h"

#include <algorithm>

void CDayPrintRange::GetDefault(int dayCount, bool workWeek, const CDateTime &firstShown, int &styleId,
                                CDateTime &start, CDateTime &end)
{
    const int days = std::max(1, dayCount);
    styleId = days == 1 ? kStyleDay : kStyleMultiDay;
    start = firstShown.DatePart();
    end = start;
    AddDays(end, days - 1);
    if (!workWeek || days == 1)
        return;
    CDateTime first = start, last = end;
    // The two loops trim non-work days off both ends without crossing. For example, if Saturday
    // and Sunday are not work days, seven days Monday to Sunday become Monday to Friday.
    while (first < last && !IsWorkDate(first))
        AddDays(first, 1);
    while (last > first && !IsWorkDate(last))
        AddDays(last, -1);
    // If the range holds no work day at all, `first` is still a non-work day, and the full shown
    // range is kept.
    if (IsWorkDate(first)) {
        start = first;
        end = last;
    }
}

void CDayPrintRange::Align(bool workWeek, int firstDayOfWeek, CDateTime &start, CDateTime &end)
{
    if (!workWeek)
        return;
    start = CDayContainerLayout::WeekStart(start, firstDayOfWeek);
    CDateTime last = end.DatePart();
    // DaysIntoWeek counts from the week's first day, so adding 6 minus it lands on the week's
    // seventh day.
    AddDays(last, 6 - CDayContainerLayout::DaysIntoWeek(last, firstDayOfWeek));
    end = last;
}
