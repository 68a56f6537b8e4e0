// The one instance of the new-item defaults.
#include "core/items/ItemDefaults.h"

#include <algorithm>

long ItemDefaults::LimitSnoozeMinutes(long minutes)
{
    return std::clamp(minutes, 1L, 527040L);
}

CDateSpan ItemDefaults::SnoozeFromMinutes(long minutes)
{
    // The clamped minutes fill the minutes slot, so 0 yields a one-minute span and 600000 yields
    // 527040 minutes.
    return CDateSpan(0, 0, int(LimitSnoozeMinutes(minutes)), 0);
}

ItemDefaults &GetItemDefaults()
{
    static ItemDefaults defaults;
    return defaults;
}
