// Whether a date read from outside bytes (clipboard, drag) can stand for a day of the calendar.
#pragma once

#include "core/dates/DateTime.h"

#include <cmath>

// Valid, a number, not the zero date, and its day inside the calendar's range: bytes from
// another process can hold any double, and a date past the range would not survive storing.
inline bool IsCalendarDay(const CDateTime &date)
{
    return date.IsValid() && std::isfinite(date.Value()) && date.Value() != 0.0 &&
           !(date < DateRange::Min()) && !(date.DatePart() > DateRange::Max());
}
