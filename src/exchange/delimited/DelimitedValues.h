// CDelimitedValues: the date and time texts of delimited files: parsing dates in a chosen
// order and times in the locale's forms, and the texts the export writes.
#pragma once

#include "core/dates/DateTime.h"
#include "core/system/ResultCode.h"

#include <QString>

struct LocaleDateData;

class CDelimitedValues
{
  public:
    enum DateOrder
    {
        MonthDayYear = 0,
        DayMonthYear = 1,
        YearMonthDay = 2,
    };

    // Three groups of 1 to 4 digits separated by '.', '/' or '-', in the order given. A year
    // below 100 is read in the century around `currentYear` (the 80 years before it to the 19
    // after); 100..1752 becomes 1753. 0x80040501 for an empty text, 0x80040503 for anything
    // else that is no date the calendar can hold.
    static HRESULT ParseDate(const QString &text, int order, int currentYear, CDateTime &date);
    // A time of day: hours, minutes and seconds with ':' (or the locale's separator), an AM or
    // PM text in English or the locale's; "930" and "1430" read as 9:30 and 14:30. The result is
    // the seconds into the day. Codes as ParseDate.
    static HRESULT ParseTime(const QString &text, const LocaleDateData &locale, int &secondsOfDay);

    // The year a year of one or two digits stands for.
    static int WindowedYear(int year, int currentYear);
};
