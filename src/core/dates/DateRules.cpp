// Date rules: clock and cached today, clamped day and month steps, weekday helpers of patterns.
#include "core/dates/DateRules.h"

#include "core/items/RecurrenceBits.h"
#include "core/items/RecurrencePattern.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {
std::function<CDateTime()> &NowProvider()
{
    static std::function<CDateTime()> provider;
    return provider;
}

CDateTime &CachedToday()
{
    static CDateTime today;
    return today;
}

// The lowest weekday bit of a word as a day of week (1 Sunday .. 7 Saturday), 0 for none.
int FirstWeekdayOf(std::uint32_t word)
{
    for (int dow = 1; dow <= 7; ++dow)
        if (word & Recur::WeekdayBit(dow))
            return dow;
    return 0;
}

// Days added for the week bit; -1 without one. The lowest bit wins when several are set.
int NthOffset(std::uint32_t word)
{
    if (word & Recur::First)
        return 0;
    if (word & Recur::Second)
        return 7;
    if (word & Recur::Third)
        return 14;
    if (word & Recur::Fourth)
        return 21;
    if (word & Recur::Last)
        return 28;
    return -1;
}
} // namespace

namespace {
// The system zone's offset over the stretch of time it holds: reading the local time through
// the system on every call looks the zone up again each time.
struct KeptZone
{
    bool known = false;
    qint64 fromMs = 0;  // the offset holds from here (UTC milliseconds)
    qint64 untilMs = 0; // to just before here
    int offsetSeconds = 0;
};

KeptZone &Zone()
{
    static KeptZone zone;
    return zone;
}

void LearnZone(KeptZone &zone, qint64 utcMs)
{
    const QTimeZone system = QTimeZone::systemTimeZone();
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(utcMs, Qt::UTC);
    zone.offsetSeconds = system.offsetFromUtc(at);
    // Asked again after a day at the latest, so that a zone whose rules cannot be listed
    // still follows its changes.
    constexpr qint64 kDayMs = 86400000;
    zone.fromMs = utcMs;
    zone.untilMs = utcMs + kDayMs;
    if (system.hasTransitions()) {
        const QTimeZone::OffsetData next = system.nextTransition(at);
        if (next.atUtc.isValid())
            zone.untilMs = std::min(zone.untilMs, next.atUtc.toMSecsSinceEpoch());
    }
    zone.known = true;
}
} // namespace

CDateTime GetNow()
{
    if (const auto &provider = NowProvider())
        return provider();
    const qint64 utcMs = QDateTime::currentMSecsSinceEpoch();
    KeptZone &zone = Zone();
    if (!zone.known || utcMs < zone.fromMs || utcMs >= zone.untilMs)
        LearnZone(zone, utcMs);
    const qint64 local = utcMs / 1000 + zone.offsetSeconds;
    return CDateTime::FromQDateTime(QDateTime::fromSecsSinceEpoch(local, Qt::UTC));
}

void ForgetTimeZone()
{
    Zone().known = false;
}

void SetNowProvider(std::function<CDateTime()> provider)
{
    NowProvider() = std::move(provider);
}

void UpdateToday()
{
    CachedToday() = DateOnly(GetNow());
}

CDateTime GetToday()
{
    return CachedToday();
}

void ResetToday()
{
    CachedToday() = CDateTime();
}

CDateTime GetTodayOrNow()
{
    const CDateTime today = GetToday();
    return today.IsValid() && today.Value() != 0.0 ? today : DateOnly(GetNow());
}

void AddDays(CDateTime &date, long n)
{
    CDateTime::Parts p;
    if (!date.GetParts(p))
        return;
    // Whole days are added to the midnight value (an integer), then the date is rebuilt from
    // its parts so that the result is the canonical value of that date and time.
    const double day = CDateTime(p.year, p.month, p.day).Value() + double(n);
    const CDateTime lo = DateRange::Min();
    const CDateTime hi = DateRange::Max();
    if (day < lo.Value()) {
        date = lo;
        return;
    }
    if (day >= hi.Value()) {
        date = hi;
        return;
    }
    CDateTime::Parts q;
    CDateTime(day).GetParts(q);
    date = CDateTime(q.year, q.month, q.day, p.hour, p.minute, p.second);
}

bool AddMonths(CDateTime &date, int day, int n)
{
    CDateTime::Parts p;
    if (day < 1 || !date.GetParts(p))
        return false;
    const long total = long(p.year) * 12 + (p.month - 1) + n;
    const long year = total >= 0 ? total / 12 : -((-total + 11) / 12);
    const int month = int(total - year * 12) + 1;
    if (year < 1753) {
        date = DateRange::Min();
        return true;
    }
    if (year > 4000) {
        date = DateRange::Max();
        return true;
    }
    date = CDateTime(int(year), month, std::min(day, CDateTime::DaysInMonth(int(year), month)));
    return true;
}

int WeekPosition(int dayOfWeek)
{
    return (dayOfWeek + 5) % 7;
}

std::uint32_t WeekdayBitAtPosition(int pos)
{
    return Recur::WeekdayBit(pos == 6 ? 1 : pos + 2);
}

