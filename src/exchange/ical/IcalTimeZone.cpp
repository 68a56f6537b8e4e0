// The VTIMEZONE of the local zone, built from the zone's changes as the system knows them.
#include "exchange/ical/IcalTimeZone.h"

#include "exchange/ical/IcalTextWriter.h"

#include <QDateTime>
#include <algorithm>
#include <libical/ical.h>
#include <map>
#include <optional>
#include <vector>

namespace {

// The zone data lists its irregular changes to about 2090 at most; from then on each zone keeps
// one yearly rule. Changes are listed that far (or to the last year used, when earlier), and
// thirty years past it, in which a rule has shown each of the seven days its weekday can fall on.
constexpr int kRulesSettledBy = 2100;
constexpr int kYearsToShowARule = 30;
// libical writes no year past this one (it writes zeros): later dates are written as text here.
constexpr int kLibicalLastWrittenYear = 3000;

struct Change
{
    QDate date; // the wall time before the change, in the offset it leaves
    QTime time;
    int from = 0; // offsets in seconds
    int to = 0;
    bool daylight = false;
};

bool SameKind(const Change &a, const Change &b)
{
    return a.daylight == b.daylight && a.from == b.from && a.to == b.to && a.time == b.time;
}

// The zone's changes of offset after `from` up to `to`. Qt knows them from the zone's data and,
// past the data's last change, from the rule the zone keeps; but its list stops at that seam,
// and so does a step from the last change of the data: the walk steps over the seam itself.
std::vector<Change> ChangesBetween(const QTimeZone &zone, const QDateTime &from, const QDateTime &to)
{
    std::vector<Change> out;
    if (!zone.hasTransitions())
        return out;
    int previous = zone.offsetFromUtc(from);
    QDateTime at = from;
    while (true) {
        QTimeZone::OffsetData next = zone.nextTransition(at);
        if (!next.atUtc.isValid())
            next = zone.nextTransition(at.addSecs(1));
        if (!next.atUtc.isValid() || next.atUtc <= at || next.atUtc > to)
            break;
        at = next.atUtc;
        if (next.offsetFromUtc == previous)
            continue; // a new name or daylight flag alone moves no time
        Change c;
        const QDateTime wall = next.atUtc.toUTC().addSecs(previous);
        c.date = wall.date();
        c.time = wall.time();
        c.from = previous;
        c.to = next.offsetFromUtc;
        c.daylight = next.daylightTimeOffset != 0;
        out.push_back(c);
        previous = next.offsetFromUtc;
    }
    return out;
}

// Seven days in which a yearly change falls on its weekday: counted from the first day of a
// month (0 is the 1st) or from its last day (0 is the last), and reaching into the month before
// or after where the rule does.
struct Window
{
    bool fromEnd = false;
    int month = 0;
    int first = 0; // the first of the seven days
};

int Position(const QDate &d, int month, bool fromEnd)
{
    const QDate start(d.year(), month, 1);
    return fromEnd ? QDate(d.year(), month, start.daysInMonth()).daysTo(d) : start.daysTo(d);
}

// A day of the window as a month and a BYMONTHDAY that names it in every year (negative ones
// count from the month's end); false when none does (a day after the 28th of February).
bool DayOf(const Window &w, int day, int &month, int &monthDay)
{
    const int m = w.month;
    if (w.fromEnd) {
        if (day <= 0) {
            month = m;
            monthDay = day - 1;
            return monthDay >= -28;
        }
        month = m + 1;
        monthDay = day;
        return m < 12 && day <= 28;
    }
    if (day < 0) {
        month = m - 1;
        monthDay = day;
        return m > 1 && day >= -28;
    }
    const int days = m == 2 ? 28 : QDate(2001, m, 1).daysInMonth();
    if (day < days) {
        month = m;
        monthDay = day + 1;
        return true;
    }
    month = m + 1;
    monthDay = day - days + 1;
    return m != 2 && m < 12 && monthDay <= 28;
}

bool Representable(const Window &w)
{
    int month = 0, monthDay = 0;
    for (int day = w.first; day < w.first + 7; ++day)
        if (!DayOf(w, day, month, monthDay))
            return false;
    return true;
}

// A run of changes of one kind in consecutive years.
struct Group
{
    std::vector<Change> changes;
    bool sameDay = true;     // on one date every year
    bool sameWeekday = true; // on one weekday every year
    int minStart = 0, maxStart = 0, minEnd = 0, maxEnd = 0;

