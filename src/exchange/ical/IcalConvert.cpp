// libical values to and from the calendar's: times, zones, alarms, texts and rules.
#include "exchange/ical/IcalConvert.h"

#include "core/dates/DateRules.h"
#include "core/items/RecurrenceBits.h"
#include "core/storage/StoredText.h"
#include "core/system/ConstStrings.h"
#include "exchange/ical/IcalContext.h"
#include "exchange/ical/IcalLimits.h"

#include <QStringList>
#include <cstdlib>

namespace {
// libical ends each BY array with ICAL_RECURRENCE_ARRAY_MAX. This counts the entries before that
// marker, and a full array with no marker counts as `size`. For example, {5, 12, MAX, ...} gives
// 2.
int CountOf(const short *values, int size)
{
    int n = 0;
    while (n < size && values[n] != ICAL_RECURRENCE_ARRAY_MAX)
        ++n;
    return n;
}

// Keeps the date, sets the given hour and minute, and zeroes the seconds. The result can be
// invalid, so callers check IsValid on it.
CDateTime WithTime(const CDateTime &day, int hour, int minute)
{
    return CDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), hour, minute, 0);
}

// The day of the date's month, stepped back to the month's last day.
CDateTime DayInMonth(int year, int month, int day)
{
    // For example, year 2023, month 2, day 31 gives 28 February 2023. A day of 31 is how "the
    // month's last day" is kept.
    const int last = CDateTime::DaysInMonth(year, month);
    return CDateTime(year, month, day > last ? last : day);
}