int NthWeekdayDayOfMonth(std::uint32_t word, int year, int month)
{
    const int weekday = FirstWeekdayOf(word);
    if (weekday == 0)
        return 0;
    // Day-of-month arithmetic: the month's own length decides "last", not a clamped day step
    // (which would keep 4000-12-31 in December).
    const int firstWeekday = CDateTime::DayOfWeekOf(CDateTime::DayNumber(year, month, 1));
    int day = 1 + (weekday - firstWeekday + 7) % 7;
    const int offset = NthOffset(word);
    if (offset == 28)
        day += day + 28 <= CDateTime::DaysInMonth(year, month) ? 28 : 21;
    else if (offset > 0)
        day += offset;
    return day;
}

bool NthWeekdayOfMonth(CDateTime &date, std::uint32_t word)
{
    CDateTime::Parts p;
    if (FirstWeekdayOf(word) == 0 || !date.GetParts(p))
        return false;
    date = CDateTime(p.year, p.month, NthWeekdayDayOfMonth(word, p.year, p.month));
    return true;
}

bool FindFirstOccurrence(const RecurrenceDescription &desc, CDateTime &first)
{
    CDateTime::Parts sp;
    if (!desc.start.GetParts(sp))
        return false;
    // The pattern steps stop at the series' end: they need the end itself, not just its bit.
    std::uint32_t word = desc.word;
    CDateTime end;
    if (word & Recur::HasEndDate) {
        CDateTime::Parts ep;
        if (desc.end.IsValid() && desc.end.Value() != 0.0 && desc.end.GetParts(ep))
            end = CDateTime(ep.year, ep.month, ep.day, 23, 59, 59);
        else
            word &= ~Recur::HasEndDate;
    }
    const bool hasEnd = (word & Recur::HasEndDate) != 0;
    const auto withinEnd = [&](const CDateTime &date) {
        if (!date.IsValid() || (hasEnd && DateOnly(date) > end))
            return false;
        first = DateOnly(date);
        return true;
    };
    const std::uint32_t period = word & Recur::PeriodMask;
    const std::uint32_t kind = word & Recur::KindMask;
    if (kind == Recur::Regenerate)
        return withinEnd(desc.start);
    if (period != Recur::Daily && period != Recur::Weekly && period != Recur::Monthly &&
        period != Recur::Yearly)
        return false;
    if (period == Recur::Weekly && (word & Recur::WeekdayMask) == 0)
        return false;
    if ((period == Recur::Monthly || period == Recur::Yearly) && kind != Recur::ByDate &&
        kind != Recur::NthWeekday)
        return false;
    if (kind == Recur::NthWeekday && period >= Recur::Monthly && (word & Recur::WeekdayMask) == 0)
        return false;

    CDateTime start = desc.start;
    std::uint16_t interval = desc.interval;
    if (period == Recur::Yearly) {
        // A yearly pattern takes its month (and by date its day) from its start: anchor the
        // start there when the description names another month or day.
        const int month = desc.month >= 1 && desc.month <= 12 ? desc.month : sp.month;
        if (kind == Recur::ByDate) {
            const int day = desc.dayOfMonth >= 1 && desc.dayOfMonth <= 31 ? desc.dayOfMonth : sp.day;
            CDateTime anchor(sp.year, month, std::min(day, CDateTime::DaysInMonth(sp.year, month)), sp.hour,
                             sp.minute, sp.second);
            if (DateOnly(anchor) < DateOnly(desc.start)) {
                AddMonths(anchor, day, 12);
                anchor = CDateTime(anchor.GetYear(), anchor.GetMonth(), anchor.GetDay(), sp.hour, sp.minute,
                                   sp.second);
            }
            return withinEnd(anchor);
        }
        interval = 12;
        if (month != sp.month)
            start = CDateTime(sp.year, month, 1, sp.hour, sp.minute, sp.second) <= DateOnly(desc.start)
                        ? CDateTime(sp.year + 1, month, 1, sp.hour, sp.minute, sp.second)
                        : CDateTime(sp.year, month, 1, sp.hour, sp.minute, sp.second);
    }
    if (interval == 0)
        return withinEnd(desc.start);
    const int day = desc.dayOfMonth >= 1 && desc.dayOfMonth <= 31 ? desc.dayOfMonth : sp.day;
    const CRecurrencePattern pattern(word, interval, std::uint16_t(day), start, end);
    // A first date past the calendar's last day is none: the item's own search finds none.
    CDateTime found;
    if (!pattern.FirstDateOnOrAfter(start, found) || !pattern.IsBeforeSeriesEnd(found))
        return false;
    return withinEnd(found);
}

bool IsSameDate(const CDateTime &a, const CDateTime &b)
{
    long dayA = 0, dayB = 0, seconds = 0;
    return a.GetDayAndSeconds(dayA, seconds) && b.GetDayAndSeconds(dayB, seconds) && dayA == dayB;
}

CDateTime DateOnly(const CDateTime &date)
{
    return date.DatePart();
}

int AgeInYears(const CDateTime &earlier, const CDateTime &later)
{
    CDateTime::Parts e, l;
    if (!earlier.GetParts(e) || !later.GetParts(l))
        return 0;
    int age = l.year - e.year;
    if (l.month < e.month || (l.month == e.month && l.day < e.day))
        --age;
    return std::max(age, 0);
}