    void Add(const Change &c)
    {
        const int month = changes.empty() ? c.date.month() : changes.front().date.month();
        const int start = Position(c.date, month, false), end = Position(c.date, month, true);
        if (changes.empty()) {
            minStart = maxStart = start;
            minEnd = maxEnd = end;
        } else {
            const QDate &d = changes.front().date;
            sameDay = sameDay && c.date.month() == d.month() && c.date.day() == d.day();
            sameWeekday = sameWeekday && c.date.dayOfWeek() == d.dayOfWeek();
            minStart = std::min(minStart, start);
            maxStart = std::max(maxStart, start);
            minEnd = std::min(minEnd, end);
            maxEnd = std::max(maxEnd, end);
        }
        changes.push_back(c);
    }

    // The seven days the group's changes keep to, the usual weeks (the first to fourth and the
    // last of a month) before any other.
    std::optional<Window> RuleWindow() const
    {
        if (!sameWeekday)
            return std::nullopt;
        const int month = changes.front().date.month();
        std::vector<Window> candidates;
        for (const int first : {0, 7, 14, 21})
            candidates.push_back({false, month, first});
        candidates.push_back({true, month, -6});
        for (int first = minStart; first >= maxStart - 6; --first)
            candidates.push_back({false, month, first});
        for (int first = minEnd; first >= maxEnd - 6; --first)
            candidates.push_back({true, month, first});
        for (const Window &w : candidates) {
            const int low = w.fromEnd ? minEnd : minStart, high = w.fromEnd ? maxEnd : maxStart;
            if (w.first <= low && high <= w.first + 6 && Representable(w))
                return w;
        }
        return std::nullopt;
    }

    bool HasRule() const { return changes.size() < 2 || sameDay || RuleWindow().has_value(); }
};

icaltimetype Floating(const QDate &date, const QTime &time)
{
    icaltimetype out = icaltime_null_time();
    out.year = date.year();
    out.month = date.month();
    out.day = date.day();
    out.hour = time.hour();
    out.minute = time.minute();
    out.second = time.second();
    return out;
}

icalproperty *NewRdate(icaltimetype t)
{
    icaldatetimeperiodtype value;
    value.time = t;
    value.period = icalperiodtype_null_period();
    return icalproperty_new_rdate(value);
}

// One STANDARD or DAYLIGHT observance as it is written.
struct Observance
{
    bool daylight = false;
    Change start;
    QByteArray name;
    std::optional<icalrecurrencetype> rule;
    std::vector<Change> dates; // further onsets (RDATE)