// The monthly forms shared by MONTHLY and YEARLY rules; `base` is the start's date and moves.
int MonthForm(const icalrecurrencetype &r, int monthInterval, CDateTime &base, std::uint32_t &word,
              std::uint16_t &dayNumber)
{
    // Returns 1 when the rule fits one of the forms, -2 when it cannot be represented (the caller
    // turns this into a refusal with a reason) and -1 when a date cannot be formed or the rule
    // lacks a position. On success it ORs the form's bits into `word`, sets `dayNumber` and may
    // move `base`. The three counts are read once, and each branch checks the others against them.
    const int nMonthDay = CountOf(r.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    const int nDay = CountOf(r.by_day, ICAL_BY_DAY_SIZE);
    const int nSetPos = CountOf(r.by_set_pos, ICAL_BY_SETPOS_SIZE);
    if (nMonthDay > 0) {
        int day = 0;
        // A single BYMONTHDAY without BYSETPOS. Negative days other than -1 and days above 31 are
        // refused.
        if (nMonthDay == 1 && nSetPos == 0) {
            const int v = r.by_month_day[0];
            if (v == -1)
                day = 31; // the last day: a by-date day past a month's end falls on its last day
            else if (v >= 1 && v <= 31)
                day = v;
            else
                return -2;
        } else if (nSetPos == 1 && r.by_set_pos[0] == -1 && r.by_month_day[0] >= 1 &&
                   r.by_month_day[0] <= 28) {
            // "28,29,30,31;BYSETPOS=-1": the day, or the month's last day when it is shorter.
            for (int i = 1; i < nMonthDay; ++i)
                if (r.by_month_day[i] != r.by_month_day[i - 1] + 1)
                    return -2;
            // The entries must run in steps of one from a first day of 1..28. The stored day is
            // the last entry: "28,29,30;BYSETPOS=-1" gives 30, which DayInMonth then clamps in
            // shorter months.
            day = r.by_month_day[nMonthDay - 1];
            if (day > 31)
                return -2;
        } else {
            return -2;
        }
        // BYMONTHDAY together with BYDAY has no form here.
        if (nDay > 0)
            return -2;
        dayNumber = std::uint16_t(day);
        // The start moves within its own month to the chosen day, clamped. For example, a start on
        // 10 February with day 31 moves to February's last day.
        if (base.GetDay() != day) {
            base = DayInMonth(base.GetYear(), base.GetMonth(), day);
            if (!base.IsValid())
                return -1;
        }
        word |= Recur::ByDate;
        return 1;
    }
    if (nDay > 0) {
        // Only one weekday, such as "2TU" or "TU;BYSETPOS=2", is accepted. A list of weekdays is
        // refused.
        if (nDay != 1)
            return -2;
        const short v = r.by_day[0];
        // The position comes from the entry's own prefix ("2TU" gives 2). A bare "TU" has 0 and
        // must take it from exactly one BYSETPOS. With no BYSETPOS this gives -1, and with more
        // than one it gives -2.
        int position = icalrecurrencetype_day_position(v);
        const int weekday = int(icalrecurrencetype_day_day_of_week(v));
        if (weekday < 1 || weekday > 7)
            return -2;
        if (position == 0) {
            if (nSetPos == 0)
                return -1;
            if (nSetPos > 1)
                return -2;
            position = r.by_set_pos[0];
        } else if (nSetPos > 0) {
            return -2;
        }
        // Only positions 1 to 4 and -1 map to bits. A position such as 5 or -2 is refused.
        std::uint32_t nth = 0;
        switch (position) {
        case 1:
            nth = Recur::First;
            break;
        case 2:
            nth = Recur::Second;
            break;
        case 3:
            nth = Recur::Third;
            break;
        case 4:
            nth = Recur::Fourth;
            break;
        case -1:
            nth = Recur::Last;
            break;
        default:
            return -2;
        }
        word |= Recur::WeekdayBit(weekday) | nth;
        // The occurrence is first sought in the start's own month. When it falls before the start,
        // the search moves `monthInterval` months on, so the stored first date is never earlier
        // than the start.
        CDateTime date = base.DatePart();
        if (!NthWeekdayOfMonth(date, word))
            return -1;
        if (date < base.DatePart()) {
            date = base.DatePart();
            if (!AddMonths(date, base.GetDay(), monthInterval) || !NthWeekdayOfMonth(date, word))
                return -1;
        }
        base = date;
        dayNumber = std::uint16_t(date.GetDay());
        word |= Recur::NthWeekday;
        return 1;
    }
    // Without BYMONTHDAY or BYDAY, a lone BYSETPOS is refused. Otherwise the series keeps the
    // start's day of the month.
    if (nSetPos > 0)
        return -2;
    dayNumber = std::uint16_t(base.GetDay());
    word |= Recur::ByDate;
    return 1;
}

// Weekday bits of plain BYDAY entries; -2 for an entry with a position.
int PlainWeekdays(const icalrecurrencetype &r, std::uint32_t &bits)
{
    const int n = CountOf(r.by_day, ICAL_BY_DAY_SIZE);
    for (int i = 0; i < n; ++i) {
        const short v = r.by_day[i];
        const int weekday = int(icalrecurrencetype_day_day_of_week(v));
        // An entry with a position, such as "1MO", is refused here. `bits` is only ORed into, so
        // the caller passes it in cleared.
        if (icalrecurrencetype_day_position(v) != 0 || weekday < 1 || weekday > 7)
            return -2;
        bits |= Recur::WeekdayBit(weekday);
    }
    return 1;
}

// The weekday bits moved `shift` days on (back when negative).
std::uint32_t ShiftWeekdays(std::uint32_t bits, long shift)
{
    // Weekdays are numbered 1 (Sunday) to 7 (Saturday), as libical numbers them. The double modulo
    // keeps negative shifts in range. A shift of 1 moves Saturday (7) to Sunday (1), and -1 moves
    // Sunday back to Saturday.
    std::uint32_t out = 0;
    for (int d = 1; d <= 7; ++d)
        if (bits & Recur::WeekdayBit(d))
            out |= Recur::WeekdayBit(int(((d - 1 + shift) % 7 + 7) % 7) + 1);
    // Bits outside the weekday mask pass through unchanged.
    return out | (bits & ~Recur::WeekdayMask);
}

// Whether weeks counted from the rule's week start over its own weekdays, moved `shift` days
// on, group those days as our Monday-to-Sunday weeks do: each day must keep the same distance
// from its week's first day, give or take one same step for all.
bool SameWeekGrouping(std::uint32_t bits, icalrecurrencetype_weekday weekStart, long shift)
{
    // A rule without WKST counts weeks from Monday. `own` is a day's distance from the rule's week
    // start, and `moved` is the shifted day's place as WeekPosition counts it in our weeks. For
    // example, WKST=SU with SU and MO keeps both days in one rule week, while a Monday-to-Sunday
    // week splits them, so their steps differ and the grouping fails.
    const int first = weekStart == ICAL_NO_WEEKDAY ? int(ICAL_MONDAY_WEEKDAY) : int(weekStart);
    bool any = false;
    int step = 0;
    for (int d = 1; d <= 7; ++d) {
        if (!(bits & Recur::WeekdayBit(d)))
            continue;
        const int own = (d - first + 7) % 7;
        const int moved = WeekPosition(int(((d - 1 + shift) % 7 + 7) % 7) + 1);
        if (any && moved - own != step)
            return false;
        any = true;
        step = moved - own;
    }
    // With no weekday bits set, the check passes.
    return true;
}

// The reason a rule is refused, for a person.
QString NotRepresentable(const QString &detail)
{
    return detail.isEmpty() ? QStringLiteral("its recurrence cannot be represented")
                            : QStringLiteral("its recurrence cannot be represented (%1)").arg(detail);
}

// Steps `base` forward at most six days, to the first day whose weekday bit is set in `word`. For
// example, a Wednesday base with only Friday set moves two days on. It returns false when the word
// has no weekday bits.
bool AlignToWeekday(CDateTime &base, std::uint32_t word)
{
    if ((word & Recur::WeekdayMask) == 0)
        return false;
    for (int i = 0; i <= 6; ++i) {
        if (word & Recur::WeekdayBit(base.GetDayOfWeek()))
            return true;
        if (i < 6)
            AddDays(base, 1);
    }
    return false;
}

// Looks only at the component's first VALARM and that alarm's first TRIGGER. `*alarm` is written
// even when no alarm is found.
icalproperty *FirstAlarmTrigger(icalcomponent *comp, icalcomponent **alarm)
{
    if (!comp)
        return nullptr;
    icalcomponent *a = icalcomponent_get_first_component(comp, ICAL_VALARM_COMPONENT);
    if (alarm)
        *alarm = a;
    return a ? icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY) : nullptr;
}
} // namespace

// Packs the major number into the top byte and the minor number into the next byte, leaving the
// low 16 bits zero. For example, "3.0" gives 0x03000000. A missing or non-numeric part reads as 0.
std::uint32_t IcalLibraryVersion()
{
    const QByteArray text(ICAL_VERSION);
    const QList<QByteArray> parts = text.split('.');
    const std::uint32_t major = parts.value(0).toUInt();
    const std::uint32_t minor = parts.value(1).toUInt();
    return (major << 24) | ((minor & 0xFF) << 16);
}

HRESULT CheckIcalLibrary()
{
    // Any major version of 1 or more passes, whatever its minor number.
    return IcalLibraryVersion() >= 0x1000000 ? S_OK : QV_E_NO_LIBICAL;
}

QString IcalText(const char *text)
{
    // A null or empty text gives a null QString without decoding.
    if (!text || !*text)
        return QString();
    // Files written by older Windows tools carry their texts in Windows-1252.
    return DecodeStoredText(QByteArray(text));
}

