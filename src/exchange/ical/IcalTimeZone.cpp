// The VTIMEZONE of the local zone, built from the zone's transitions as the system knows them.
#include "exchange/ical/IcalTimeZone.h"

#include <QDateTime>
#include <vector>

namespace {
struct Change
{
    QDateTime wallBefore; // local time in force before the change, as a floating value
    int from = 0;         // offsets in seconds
    int to = 0;
    bool daylight = false;
    int year = 0, month = 0, weekday = 0, ordinal = 0, hour = 0, minute = 0, second = 0;
    bool last = false;
};

struct Group
{
    std::vector<Change> changes;
    bool byLast = true;
    bool byOrdinal = true;
};

bool SameRule(const Change &a, const Change &b)
{
    return a.from == b.from && a.to == b.to && a.daylight == b.daylight && a.month == b.month &&
           a.weekday == b.weekday && a.hour == b.hour && a.minute == b.minute && a.second == b.second &&
           b.year == a.year + 1;
}

icaltimetype Floating(const QDateTime &t)
{
    icaltimetype out = icaltime_null_time();
    out.year = t.date().year();
    out.month = t.date().month();
    out.day = t.date().day();
    out.hour = t.time().hour();
    out.minute = t.time().minute();
    out.second = t.time().second();
    return out;
}

// The zone's changes of offset after `from` up to `to`. Qt knows them from the zone's data and,
// past the data's last change, from the rule the zone keeps; but its list stops at that seam,
// and so does a step from the last change of the data: the walk steps over the seam itself.
QTimeZone::OffsetDataList ZoneChangesBetween(const QTimeZone &zone, const QDateTime &from,
                                             const QDateTime &to)
{
    QTimeZone::OffsetDataList out;
    if (!zone.hasTransitions())
        return out;
    QDateTime at = from;
    while (true) {
        QTimeZone::OffsetData next = zone.nextTransition(at);
        if (!next.atUtc.isValid())
            next = zone.nextTransition(at.addSecs(1));
        if (!next.atUtc.isValid() || next.atUtc <= at || next.atUtc > to)
            break;
        out.append(next);
        at = next.atUtc;
    }
    return out;
}

icalcomponent *Observance(bool daylight, const QDateTime &wall, int from, int to, const char *name)
{
    icalcomponent *c = icalcomponent_new(daylight ? ICAL_XDAYLIGHT_COMPONENT : ICAL_XSTANDARD_COMPONENT);
    icalcomponent_add_property(c, icalproperty_new_dtstart(Floating(wall)));
    icalcomponent_add_property(c, icalproperty_new_tzoffsetfrom(from));
    icalcomponent_add_property(c, icalproperty_new_tzoffsetto(to));
    if (name && *name)
        icalcomponent_add_property(c, icalproperty_new_tzname(name));
    return c;
}
} // namespace