    void Write(CIcalTextWriter &out) const
    {
        const char *kind = daylight ? "DAYLIGHT" : "STANDARD";
        out.Begin(kind);
        out.Time(icalproperty_new_dtstart, Floating(start.date, start.time), nullptr);
        out.Property(icalproperty_new_tzoffsetfrom(start.from));
        out.Property(icalproperty_new_tzoffsetto(start.to));
        if (!name.isEmpty())
            out.Property(icalproperty_new_tzname(name.constData()));
        if (rule)
            out.Property(icalproperty_new_rrule(*rule));
        for (const Change &c : dates)
            out.Time(NewRdate, Floating(c.date, c.time), nullptr);
        out.End(kind);
    }
};

icalrecurrencetype YearlyRule(int month)
{
    icalrecurrencetype r;
    icalrecurrencetype_clear(&r);
    r.freq = ICAL_YEARLY_RECURRENCE;
    r.interval = 1;
    r.by_month[0] = short(month);
    r.by_month[1] = ICAL_RECURRENCE_ARRAY_MAX;
    return r;
}

// The observances of a run of changes; `open`: the rule goes on past the changes listed.
std::vector<Observance> ObservancesOf(const Group &g, bool open)
{
    std::vector<Observance> out;
    const Change &first = g.changes.front();
    const Change &last = g.changes.back();
    const QDateTime untilUtc = QDateTime(last.date, last.time, QTimeZone::utc()).addSecs(-last.from);
    const auto single = [&](const Change &c) {
        Observance o;
        o.daylight = c.daylight;
        o.start = c;
        out.push_back(o);
    };
    // A closed run whose end libical could not write is listed change by change.
    if (g.changes.size() < 2 || (!open && untilUtc.date().year() > kLibicalLastWrittenYear)) {
        for (const Change &c : g.changes)
            single(c);
        return out;
    }
    const auto withUntil = [&](icalrecurrencetype r) {
        if (!open) {
            r.until = Floating(untilUtc.date(), untilUtc.time());
            r.until.zone = icaltimezone_get_utc_timezone();
        }
        return r;
    };
    const std::optional<Window> window = g.RuleWindow();
    if (!window) {
        // On one date every year.
        Observance o;
        o.daylight = first.daylight;
        o.start = first;
        icalrecurrencetype r = YearlyRule(first.date.month());
        r.by_month_day[0] = short(first.date.day());
        r.by_month_day[1] = ICAL_RECURRENCE_ARRAY_MAX;
        o.rule = withUntil(r);
        out.push_back(o);
        return out;
    }
    // The weekday on the window's days; a window reaching into the next or the month before
    // is one rule for each month, of which one year by year gives the day.
    std::map<int, std::vector<int>> days; // month -> its BYMONTHDAY values
    for (int day = window->first; day < window->first + 7; ++day) {
        int month = 0, monthDay = 0;
        DayOf(*window, day, month, monthDay);
        days[month].push_back(monthDay);
    }
    const int weekday = first.date.dayOfWeek() % 7 + 1; // libical: 1 Sunday .. 7 Saturday
    for (const auto &[month, monthDays] : days) {
        const auto begins =
            std::find_if(g.changes.begin(), g.changes.end(),
                         [month = month](const Change &c) { return c.date.month() == month; });
        if (begins == g.changes.end())
            continue; // the rule never fell in this month while it was kept
        Observance o;
        o.daylight = first.daylight;
        o.start = *begins;
        icalrecurrencetype r = YearlyRule(month);
        // The usual weeks in their usual form, which every reader knows.
        std::vector<int> sorted = monthDays;
        std::sort(sorted.begin(), sorted.end());
        const bool week = sorted.size() == 7 && sorted.back() - sorted.front() == 6;
        if (week && sorted.front() > 0 && sorted.front() % 7 == 1 && sorted.back() <= 28) {
            r.by_day[0] = short((sorted.front() / 7 + 1) * 8 + weekday);
        } else if (week && sorted.front() == -7) {
            r.by_day[0] = short(-(8 + weekday));
        } else {
            r.by_day[0] = short(weekday);
            for (std::size_t i = 0; i < monthDays.size(); ++i)
                r.by_month_day[i] = short(monthDays[i]);
            r.by_month_day[monthDays.size()] = ICAL_RECURRENCE_ARRAY_MAX;
        }
        r.by_day[1] = ICAL_RECURRENCE_ARRAY_MAX;
        o.rule = withUntil(r);
        out.push_back(o);
    }
    return out;
}

QDateTime StartOfYear(int year)
{
    return QDateTime(QDate(year, 1, 1), QTime(0, 0), QTimeZone::utc());
}

} // namespace