// Each run of control characters and line or paragraph separators becomes one space, so a reason
// spread over several lines logs as a single line. For example, "a\r\nb" becomes "a b". The ends
// are then trimmed.
QString IcalLogLine(const QString &name, const QString &why)
{
    const QString text = name.isEmpty() ? why : name + QStringLiteral(": ") + why;
    QString line;
    line.reserve(text.size());
    bool gap = false;
    for (const QChar c : text) {
        const bool control = c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
                             c == QChar::ParagraphSeparator;
        if (control) {
            if (!gap)
                line += QLatin1Char(' ');
            gap = true;
            continue;
        }
        gap = false;
        line += c;
    }
    return line.trimmed();
}

// Returns 1 and sets `out`, or returns 0 and leaves `out` unchanged. A DATE value reads as
// midnight. A date-time past the range's maximum is kept as its day's midnight when that day is
// still in range. Only UTC date-times are converted to local time. When that conversion fails, the
// UTC clock time is kept, and any other zone on `t` is ignored here.
int IcalTimeToDate(const CIcalContext &ctx, const icaltimetype &t, CDateTime &out)
{
    if (icaltime_is_null_time(t))
        return 0;
    const bool date = t.is_date != 0;
    CDateTime dt(t.year, t.month, t.day, date ? 0 : t.hour, date ? 0 : t.minute, date ? 0 : t.second);
    if (!dt.IsValid())
        return 0;
    if (dt < DateRange::Min())
        return 0;
    if (dt > DateRange::Max()) {
        dt = dt.DatePart();
        if (dt > DateRange::Max())
            return 0;
    }
    if (!date && icaltime_is_utc(t)) {
        CDateTime local;
        if (ctx.UtcToLocal(dt, local))
            dt = local;
    }
    out = dt;
    return 1;
}

// Seconds are always dropped. With `toUtc`, the value is converted and marked UTC. Without it, the
// time is written with no zone. On any failure `out` stays the null time.
int DateToIcalTime(const CIcalContext &ctx, const CDateTime &dt, icaltimetype &out, bool toUtc)
{
    out = icaltime_null_time();
    if (!dt.IsValid())
        return 0;
    CDateTime t = dt;
    if (toUtc && !ctx.LocalToUtc(dt, t))
        return 0;
    CDateTime::Parts p;
    if (!t.GetParts(p))
        return 0;
    out.year = p.year;
    out.month = p.month;
    out.day = p.day;
    out.hour = p.hour;
    out.minute = p.minute;
    out.second = 0;
    out.is_date = 0;
    if (toUtc)
        out.zone = icaltimezone_get_utc_timezone();
    return 1;
}

// Copies only the year, month and day. The value is not checked for validity.
icaltimetype DateToIcalDate(const CDateTime &dt)
{
    icaltimetype out = icaltime_null_date();
    out.year = dt.GetYear();
    out.month = dt.GetMonth();
    out.day = dt.GetDay();
    out.is_date = 1;
    return out;
}

// Weeks are folded into days, so P1W2D gives 9 days. More than a million days is refused before
// the cast to long. The sign is applied unless `ignoreSign` is set.
int IcalDurationToSpan(const icaldurationtype &d, CDateSpan &out, bool ignoreSign)
{
    const double days = double(d.days) + 7.0 * d.weeks;
    if (days > 1e6)
        return 0;
    CDateSpan span(long(days), int(d.hours), int(d.minutes), int(d.seconds));
    if (!span.IsValid())
        return 0;
    if (d.is_neg && !ignoreSign)
        span = -span;
    out = span;
    return 1;
}

// Rounds the span's absolute length to whole minutes and splits it into days, hours and minutes.
// For example, 1590.4 minutes gives 1 day, 2 hours and 30 minutes. Weeks and seconds stay zero,
// and the sign comes only from `negative`.
int SpanToIcalDuration(const CDateSpan &span, icaldurationtype &out, bool negative)
{
    out = icaldurationtype_null_duration();
    if (!span.IsValid())
        return 0;
    const long totalMinutes = long(std::llround(std::fabs(span.GetTotalMinutes())));
    out.days = unsigned(totalMinutes / 1440);
    out.hours = unsigned((totalMinutes % 1440) / 60);
    out.minutes = unsigned(totalMinutes % 60);
    out.is_neg = negative ? 1 : 0;
    return 1;
}

