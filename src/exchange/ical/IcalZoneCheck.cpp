// The checks of a file's VTIMEZONEs before libical converts with them.
#include "exchange/ical/IcalZoneCheck.h"

#include "exchange/ical/IcalConvert.h"
#include "exchange/ical/IcalLimits.h"

#include <algorithm>
#include <limits>

namespace {
// Counts the values in use at the front of a BY array: libical ends the used part with
// ICAL_RECURRENCE_ARRAY_MAX, and an array with no end mark counts as `size`. For example, by_month
// {3, MAX, …} gives 1.
int CountRuleValues(const short *values, int size)
{
    int n = 0;
    while (n < size && values[n] != ICAL_RECURRENCE_ARRAY_MAX)
        ++n;
    return n;
}

// Changes a year of the rule can give at most; 0 for a rule that repeats more often than yearly.
int ChangesPerYear(const icalrecurrencetype &r)
{
    // Only a yearly rule is counted. Any other frequency gives 0, and CheckIcalTimeZone answers
    // that with MoreThanYearly.
    if (r.freq != ICAL_YEARLY_RECURRENCE)
        return 0;
    const int nDay = CountRuleValues(r.by_day, ICAL_BY_DAY_SIZE);
    const int nMonthDay = CountRuleValues(r.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    const int nMonth = CountRuleValues(r.by_month, ICAL_BY_MONTH_SIZE);
    const int nWeekNo = CountRuleValues(r.by_week_no, ICAL_BY_WEEKNO_SIZE);
    // Any BY part other than BYMONTHDAY with more than one value gives a yearly count this code
    // does not bound, so the rule is refused with 0.
    if (CountRuleValues(r.by_second, ICAL_BY_SECOND_SIZE) > 1 ||
        CountRuleValues(r.by_minute, ICAL_BY_MINUTE_SIZE) > 1 ||
        CountRuleValues(r.by_hour, ICAL_BY_HOUR_SIZE) > 1 || nMonth > 1 || nDay > 1 || nWeekNo > 1 ||
        CountRuleValues(r.by_year_day, ICAL_BY_YEARDAY_SIZE) > 1 ||
        CountRuleValues(r.by_set_pos, ICAL_BY_SETPOS_SIZE) > 1)
        return 0;
    // With no BYMONTHDAY, a yearly rule gives one change a year. Each listed month day can give
    // one more, so BYMONTHDAY=8,9,10 starts at 3.
    int perYear = std::max(1, nMonthDay);
    // One weekday on days of the month of one sign: at most one of each seven of their span (a
    // change on "the Sunday of the 2nd to the 8th", as a written zone of ours has it).
    if (nDay == 1 && nMonthDay > 0 && icalrecurrencetype_day_position(r.by_day[0]) == 0) {
        const auto [low, high] = std::minmax_element(r.by_month_day, r.by_month_day + nMonthDay);
        // A bound from the span applies only when the low and high days share a sign. Days counted
        // from the start mixed with days counted from the end have no fixed span. Example:
        // BYDAY=SU;BYMONTHDAY=2,3,4,5,6,7,8 gives low 2 and high 8, so (8 - 2) / 7 + 1 = 1 change
        // a year instead of 7.
        if ((*low > 0) == (*high > 0))
            perYear = std::min(perYear, (*high - *low) / 7 + 1);
    }
    // A weekday with no position, no month day and no week number matches every such weekday. That
    // is at most 5 in the one month given, or 53 in the year when no single month is given.
    if (nDay == 1 && nMonthDay == 0 && nWeekNo == 0 && icalrecurrencetype_day_position(r.by_day[0]) == 0)
        perYear = nMonth == 1 ? 5 : 53; // every such weekday of the month, or of the year
    // A count past the import's yearly limit also gives 0, so the rule is refused like one that
    // repeats more often than yearly.
    return perYear <= IcalLimits::kMaxZoneChangesPerYear ? perYear : 0;
}
} // namespace

// A null component, or one without a TZID property or value, gives an empty array.
QByteArray IcalZoneId(icalcomponent *vtimezone)
{
    icalproperty *p = vtimezone ? icalcomponent_get_first_property(vtimezone, ICAL_TZID_PROPERTY) : nullptr;
    const char *id = p ? icalproperty_get_tzid(p) : nullptr;
    return id ? QByteArray(id) : QByteArray();
}

namespace {
// Changes one rule gives from its first year through the earlier of `lastYear` and its UNTIL year,
// at perYear each. At least one year is counted, even when the rule starts after `lastYear`, and
// COUNT caps the total. Example: perYear 1 from 1970 with no UNTIL, up to 2040, gives 71; with
// COUNT=10 it gives 10.
long long RuleChangesUpTo(const IcalZoneRules::Rule &r, int lastYear)
{
    const int last = std::min(lastYear, r.lastYear);
    // The cast comes before the multiplication, so perYear times the years is computed as long
    // long and not as int.
    long long steps = (long long)r.perYear * std::max(1, last - r.firstYear + 1);
    if (r.count > 0)
        steps = std::min(steps, r.count);
    return steps;
}
} // namespace

// The fixed dates of every usable observance, plus each rule's changes up to `lastYear`: the work
// libical does to reach that year.
long long IcalZoneChangesUpTo(const IcalZoneRules &rules, int lastYear)
{
    long long changes = rules.fixed;
    for (const IcalZoneRules::Rule &r : rules.rules)
        changes += RuleChangesUpTo(r, lastYear);
    return changes;
}

// Walks the zone's STANDARD and DAYLIGHT observances in order and may stop at any one of them. An
// observance without DTSTART, without either offset, or with a null or invalid start is skipped
// but still counted. `rulesOut` is written only when the verdict is Usable or Incomplete.
IcalZoneVerdict CheckIcalTimeZone(icalcomponent *vtimezone, IcalZoneRules *rulesOut)
{
    IcalZoneRules rules;
    int observances = 0, usable = 0;
    long long firstSpan = 0; // changes up to the end of the first span
    for (icalcomponent *o = icalcomponent_get_first_component(vtimezone, ICAL_ANY_COMPONENT); o;
         o = icalcomponent_get_next_component(vtimezone, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind kind = icalcomponent_isa(o);
        if (kind != ICAL_XSTANDARD_COMPONENT && kind != ICAL_XDAYLIGHT_COMPONENT)
            continue;
        // The limit is checked before usability, so unusable observances count toward it too.
        if (++observances > IcalLimits::kMaxZoneObservances)
            return IcalZoneVerdict::TooManyChanges;
        icalproperty *dtstart = icalcomponent_get_first_property(o, ICAL_DTSTART_PROPERTY);
        if (!dtstart || !icalcomponent_get_first_property(o, ICAL_TZOFFSETFROM_PROPERTY) ||
            !icalcomponent_get_first_property(o, ICAL_TZOFFSETTO_PROPERTY))
            continue;
        const icaltimetype start = icalproperty_get_dtstart(dtstart);
        if (icaltime_is_null_time(start) || !icaltime_is_valid_time(start))
            continue;
        ++usable;
        // The observance's DTSTART is one change, and each RDATE property adds one more.
        const int fixed = 1 + icalcomponent_count_properties(o, ICAL_RDATE_PROPERTY);
        rules.fixed += fixed;
        firstSpan += fixed;
        for (icalproperty *p = icalcomponent_get_first_property(o, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(o, ICAL_RRULE_PROPERTY)) {
            const icalrecurrencetype rule = icalproperty_get_rrule(p);
            const int perYear = ChangesPerYear(rule);
            if (perYear == 0)
                return IcalZoneVerdict::MoreThanYearly;
            IcalZoneRules::Rule r;
            // Each rule starts in its observance's DTSTART year. With no UNTIL, its last year is
            // past any year.
            r.firstYear = start.year;
            r.lastYear =
                icaltime_is_null_time(rule.until) ? std::numeric_limits<int>::max() : rule.until.year;
            r.perYear = perYear;
            // A zero or negative COUNT is stored as 0, meaning no count.
            r.count = rule.count > 0 ? rule.count : 0;
            rules.rules.push_back(r);
            // Each rule adds its cost up to kFirstSpanEnd. A yearly rule from 1970 adds 71.
            firstSpan += RuleChangesUpTo(r, IcalZoneWork::kFirstSpanEnd);
        }
        // Checked once per observance, after all its rules have been added.
        if (firstSpan > IcalLimits::kMaxZoneChanges)
            return IcalZoneVerdict::TooManyChanges;
    }
    // This also covers a VTIMEZONE with no observances at all.
    if (usable == 0)
        return IcalZoneVerdict::NoObservance;
    if (rulesOut)
        *rulesOut = std::move(rules);
    // Incomplete still hands the rules of the usable observances to the caller.
    return usable < observances ? IcalZoneVerdict::Incomplete : IcalZoneVerdict::Usable;
}

// For Usable, NoObservance and Incomplete, a TZID the system resolved needs no note. The other
// verdicts always give one, since the file's own zone was refused for its rules or its size. Each
// note ends by saying which zone the times were read in.
QString ZoneFallbackNote(const QByteArray &tzid, IcalZoneVerdict verdict, bool resolvedBySystem)
{
    const QString name = IcalText(tzid.constData());
    QString what;
    switch (verdict) {
    case IcalZoneVerdict::Usable:
        if (resolvedBySystem)
            return QString();
        what = QStringLiteral("its time zone \"%1\" is not known").arg(name);
        break;
    case IcalZoneVerdict::NoObservance:
    case IcalZoneVerdict::Incomplete:
        if (resolvedBySystem)
            return QString();
        what = QStringLiteral("its time zone \"%1\" describes no usable rules").arg(name);
        break;
    case IcalZoneVerdict::MoreThanYearly:
        what = QStringLiteral("its time zone \"%1\" repeats more often than yearly").arg(name);
        break;
    case IcalZoneVerdict::TooManyChanges:
        what = QStringLiteral("its time zone \"%1\" has more changes than can be read").arg(name);
        break;
    case IcalZoneVerdict::PastFileZones:
        what = QStringLiteral("its time zone \"%1\" is past the %2 time zones one file may describe")
                   .arg(name)
                   .arg(IcalLimits::kMaxZonesPerFile);
        break;
    case IcalZoneVerdict::PastFileChanges:
        what = QStringLiteral("its time zone \"%1\" is past the %2 changes of offset the zones of one file "
                              "may have together")
                   .arg(name)
                   .arg(IcalLimits::kMaxZoneChangesPerFile);
        break;
    }
    return what + (resolvedBySystem ? QStringLiteral("; its times are read in the system's zone of that name")
                                    : QStringLiteral("; its times are read as local time"));
}