bool ZoneLeavesUtc(const QTimeZone &zone, int firstYear, int lastYear)
{
    if (!zone.isValid() || zone.id().isEmpty())
        return false;
    if (firstYear > lastYear)
        std::swap(firstYear, lastYear);
    const QDateTime from = StartOfYear(firstYear);
    if (zone.offsetFromUtc(from) != 0)
        return true;
    const std::vector<Change> changes = ChangesBetween(zone, from, StartOfYear(lastYear + 1));
    return std::any_of(changes.begin(), changes.end(), [](const Change &c) { return c.to != 0; });
}

QByteArray LocalTimeZoneText(const QTimeZone &zone, int firstYear, int lastYear,
                             const std::set<int> &farYears, QByteArray &tzid)
{
    tzid.clear();
    if (!zone.isValid() || zone.id().isEmpty())
        return QByteArray();
    if (firstYear > lastYear)
        std::swap(firstYear, lastYear);
    const int listedTo = std::max(firstYear, std::min(lastYear, kRulesSettledBy)) + kYearsToShowARule;
    const QDateTime from = StartOfYear(firstYear);
    const std::vector<Change> changes = ChangesBetween(zone, from, StartOfYear(listedTo));

    // Each kind's changes in runs of consecutive years that keep one yearly rule.
    std::vector<Group> groups;
    for (const Change &c : changes) {
        Group *run = nullptr;
        for (auto it = groups.rbegin(); it != groups.rend() && !run; ++it)
            if (SameKind(it->changes.back(), c))
                run = &*it;
        if (run && run->changes.back().date.year() == c.date.year() - 1) {
            Group tried = *run;
            tried.Add(c);
            if (tried.HasRule()) {
                *run = std::move(tried);
                continue;
            }
        }
        Group g;
        g.Add(c);
        groups.push_back(std::move(g));
    }

    std::vector<Observance> observances;
    // The offset in force when the times start: readers take it for everything before.
    Observance before;
    before.start.date = from.date();
    before.start.time = QTime(0, 0);
    before.start.from = before.start.to = zone.offsetFromUtc(from);
    before.daylight = zone.isDaylightTime(from);
    before.name = zone.abbreviation(from).toUtf8();
    observances.push_back(before);
    std::vector<std::size_t> openRules; // observances whose rules go on for good
    for (const Group &g : groups) {
        // A rule still kept in the last year listed goes on.
        const bool open = g.changes.back().date.year() >= listedTo - 1;
        // Runs between the last year used and the zone's rule for good meet no time written.
        if (!open && g.changes.front().date.year() > lastYear)
            continue;
        for (Observance &o : ObservancesOf(g, open)) {
            if (open && o.rule)
                openRules.push_back(observances.size());
            observances.push_back(std::move(o));
        }
    }
    // The changes of the years past a reader's reach, and of the year before each, as dates of
    // the rule that gives them.
    std::set<int> listed;
    for (const int year : farYears)
        if (year > listedTo)
            listed.insert({year - 1, year});
    for (const int year : listed) {
        const QDateTime start = StartOfYear(year);
        for (const Change &c : ChangesBetween(zone, start, StartOfYear(year + 1))) {
            const auto rule = std::find_if(openRules.begin(), openRules.end(),
                                           [&](std::size_t i) { return SameKind(observances[i].start, c); });
            if (rule != openRules.end()) {
                observances[*rule].dates.push_back(c);
            } else {
                Observance o;
                o.daylight = c.daylight;
                o.start = c;
                observances.push_back(o);
            }
        }
    }

    tzid = zone.id();
    QByteArray text;
    CIcalTextWriter out(text);
    out.Begin("VTIMEZONE");
    out.Property(icalproperty_new_tzid(tzid.constData()));
    for (const Observance &o : observances)
        o.Write(out);
    out.End("VTIMEZONE");
    return text;
}
