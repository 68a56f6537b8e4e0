// New-event times from a view's selection.
#include "views/base/NewEventTimes.h"

#include "core/lists/ItemTypeCatalog.h"

#include <algorithm>
#include <utility>

namespace {
constexpr int kTimeGrid = 1;
constexpr int kBanner = 2;
constexpr int kList = 6;
constexpr int kTaskList = 7; // the Tasks view's list: a list like the others

CDateSpan DefaultDuration(int minutes)
{
    // Zero means one minute, and the result is held between 1 and 720 minutes. For example, 90
    // gives 1 h 30 min and 800 gives 12 h.
    minutes = std::clamp(minutes == 0 ? 1 : minutes, 1, 720);
    return CDateSpan(0, minutes / 60, minutes % 60, 0);
}

// The day at the current time of day rounded up to the next half hour (which may be the next day).
CDateTime AtNextHalfHour(const CDateTime &day, const CDateTime &now)
{
    const int minute = now.GetMinute();
    // (60 - minute) % 30 is the number of minutes to the next half hour, or 0 when already on one.
    // For example, 9:10 adds 20 to give 9:30, and 9:30 stays. 23:45 gives 1440, which is the next
    // day at 0:00.
    const int rounded = now.GetHour() * 60 + minute + (60 - minute) % 30;
    const CDateTime date = day.DatePart();
    if (rounded < 24 * 60)
        return CDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), rounded / 60, rounded % 60, 0);
    const CDateTime next = date + CDateSpan(1.0);
    return CDateTime(next.GetYear(), next.GetMonth(), next.GetDay(), 0, 0, 0);
}
} // namespace

bool IsAllDayItemType(const QString &name)
{
    for (const char *allDay : {"Birthday", "Holiday", "Anniversary"})
        if (name.compare(QLatin1String(allDay), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void OrderPair(int &a, int &b)
{
    if (a > b)
        std::swap(a, b);
}

// A non-empty configured name wins, and without a catalog the configured (empty) name is returned.
// Otherwise the first type carrying the flag is used, then the first type. Type 0 counts as first
// only when its lookup succeeds.
QString NewItemTypeName(const IItemTypeCatalog *types, bool task, const QString &configured)
{
    if (!configured.isEmpty() || !types)
        return configured;
    // The flag words of the default event type and of the default task type.
    const std::uint32_t flag = task ? 0x100 : 0x10;
    ItemTypeInfo info, first;
    for (int i = 0; i < types->GetTypeCount(); ++i) {
        if (!types->GetTypeInfo(i, info))
            continue;
        if (i == 0)
            first = info;
        if (info.flags & flag)
            return info.name;
    }
    return first.name;
}

NewEventTimes ComputeNewEventTimes(const NewEventRequest &r)
{
    const bool given = r.givenStart.IsValid();
    const CDateSpan range = r.rangeEnd - r.rangeStart;
    const CDateSpan byDefault = DefaultDuration(r.defaultMinutes);
    NewEventTimes t;
    t.start = given ? r.givenStart : r.rangeStart;
    t.duration = given ? byDefault : range;

    // The all-day rule applies to every view except a time-grid selection without a given start.
    // In that case the all-day type keeps the selected range.
    if ((given || r.viewKind != kTimeGrid) && IsAllDayItemType(r.itemTypeName)) {
        t.start = t.start.DatePart();
        t.duration = CDateSpan(1.0);
        return t;
    }
    switch (r.viewKind) {
    case kBanner:
        // With a given start, a banner event lasts one day; otherwise it spans the selected days.
        t.duration = given ? CDateSpan(1.0) : range;
        break;
    // Week, month and year views: a multi-cell selection without a given start, or the all-day
    // setting, keeps the range. Otherwise the event gets the default duration, starting at the
    // next half hour when no start was given.
    case 3:
    case 4:
    case 5:
        if ((!given && r.severalCells) || r.newEventsAllDay) {
            t.duration = range;
        } else {
            if (!given)
                t.start = AtNextHalfHour(t.start, r.now);
            t.duration = byDefault;
        }
        break;
    case kList:
    case kTaskList:
        if (!given)
            t.start = AtNextHalfHour(t.start, r.now);
        t.duration = byDefault;
        break;
    // The time grid and unknown kinds keep the range, except that an empty range becomes one day.
    default:
        if (t.duration.GetTotalDays() == 0.0)
            t.duration = CDateSpan(1.0);
        break;
    }
    return t;
}