// Fills both the clock time as written (`wall`) and the local time (`local`), and records the zone
// the value names. A TZID is resolved in order: the nearest enclosing VTIMEZONE, then `zones`,
// then a zone known to the context. When none of these can be used, the system zone of that name
// is tried. When that also fails, the written time is kept. Both fallbacks leave a note, and the
// function still returns 1.
int ReadPropertyTime(CIcalContext &ctx, icalproperty *prop, const icaltimetype &t, icalcomponent *zones,
                     IcalReadTime &out)
{
    if (icaltime_is_null_time(t))
        return 0;
    icaltimetype written = t;
    // Without the zone, a UTC value is not converted, so `wall` holds the clock time exactly as
    // written.
    written.zone = nullptr;
    if (IcalTimeToDate(ctx, written, out.wall) != 1)
        return 0;
    out.isDate = t.is_date != 0;
    out.zone.clear();
    if (t.is_date) {
        out.local = out.wall;
        return 1;
    }
    if (icaltime_is_utc(t)) {
        out.zone = "Z";
        return IcalTimeToDate(ctx, t, out.local);
    }
    icalparameter *param = prop ? icalproperty_get_first_parameter(prop, ICAL_TZID_PARAMETER) : nullptr;
    const char *tzid = param ? icalparameter_get_tzid(param) : nullptr;
    out.local = out.wall;
    if (!tzid || !*tzid)
        return 1;
    out.zone = QByteArray(tzid);
    // The calendar's own VTIMEZONE first: it is what the writer meant.
    icaltimezone *zone = nullptr;
    // The search walks outward from the property, so the innermost definition of a TZID wins.
    for (icalcomponent *c = icalproperty_get_parent(prop); c && !zone; c = icalcomponent_get_parent(c))
        zone = icalcomponent_get_timezone(c, tzid);
    if (!zone && zones)
        zone = icalcomponent_get_timezone(zones, tzid);
    if (!zone)
        zone = ctx.CalendarZone(out.zone);
    // The verdict starts as the context's answer for the name alone and is replaced by UseZone's
    // answer once a zone is found. It is the verdict the fallback notes report.
    IcalZoneVerdict setAside = ctx.SetAsideVerdict(out.zone);
    int cyclesBack = 0;
    if (zone) {
        setAside = ctx.UseZone(zone, out.zone, t.year, cyclesBack);
        if (setAside != IcalZoneVerdict::Usable)
            zone = nullptr; // read as for a zone the file does not describe
    }
    if (zone) {
        icaltimetype local = t;
        local.zone = zone;
        // UseZone may ask for the conversion to run a whole number of cycles earlier. The year is
        // moved back for the conversion and the same amount is added to the UTC result.
        local.year -= cyclesBack * IcalZoneWork::kCycleYears;
        icaltimetype utc = icaltime_convert_to_zone(local, icaltimezone_get_utc_timezone());
        utc.year += cyclesBack * IcalZoneWork::kCycleYears;
        return IcalTimeToDate(ctx, utc, out.local);
    }
    if (const QTimeZone *system = ctx.FindSystemZone(out.zone)) {
        CDateTime local;
        if (ctx.ZoneToLocal(*system, out.wall, local)) {
            out.local = local;
            ctx.Note(ZoneFallbackNote(out.zone, setAside, true));
            return 1;
        }
    }
    ctx.Note(ZoneFallbackNote(out.zone, setAside, false));
    return 1;
}

int PropertyTimeToLocal(CIcalContext &ctx, icalproperty *prop, const icaltimetype &t, icalcomponent *zones,
                        CDateTime &out)
{
    IcalReadTime read;
    if (ReadPropertyTime(ctx, prop, t, zones, read) != 1)
        return 0;
    out = read.local;
    return 1;
}

int ReadComponentTime(CIcalContext &ctx, icalcomponent *comp, icalproperty_kind kind, icalcomponent *zones,
                      IcalReadTime &out)
{
    // Only the kind's first property is read. Values that are not a date or date-time give 0.
    icalproperty *prop = comp ? icalcomponent_get_first_property(comp, kind) : nullptr;
    if (!prop)
        return 0;
    icalvalue *value = icalproperty_get_value(prop);
    if (!value)
        return 0;
    const icalvalue_kind vk = icalvalue_isa(value);
    if (vk != ICAL_DATETIME_VALUE && vk != ICAL_DATE_VALUE && vk != ICAL_DATETIMEDATE_VALUE)
        return 0;
    const icaltimetype t = icalvalue_get_datetime(value);
    // Set here as well, so that `isDate` is right even when ReadPropertyTime fails before it sets
    // the field itself.
    out.isDate = t.is_date != 0;
    return ReadPropertyTime(ctx, prop, t, zones, out);
}

int ComponentTimeToLocal(CIcalContext &ctx, icalcomponent *comp, icalproperty_kind kind, icalcomponent *zones,
                         CDateTime &out, bool *isDate)
{
    IcalReadTime read;
    const int result = ReadComponentTime(ctx, comp, kind, zones, read);
    // `*isDate` is reported whatever the result, while `out` changes only on 1.
    if (isDate)
        *isDate = read.isDate;
    if (result == 1)
        out = read.local;
    return result;
}

QString GetIcalCategories(icalcomponent *comp)
{
    QStringList names;
    // Each CATEGORIES property may hold several comma-joined names. These are split and trimmed,
    // empty names are dropped, and duplicates are kept. For example, "Work, ,Home" and "Trip" give
    // "Work, Home, Trip".
    for (icalproperty *p = icalcomponent_get_first_property(comp, ICAL_CATEGORIES_PROPERTY); p;
         p = icalcomponent_get_next_property(comp, ICAL_CATEGORIES_PROPERTY)) {
        const QString joined = IcalText(icalproperty_get_categories(p));
        for (const QString &name : joined.split(QLatin1Char(','))) {
            const QString trimmed = name.trimmed();
            if (!trimmed.isEmpty())
                names << trimmed;
        }
    }
    return names.join(QStringLiteral(", "));
}

int GetAlarmLeadTime(CIcalContext &ctx, icalcomponent *comp, icalcomponent *zones, const CDateTime &start,
                     const CDateSpan &duration, CDateSpan &lead)
{
    // Returns 1 with a lead of zero or more, where a positive lead means the alarm rings before
    // the start. It returns 0 without a trigger, or when an absolute trigger cannot be read or the
    // start is invalid.
    icalproperty *trigger = FirstAlarmTrigger(comp, nullptr);
    if (!trigger)
        return 0;
    const icaltriggertype t = icalproperty_get_trigger(trigger);
    CDateSpan span;
    if (!icaltime_is_null_time(t.time)) {
        CDateTime when;
        if (PropertyTimeToLocal(ctx, trigger, t.time, zones, when) != 1 || !start.IsValid())
            return 0;
        // An absolute trigger gives the distance from the trigger time to the start.
        span = start - when;
    } else {
        if (IcalDurationToSpan(t.duration, span, false) != 1)
            return 0;
        icalparameter *related = icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
        // For RELATED=END the offset is counted from the end. For example, -PT10M with a one-hour
        // duration gives +50 minutes, a negative lead of 50 minutes, which the clamp below sets to
        // zero.
        if (related && icalparameter_get_related(related) == ICAL_RELATED_END)
            span = span + duration;
        span = -span; // before the start is a positive lead
    }
    if (span.GetTotalMinutes() < 0)
        span = CDateSpan(0.0); // an alarm after the start rings at the start
    // With this setting, a lead of exactly 60 seconds after rounding counts as no lead.
    if (ctx.settings.oneMinuteTriggerIsZero && std::llround(span.GetTotalSeconds()) == 60)
        span = CDateSpan(0.0);
    lead = span;
    return 1;
}