int AddLocalTimeZone(const QTimeZone &zone, icalcomponent *vtimezone, QByteArray &tzid, int firstYear,
                     int lastYear)
{
    if (!vtimezone || !zone.isValid() || zone.id().isEmpty())
        return 0;
    if (firstYear > lastYear)
        std::swap(firstYear, lastYear);
    const QDateTime from(QDate(firstYear, 1, 1), QTime(0, 0), QTimeZone::utc());
    // Two years past the last one show whether the last rule goes on.
    const QDateTime to(QDate(lastYear + 3, 1, 1), QTime(0, 0), QTimeZone::utc());
    // Zones without transition data (fixed offsets, UTC itself) answer through their offset alone.
    QTimeZone::OffsetData atStart;
    atStart.offsetFromUtc = zone.offsetFromUtc(from);
    atStart.daylightTimeOffset = zone.isDaylightTime(from) ? zone.daylightTimeOffset(from) : 0;
    atStart.abbreviation = zone.abbreviation(from);
    const QTimeZone::OffsetDataList transitions = ZoneChangesBetween(zone, from, to);
    bool everOffUtc = atStart.offsetFromUtc != 0;
    for (const QTimeZone::OffsetData &t : transitions)
        everOffUtc = everOffUtc || t.offsetFromUtc != 0;
    if (!everOffUtc)
        return 0;

    std::vector<Change> changes;
    int previous = atStart.offsetFromUtc;
    for (const QTimeZone::OffsetData &t : transitions) {
        if (t.offsetFromUtc == previous) {
            previous = t.offsetFromUtc;
            continue; // a new name or daylight flag alone moves no time
        }
        Change c;
        c.from = previous;
        c.to = t.offsetFromUtc;
        c.daylight = t.daylightTimeOffset != 0;
        c.wallBefore = t.atUtc.toUTC().addSecs(previous);
        const QDate d = c.wallBefore.date();
        const QTime tm = c.wallBefore.time();
        c.year = d.year();
        c.month = d.month();
        c.weekday = d.dayOfWeek(); // 1 Monday .. 7 Sunday
        c.ordinal = (d.day() - 1) / 7 + 1;
        c.last = d.day() + 7 > d.daysInMonth();
        c.hour = tm.hour();
        c.minute = tm.minute();
        c.second = tm.second();
        changes.push_back(c);
        previous = t.offsetFromUtc;
    }

    tzid = zone.id();
    icalcomponent_add_property(vtimezone, icalproperty_new_tzid(tzid.constData()));
    // The offset in force when the range starts: readers take it for everything before.
    icalcomponent_add_component(vtimezone, Observance(atStart.daylightTimeOffset != 0,
                                                      QDateTime(QDate(firstYear, 1, 1), QTime(0, 0)),
                                                      atStart.offsetFromUtc, atStart.offsetFromUtc,
                                                      atStart.abbreviation.toUtf8().constData()));

    // Group each kind's changes into runs of consecutive years that keep one yearly rule.
    std::vector<Group> groups;
    for (const Change &c : changes) {
        Group *open = nullptr;
        for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
            if (it->changes.back().daylight == c.daylight) {
                open = &*it;
                break;
            }
        }
        if (open && SameRule(open->changes.back(), c)) {
            const bool byLast = open->byLast && c.last;
            const bool byOrdinal = open->byOrdinal && c.ordinal == open->changes.front().ordinal;
            if (byLast || byOrdinal) {
                open->byLast = byLast;
                open->byOrdinal = byOrdinal;
                open->changes.push_back(c);
                continue;
            }
        }
        Group g;
        g.changes.push_back(c);
        g.byLast = c.last;
        g.byOrdinal = true;
        groups.push_back(g);
    }

    for (const Group &g : groups) {
        const Change &first = g.changes.front();
        const Change &last = g.changes.back();
        // A period whose changes run past the range is the zone's current rule: open-ended.
        const bool openEnded = last.year >= lastYear + 1;
        if (first.year > lastYear && !openEnded)
            continue;
        icalcomponent *c = Observance(first.daylight, first.wallBefore, first.from, first.to, nullptr);
        if (g.changes.size() > 1) {
            icalrecurrencetype r;
            icalrecurrencetype_clear(&r);
            r.freq = ICAL_YEARLY_RECURRENCE;
            r.interval = 1;
            r.by_month[0] = short(first.month);
            r.by_month[1] = ICAL_RECURRENCE_ARRAY_MAX;
            const int weekday = first.weekday % 7 + 1; // libical: 1 Sunday .. 7 Saturday
            r.by_day[0] = short(g.byLast ? -(8 + weekday) : first.ordinal * 8 + weekday);
            r.by_day[1] = ICAL_RECURRENCE_ARRAY_MAX;
            if (!openEnded) {
                const QDateTime utc = last.wallBefore.addSecs(-last.from);
                r.until = Floating(utc);
                r.until.zone = icaltimezone_get_utc_timezone();
            }
            icalcomponent_add_property(c, icalproperty_new_rrule(r));
        }
        icalcomponent_add_component(vtimezone, c);
    }
    return 1;
}
