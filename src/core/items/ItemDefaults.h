// The process-wide snooze interval that every new item takes; the settings loader fills it at
// start-up. The other new-item defaults (reminder on, subject prefix, duration, all-day) are read
// from the program's settings where the item is made.
#pragma once

#include "core/dates/DateTime.h"

struct ItemDefaults
{
    CDateSpan snoozeInterval = CDateSpan(0, 0, 15, 0); // every new item's snooze interval

    // The stored snooze minutes as the loader takes them: 0 reads as 1, at most 527040.
    static long LimitSnoozeMinutes(long minutes);
    static CDateSpan SnoozeFromMinutes(long minutes);
};

ItemDefaults &GetItemDefaults();