int GetAlarmTriggerTime(CIcalContext &ctx, icalcomponent *comp, icalcomponent *zones, CDateTime &out)
{
    icalproperty *trigger = FirstAlarmTrigger(comp, nullptr);
    if (!trigger)
        return 0;
    const icaltriggertype t = icalproperty_get_trigger(trigger);
    // Only an absolute trigger has a time. A relative trigger gives 0.
    if (icaltime_is_null_time(t.time))
        return 0;
    return PropertyTimeToLocal(ctx, trigger, t.time, zones, out);
}

int GetIcalPriority(icalcomponent *comp)
{
    icalproperty *p = icalcomponent_get_first_property(comp, ICAL_PRIORITY_PROPERTY);
    // A missing property reads as 0, and a negative priority is clamped to 0.
    const int v = p ? icalproperty_get_priority(p) : 0;
    return v < 0 ? 0 : v;
}

int GetIcalPercentComplete(icalcomponent *comp)
{
    icalproperty *p = icalcomponent_get_first_property(comp, ICAL_PERCENTCOMPLETE_PROPERTY);
    const int v = p ? icalproperty_get_percentcomplete(p) : 0;
    // A missing property reads as 0, and any other value is clamped to 0..100.
    return v < 0 ? 0 : (v > 100 ? 100 : v);
}

CDateTime GetIcalCompleted(CIcalContext &ctx, icalcomponent *comp, icalcomponent *zones)
{
    CDateTime out;
    // An invalid CDateTime means no readable COMPLETED time.
    if (ComponentTimeToLocal(ctx, comp, ICAL_COMPLETED_PROPERTY, zones, out) != 1)
        return CDateTime();
    return out;
}

int TaskPriorityFromIcal(int priority)
{
    // Maps iCalendar priorities (1 is the highest, 0 or less is undefined) onto task levels 0..4,
    // and undefined gives -1. The pairs are: 1 gives 0, 2-3 give 1, 4-5 give 2, 6-7 give 3 and 8-9
    // give 4. Anything above 9 gives the middle level, 2.
    if (priority <= 0)
        return -1;
    if (priority == 1)
        return 0;
    if (priority <= 3)
        return 1;
    if (priority <= 5)
        return 2;
    if (priority <= 7)
        return 3;
    if (priority <= 9)
        return 4;
    return 2;
}

int IcalPriorityFromTask(int priority)
{
    // The inverse mapping takes each level to the odd priority in its band, so iCal 2 returns as 3
    // after a round trip. A level outside 0..4 gives 0, the undefined priority.
    static constexpr int kMap[5] = {1, 3, 5, 7, 9};
    return priority >= 0 && priority <= 4 ? kMap[priority] : 0;
}

int RuleToRecurrence(const CIcalContext &ctx, icalcomponent *comp, CDateTime &start, CDateTime &end,
                     std::uint32_t &word, std::uint16_t &interval, std::uint16_t &dayNumber,
                     const CDateTime &wallStart, QString *why)
{
    word = 0;
    // Returns 0 when there is no RRULE, 1 on success, -1 for a null component, and -2 with `why`
    // set when the rule is refused.
    if (!comp) {
        icalerror_set_errno(ICAL_BADARG_ERROR);
        return -1;
    }
    const auto refuse = [why](const char *detail) {
        if (why)
            *why = NotRepresentable(QString::fromLatin1(detail));
        return -2;
    };
    // Extra dates or a second rule would be lost: say so instead.
    if (icalcomponent_get_first_property(comp, ICAL_RDATE_PROPERTY))
        return refuse("it has extra dates (RDATE)");
    icalproperty *rrule = icalcomponent_get_first_property(comp, ICAL_RRULE_PROPERTY);
    if (!rrule)
        return 0;
    if (icalcomponent_get_next_property(comp, ICAL_RRULE_PROPERTY))
        return refuse("it has a second recurrence rule");
    if (icalcomponent_get_first_property(comp, ICAL_EXRULE_PROPERTY))
        return refuse("it has an exception rule (EXRULE)");
    const icalrecurrencetype rule = icalproperty_get_rrule(rrule);
    return RecurrenceFromRule(ctx, rule, start, end, word, interval, dayNumber, wallStart, why);
}

