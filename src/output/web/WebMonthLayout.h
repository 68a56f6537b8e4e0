// WebMonthLayout: one month as the page generator reads it: the grid of the hidden web month
// view, its placed entries with their notes, the item types and the texts of the calendar. The
// writer fills it from the view; tests build one by hand.
#pragma once

#include "core/dates/DateTime.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

struct WebLayoutEntry
{
    static constexpr std::uint32_t FlagBoxed = 0x8;
    static constexpr std::uint32_t FlagCompleted = 0x400;
    static constexpr int KindEvent = 1;
    static constexpr int KindTask = 2;

    int kind = KindEvent;
    std::uint32_t recordId = 0;
    CDateTime occurrenceDate;
    CDateTime start;
    CDateTime end;
    std::uint32_t flags = 0;
    int itemTypeIndex = -1;
    int age = -1;
    QString subject;
    QString location;
    QString typeName;
    QString notes; // from the stored item, for the details
    int cell = 0;  // shown cells counted row by row

    bool IsBoxed() const { return (flags & FlagBoxed) != 0; }
    bool IsCompletedTask() const { return kind == KindTask && (flags & FlagCompleted) != 0; }
};

struct WebItemType
{
    QString name;
    bool customColours = false;
    std::uint32_t textColour = 0x000000;
    std::uint32_t backColour = 0xFFFFFF;
};

struct WebMonthLayout
{
    enum WeekdayMode
    {
        AllDays = 0,
        WorkDaysOnly = 1,
        NonWorkDaysOnly = 2
    };

    CDateTime month;      // the first day of the shown month
    CDateTime firstShown; // the date of the grid's first position
    int columns = 7;      // shown weekday columns
    int weeks = 5;        // week rows
    int weekdayMode = AllDays;
    // Work days by day of the week, 0 Sunday .. 6 Saturday.
    std::array<bool, 7> workDays = {false, true, true, true, true, true, false};
    std::vector<WebLayoutEntry> entries; // in the view's order, by cell
    std::vector<WebItemType> itemTypes;
    QString caption;       // the view's caption of the month, "September 2008"
    QString calendarTitle; // the data file's calendar title

    bool IsWorkDate(const CDateTime &date) const { return workDays[std::size_t(date.GetDayOfWeek() - 1)]; }
};