int RecurrenceFromRule(const CIcalContext &ctx, const icalrecurrencetype &r, CDateTime &start, CDateTime &end,
                       std::uint32_t &word, std::uint16_t &interval, std::uint16_t &dayNumber,
                       const CDateTime &wallStart, QString *why)
{
    // The branches below only OR bits into `word` and set `end` only for an end rule, so these
    // start cleared.
    word = 0;
    dayNumber = 0;
    end = CDateTime();
    const auto refuse = [why](const QString &detail) {
        if (why)
            *why = NotRepresentable(detail);
        return -2;
    };
    if (why)
        why->clear();
    // A start with a zero value counts as no start.
    if (!start.IsValid() || start.Value() == 0.0)
        return refuse(QString());
    // A rule with no frequency gives -1, not a refusal.
    if (r.freq == ICAL_NO_RECURRENCE)
        return -1;
    // Any RSCALE other than GREGORIAN, in any letter case, is refused.
    if (r.rscale && qstricmp(r.rscale, "GREGORIAN") != 0)
        return refuse(QStringLiteral("it follows the %1 calendar").arg(QString::fromUtf8(r.rscale)));
    if (r.skip != ICAL_SKIP_OMIT)
        return refuse(QStringLiteral("it moves dates a month lacks (SKIP=%1)")
                          .arg(QString::fromLatin1(icalrecur_skip_to_string(r.skip))));
    // BYYEARDAY and BYWEEKNO are refused without any further detail.
    if (CountOf(r.by_year_day, ICAL_BY_YEARDAY_SIZE) > 0 || CountOf(r.by_week_no, ICAL_BY_WEEKNO_SIZE) > 0)
        return refuse(QString());
    if (r.interval <= 0)
        return refuse(QString());
    int iv = r.interval;

    // The rule speaks of its start's own zone: where the conversion to local time moves the
    // start to another day, its weekdays and days of the month move with it.
    const bool converted = wallStart.IsValid() && wallStart.Value() != 0.0;
    const CDateTime wall = converted ? wallStart : start;
    // `offset` is the number of minutes from the written start to the local start. For example, a
    // wall time of 23:30 that converts to 01:30 on the next day gives +120.
    const long offset = converted ? long(std::llround((start - wall).GetTotalMinutes())) : 0;
    int wallHour = wall.GetHour();
    int wallMinute = wall.GetMinute();
    const int nHour = CountOf(r.by_hour, ICAL_BY_HOUR_SIZE);
    if (nHour > 1)
        return refuse(QString());
    if (nHour == 1) {
        // A BYHOUR outside 0..23 gives -1 rather than a refusal. The same holds for BYMINUTE
        // below.
        if (r.by_hour[0] < 0 || r.by_hour[0] > 23)
            return -1;
        wallHour = r.by_hour[0];
    }
    const int nMinute = CountOf(r.by_minute, ICAL_BY_MINUTE_SIZE);
    if (nMinute > 1)
        return refuse(QString());
    if (nMinute == 1) {
        if (r.by_minute[0] < 0 || r.by_minute[0] > 59)
            return -1;
        wallMinute = r.by_minute[0];
    }
    const int nSecond = CountOf(r.by_second, ICAL_BY_SECOND_SIZE);
    // BYSECOND is accepted only when it matches the written start's second, since seconds are not
    // stored.
    if (nSecond > 1 || (nSecond == 1 && r.by_second[0] != wall.GetSecond()))
        return refuse(QString());
    const long localMinutes = wallHour * 60L + wallMinute + offset;
    // `shift` is the local start's day offset, rounded toward negative infinity. For example,
    // 23:30 with an offset of +120 gives 1530 minutes, so shift 1 and 01:30. Likewise, 00:30 with
    // an offset of -60 gives -30 minutes, so shift -1 and 23:30.
    const long shift = localMinutes >= 0 ? localMinutes / 1440 : -((1439 - localMinutes) / 1440);
    const int hour = int((localMinutes - shift * 1440) / 60);
    const int minute = int((localMinutes - shift * 1440) % 60);
    CDateTime base = wall.DatePart();
    if (shift != 0)
        AddDays(base, shift);
    const QString moved = QStringLiteral("it falls on another day in this time zone");

    const bool hasMonthDay = CountOf(r.by_month_day, ICAL_BY_MONTHDAY_SIZE) > 0;
    const int nMonth = CountOf(r.by_month, ICAL_BY_MONTH_SIZE);
    const bool hasSetPos = CountOf(r.by_set_pos, ICAL_BY_SETPOS_SIZE) > 0;
    const bool hasDay = CountOf(r.by_day, ICAL_BY_DAY_SIZE) > 0;
    int result = 1;
    switch (r.freq) {
    case ICAL_DAILY_RECURRENCE: {
        // DAILY accepts no month, month-day or BYSETPOS filters. Without BYDAY it stays a plain
        // daily series.
        if (hasMonthDay || nMonth || hasSetPos)
            return refuse(QString());
        if (!hasDay) {
            word |= Recur::Daily | Recur::ByDate;
            break;
        }
        // Every N days limited to some weekdays is a weekly pattern only when N is 1.
        std::uint32_t bits = 0;
        if (iv != 1 || PlainWeekdays(r, bits) != 1)
            return refuse(QString());
        // The weekdays move with the start's day, and the first date moves forward to the first
        // chosen weekday.
        word |= ShiftWeekdays(bits, shift);
        if (!AlignToWeekday(base, word))
            return -1;
        word |= Recur::Weekly | Recur::ByDate;
        break;
    }
    case ICAL_WEEKLY_RECURRENCE: {
        if (hasMonthDay || nMonth || hasSetPos)
            return refuse(QString());
        std::uint32_t bits = 0;
        if (PlainWeekdays(r, bits) != 1)
            return refuse(QString());
        // With no BYDAY, the start's local weekday is used. It is shifted back to the written
        // weekday here, so the shift below brings it back to the local weekday.
        if (bits == 0)
            bits = ShiftWeekdays(Recur::WeekdayBit(base.GetDayOfWeek()), -shift);
        // Our weeks run Monday to Sunday: skipped weeks must group the days as the rule's own
        // weeks (from its week start, on its own days) do.
        if (iv > 1 && !SameWeekGrouping(bits, r.week_start, shift))
            return refuse(shift != 0 ? moved : QStringLiteral("its weeks start on another day"));
        word |= ShiftWeekdays(bits, shift);
        if (!AlignToWeekday(base, word))
            return -1;
        word |= Recur::Weekly | Recur::ByDate;
        break;
    }
    case ICAL_MONTHLY_RECURRENCE:
    case ICAL_YEARLY_RECURRENCE: {
        icalrecurrencetype local = r;
        if (shift != 0) {
            // Only a day of the month that every month has, before and after the move.
            if (hasDay || hasSetPos)
                return refuse(moved);
            const auto kept = [shift](int day) {
                return day >= 1 && day <= 28 && day + shift >= 1 && day + shift <= 28;
            };
            if (hasMonthDay) {
                for (int i = 0; i < ICAL_BY_MONTHDAY_SIZE && r.by_month_day[i] != ICAL_RECURRENCE_ARRAY_MAX;
                     ++i) {
                    if (!kept(r.by_month_day[i]))
                        return refuse(moved);
                    local.by_month_day[i] = short(r.by_month_day[i] + shift);
                }
            } else if (!kept(wall.GetDay())) {
                return refuse(moved);
            }
        }
        if (r.freq == ICAL_MONTHLY_RECURRENCE) {
            // BYMONTH in a MONTHLY rule is refused.
            if (nMonth)
                return refuse(QString());
            result = MonthForm(local, iv, base, word, dayNumber);
            if (result != 1)
                return result == -2 ? refuse(QString()) : result;
            word |= Recur::Monthly;
            break;
        }
        if (nMonth > 1)
            return refuse(QString());
        if (nMonth == 1) {
            const int month = r.by_month[0];
            if (month < 1 || month > 12)
                return refuse(QString());
            // The first date moves into the named month, keeping its day clamped to that month's
            // length.
            if (month != base.GetMonth()) {
                base = DayInMonth(base.GetYear(), month, base.GetDay());
                if (!base.IsValid())
                    return -1;
            }
        }
        // For an nth weekday in a YEARLY rule, MonthForm's forward search must step whole years,
        // so it is given 12 times the interval in months.
        const bool nth = hasDay && !hasMonthDay;
        const int original = iv;
        if (nth)
            iv *= 12;
        result = MonthForm(local, iv, base, word, dayNumber);
        if (result != 1)
            return result == -2 ? refuse(QString()) : result;
        // An interval of 1 is stored as yearly. An interval of N is stored as monthly every 12*N
        // months, so INTERVAL=2 gives 24.
        if (original == 1) {
            word |= Recur::Yearly;
        } else {
            iv = 12 * original;
            word |= Recur::Monthly;
        }
        break;
    }
    default:
        return refuse(QString());
    }
    // The stored interval is 16-bit, so a larger one is refused.
    if (iv > 0xFFFF)
        return refuse(QString());
    interval = std::uint16_t(iv);

    const CDateTime patternStart = WithTime(base, hour, minute);
    if (!patternStart.IsValid())
        return -1;

    if (r.count > 0) {
        // Counted on our own pattern, so that the end keeps exactly COUNT of the dates we store.
        if (r.count > IcalLimits::kMaxCountSteps)
            return -1;
        // Each rule is limited, and so are a file's rules together.
        if (!ctx.SpendCountSteps(r.count))
            return refuse(
                QStringLiteral("it counts more occurrences (COUNT) than one file may have counted"));
        const CRecurrencePattern pattern(word, interval, dayNumber, patternStart);
        // Walks the pattern COUNT-1 steps from its first date. Each step must be strictly later
        // and still inside the series, and the end is the COUNT-th date's day. For example,
        // COUNT=3 daily from 1 March ends on 3 March.
        CDateTime date = pattern.DateOnOrAfter(patternStart);
        for (int i = 1; i < r.count && date.IsValid(); ++i) {
            const CDateTime next = pattern.NextDate(date);
            if (!next.IsValid() || !(next > date) || !pattern.IsBeforeSeriesEnd(next))
                return -1;
            date = next;
        }
        if (!date.IsValid())
            return -1;
        end = date.DatePart();
        word |= Recur::HasEndDate;
    } else if (!icaltime_is_null_time(r.until)) {
        CDateTime until;
        if (IcalTimeToDate(ctx, r.until, until) != 1)
            return -1;
        if (r.until.is_date) {
            // The last day as the start's zone counts it.
            end = until;
            // The UNTIL day is moved by the same day shift as the start.
            if (shift != 0)
                AddDays(end, shift);
        } else {
            // UTC is converted; a time without zone is taken in the start's zone.
            if (!icaltime_is_utc(r.until) && offset != 0)
                until = until + CDateSpan::FromMinutes(double(offset));
            end = until.DatePart();
            // UNTIL is inclusive: a last day whose occurrence starts after UNTIL does not count.
            if (until.GetHour() * 60 + until.GetMinute() < hour * 60 + minute)
                AddDays(end, -1);
        }
        word |= Recur::HasEndDate;
    }
    // The caller's `start` changes only on success, to the first stored occurrence with its local
    // time.
    start = patternStart;
    return 1;
}

bool RecurrenceToRule(const CIcalContext &ctx, const CRecurrencePattern &pattern, bool allDay,
                      icalrecurrencetype &r)
{
    // Returns false when the pattern has no matching iCalendar form. The pattern's interval is
    // written as it stands, and weeks are declared to start on Monday.
    icalrecurrencetype_clear(&r);
    const std::uint32_t word = pattern.GetWord();
    const std::uint32_t kind = word & Recur::KindMask;
    const CDateTime &start = pattern.GetStart();
    if (!start.IsValid() || pattern.GetInterval() == 0)
        return false;
    r.interval = short(pattern.GetInterval());
    r.week_start = ICAL_MONDAY_WEEKDAY;
    const auto monthDay = [&](int day, int at) {
        // This is the form MonthForm reads back. For example, day 30 is written as
        // "28,29,30;BYSETPOS=-1" and reads back as 30.
        if (day >= 29) {
            // Our by-date day falls on a shorter month's last day: the last of 28..day.
            int i = at;
            for (int d = 28; d <= day; ++d)
                r.by_month_day[i++] = short(d);
            r.by_month_day[i] = ICAL_RECURRENCE_ARRAY_MAX;
            r.by_set_pos[0] = -1;
            r.by_set_pos[1] = ICAL_RECURRENCE_ARRAY_MAX;
        } else {
            r.by_month_day[at] = short(day);
            r.by_month_day[at + 1] = ICAL_RECURRENCE_ARRAY_MAX;
        }
    };
    const auto nthWeekday = [&]() -> bool {
        int weekday = 0;
        for (int d = 1; d <= 7 && !weekday; ++d)
            if (word & Recur::WeekdayBit(d))
                weekday = d; // the first from Sunday, as the pattern's own steps take it
        int position = 0;
        switch (word & Recur::NthMask) {
        case Recur::First:
            position = 1;
            break;
        case Recur::Second:
            position = 2;
            break;
        case Recur::Third:
            position = 3;
            break;
        case Recur::Fourth:
            position = 4;
            break;
        case Recur::Last:
            position = -1;
            break;
        case 0:
            // A word with no nth bits is written as the first weekday.
            position = 1;
            break;
        default:
            return false;
        }
        if (!weekday)
            return false;
        r.by_day[0] = short(weekday);
        r.by_day[1] = ICAL_RECURRENCE_ARRAY_MAX;
        r.by_set_pos[0] = short(position);
        r.by_set_pos[1] = ICAL_RECURRENCE_ARRAY_MAX;
        return true;
    };
    switch (word & Recur::PeriodMask) {
    case Recur::Daily:
        // DAILY and WEEKLY are written only for by-date patterns, and WEEKLY also needs at least
        // one weekday.
        if (kind != Recur::ByDate)
            return false;
        r.freq = ICAL_DAILY_RECURRENCE;
        break;
    case Recur::Weekly: {
        if (kind != Recur::ByDate || (word & Recur::WeekdayMask) == 0)
            return false;
        r.freq = ICAL_WEEKLY_RECURRENCE;
        static constexpr int kOrder[7] = {2, 3, 4, 5, 6, 7, 1}; // Monday .. Saturday, Sunday
        int i = 0;
        for (int d : kOrder)
            if (word & Recur::WeekdayBit(d))
                r.by_day[i++] = short(d);
        r.by_day[i] = ICAL_RECURRENCE_ARRAY_MAX;
        break;
    }
    case Recur::Monthly:
        r.freq = ICAL_MONTHLY_RECURRENCE;
        if (kind == Recur::ByDate)
            monthDay(pattern.ByDateDay(), 0);
        else if (kind != Recur::NthWeekday || !nthWeekday())
            return false;
        break;
    case Recur::Yearly:
        r.freq = ICAL_YEARLY_RECURRENCE;
        // A yearly pattern always repeats every year. Patterns every N years were stored as
        // monthly every 12*N months, so they are written as MONTHLY.
        r.interval = 1;
        r.by_month[0] = short(start.GetMonth());
        r.by_month[1] = ICAL_RECURRENCE_ARRAY_MAX;
        if (kind == Recur::ByDate)
            monthDay(start.GetDay(), 0);
        else if (kind != Recur::NthWeekday || !nthWeekday())
            return false;
        break;
    default:
        return false;
    }
    if (pattern.HasEndDate()) {
        CRecurrencePattern open = pattern;
        open.SetWord(word & ~Recur::HasEndDate);
        // The last occurrence on or before the end's day is found on a copy without the end flag.
        // When there is none, the start is used.
        const CDateTime dayAfterEnd = pattern.GetEnd().DatePart() + CDateSpan(1.0);
        CDateTime last;
        if (!open.LastDateBefore(dayAfterEnd, last))
            last = start;
        if (allDay) {
            // An all-day series ends on a DATE. Other series end on the last occurrence's UTC
            // time.
            r.until = DateToIcalDate(last);
        } else {
            // To the second: in a year of local mean time the zone's offset has seconds, and an
            // UNTIL cut to the minute would end the series before its last occurrence.
            CDateTime utc;
            CDateTime::Parts p;
            if (!last.IsValid() || !ctx.LocalToUtc(last, utc) || !utc.GetParts(p))
                return false;
            r.until = icaltime_null_time();
            r.until.year = p.year;
            r.until.month = p.month;
            r.until.day = p.day;
            r.until.hour = p.hour;
            r.until.minute = p.minute;
            r.until.second = p.second;
            r.until.zone = icaltimezone_get_utc_timezone();
        }
    }
    return true;
}

// Lines end in CRLF as the standard asks, like the components libical writes between them.
QByteArray BuildCalendarHeader()
{
    // The PRODID is closed with a name made from const strings 1 and 2, joined by a space.
    // Components are written after this header, and BuildCalendarFooter closes the calendar.
    QByteArray text = "BEGIN:VCALENDAR\r\nPRODID:-//Zemblar Software//";
    text += GetConstString(1).toUtf8() + ' ' + GetConstString(2).toUtf8() + "//EN\r\n";
    text += "VERSION:2.0\r\nMETHOD:PUBLISH\r\n";
    return text;
}

QByteArray BuildCalendarFooter()
{
    // This closes the VCALENDAR opened by BuildCalendarHeader and must be written last.
    return "END:VCALENDAR\r\n";
}
