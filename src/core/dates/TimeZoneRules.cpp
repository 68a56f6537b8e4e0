// Local time and UTC through a zone record's daylight rule, file-time arithmetic, and zone
// records made from Qt's zone data for the current zone.
#include "core/dates/TimeZoneRules.h"

#include "core/system/ResultCode.h"

#include <QDateTime>
#include <QTimeZone>
#include <array>

namespace {
// File times count 100-nanosecond ticks, so one day is 86,400 × 10,000,000 = 864,000,000,000
// ticks.
constexpr std::int64_t kTicksPerSecond = 10000000;
constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond; // 600,000,000
constexpr std::int64_t kTicksPerDay = 86400 * kTicksPerSecond;
// The largest count a signed 64-bit value holds; FileTimeToSystemTime refuses anything above it,
// so its later signed casts stay non-negative.
constexpr std::uint64_t kMaxFileTime = 0x7FFFFFFFFFFFFFFFull;

// Lets callers write "return Fail(error, code)": the code is stored only when an error pointer was
// given, and the result is always false.
bool Fail(std::uint32_t *error, std::uint32_t code)
{
    if (error)
        *error = code;
    return false;
}

// Gregorian rule: 1900 is not a leap year, 2000 is.
bool IsLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must be 1..12; in SystemTimeToFileTime the month test comes earlier in the same ||
// chain, so it runs before this lookup.
int DaysInMonth(int y, int m)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return (m == 2 && IsLeap(y)) ? 29 : kDays[m - 1];
}

// Days from 1601-01-01 to a civil date (proleptic Gregorian).
std::int64_t DaysFrom1601(int y, int m, int d)
{
    // Counts years from March so that the leap day ends the year: January and February become
    // months 10 and 11 of the year before. Example 1601-01-01: y = 1600, doy = 1532 / 5 = 306, era
    // = 4, doe = 306, 4 × 146097 + 306 − 584694 = 0.
    y -= m <= 2;
    const std::int64_t era = y / 400; // y >= 1600 here, so no negative eras
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 584694; // 584694: days from 0000-03-01 to 1601-01-01
}

// Inverse of DaysFrom1601, with the same March-based year. Example days = 0: z = 584694, era = 4,
// doe = 306, yoe = 0, doy = 306, mp = 1532 / 153 = 10, giving d = 1, m = 1 and y = 1600 + 1 =
// 1601.
void CivilFrom1601(std::int64_t days, int &y, int &m, int &d)
{
    const std::int64_t z = days + 584694;
    const std::int64_t era = z / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

// The time shifted by a number of minutes, or false when it leaves the file-time range.
bool ShiftMinutes(const SYSTEMTIME &in, std::int64_t minutes, SYSTEMTIME &out)
{
    // Minutes are subtracted because a bias follows UTC = local + bias: a bias of −60 moves the
    // time 60 minutes later. A result before 1601 fails, and out is then left as it was.
    FILETIME ft = 0;
    if (!SystemTimeToFileTime(in, ft))
        return false;
    const std::int64_t shifted = std::int64_t(ft) - minutes * kTicksPerMinute;
    if (shifted < 0)
        return false;
    return FileTimeToSystemTime(FILETIME(shifted), out);
}

// Qt counts Monday 1 .. Sunday 7; the % 7 turns Sunday into 0 while keeping Monday 1, the
// SYSTEMTIME order.
SYSTEMTIME FromQDateTime(const QDateTime &dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    SYSTEMTIME st;
    st.wYear = std::uint16_t(d.year());
    st.wMonth = std::uint16_t(d.month());
    st.wDay = std::uint16_t(d.day());
    st.wDayOfWeek = std::uint16_t(d.dayOfWeek() % 7);
    st.wHour = std::uint16_t(t.hour());
    st.wMinute = std::uint16_t(t.minute());
    st.wSecond = std::uint16_t(t.second());
    st.wMilliseconds = std::uint16_t(t.msec());
    return st;
}

// The parts are not checked here; parts Qt cannot represent give an invalid QDateTime, which
// ConvertInZone tests.
QDateTime ToQDateTime(const SYSTEMTIME &st, const QTimeZone &zone)
{
    return QDateTime(QDate(st.wYear, st.wMonth, st.wDay),
                     QTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds), zone);
}

// A transition instant as a yearly rule in the local time in force before it.
bool MakeRule(const QDateTime &atUtc, int offsetBeforeSeconds, int year, SYSTEMTIME &rule)
{
    // The rule is read in the local time before the transition. wDay 5 means the last such
    // weekday: in a 31-day month day 25 gives 5 (32 > 31), while day 24 gives (24 − 1) / 7 + 1 =
    // 4. The rule fails if that local date falls in another year.
    const QDateTime local = atUtc.addSecs(offsetBeforeSeconds);
    const QDate d = local.date();
    if (d.year() != year)
        return false;
    rule = SYSTEMTIME();
    rule.wMonth = std::uint16_t(d.month());
    rule.wDayOfWeek = std::uint16_t(d.dayOfWeek() % 7);
    rule.wDay = std::uint16_t(d.day() + 7 > d.daysInMonth() ? 5 : (d.day() - 1) / 7 + 1);
    rule.wHour = std::uint16_t(local.time().hour());
    rule.wMinute = std::uint16_t(local.time().minute());
    rule.wSecond = std::uint16_t(local.time().second());
    return true;
}

// At most 31 UTF-16 units are copied, followed by a terminator, so the name always ends in 0 and
// longer names are cut.
void CopyName(char16_t (&dst)[32], const QString &name)
{
    const int n = int(std::min<qsizetype>(name.size(), 31));
    for (int i = 0; i < n; ++i)
        dst[i] = name.at(i).unicode();
    dst[n] = 0;
}

// Converts one time through the zone. It uses a record for the input's year when one can be built,
// and otherwise falls back to Qt's own conversion. On any failure out is left unchanged and the
// error is InvalidParameter.
bool ConvertInZone(const QTimeZone &zone, const SYSTEMTIME &in, SYSTEMTIME &out, bool toLocal,
                   std::uint32_t *error)
{
    FILETIME check = 0;
    if (!SystemTimeToFileTime(in, check))
        return Fail(error, SystemError::InvalidParameter);
    if (!zone.isValid())
        return Fail(error, SystemError::InvalidParameter);
    // Reading a zone's transitions is slow; views convert many times in the same zone and year,
    // imports and exports over many years: one record kept per year (modulo the table's size).
    struct CachedRecord
    {
        QByteArray zoneId;
        int year = 0;
        bool fits = false;
        TIME_ZONE_INFORMATION tzi;
    };
    // Each thread keeps its own table, so no locking is needed. Years 64 apart share a slot and
    // replace each other, and an empty zone id marks a slot that was never filled.
    thread_local std::array<CachedRecord, 64> records;
    CachedRecord &cache = records[in.wYear % records.size()];
    if (cache.zoneId.isEmpty() || cache.year != in.wYear || cache.zoneId != zone.id()) {
        cache.zoneId = zone.id();
        cache.year = in.wYear;
        // fits is stored even when false, so a year the record cannot describe goes straight to
        // Qt's conversion on later calls.
        cache.fits = TimeZoneInformationFromZone(zone, in.wYear, cache.tzi);
    }
    if (cache.fits) {
        const TIME_ZONE_INFORMATION tzi = cache.tzi;
        return toLocal ? UtcToLocalSystemTime(&tzi, in, out, error)
                       : LocalToUtcSystemTime(&tzi, in, out, error);
    }
    // Offsets that no single record describes: take the zone's own.
    const QDateTime converted = toLocal ? ToQDateTime(in, QTimeZone::utc()).toTimeZone(zone)
                                        : ToQDateTime(in, zone).toTimeZone(QTimeZone::utc());
    if (!converted.isValid())
        return Fail(error, SystemError::InvalidParameter);
    // The Qt result is checked against the file-time range before out is written, the same limits
    // the record path applies.
    SYSTEMTIME result = FromQDateTime(converted);
    FILETIME ft = 0;
    if (!SystemTimeToFileTime(result, ft))
        return Fail(error, SystemError::InvalidParameter);
    out = result;
    return true;
}
} // namespace

// wDayOfWeek is ignored. Example: 1601-01-02 12:00 gives 1 × 864,000,000,000 + 43,200 × 10,000,000
// = 1,296,000,000,000 ticks.
bool SystemTimeToFileTime(const SYSTEMTIME &st, FILETIME &ft)
{
    if (st.wYear < 1601 || st.wYear > 30827 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
        st.wDay > DaysInMonth(st.wYear, st.wMonth) || st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59 ||
        st.wMilliseconds > 999)
        return false;
    const std::int64_t days = DaysFrom1601(st.wYear, st.wMonth, st.wDay);
    ft = FILETIME(days * kTicksPerDay +
                  (std::int64_t(st.wHour) * 3600 + st.wMinute * 60 + st.wSecond) * kTicksPerSecond +
                  std::int64_t(st.wMilliseconds) * 10000);
    return true;
}

bool FileTimeToSystemTime(FILETIME ft, SYSTEMTIME &st)
{
    if (ft > kMaxFileTime)
        return false;
    const auto days = std::int64_t(ft / std::uint64_t(kTicksPerDay));
    const auto rest = std::int64_t(ft % std::uint64_t(kTicksPerDay));
    int y = 0, m = 0, d = 0;
    CivilFrom1601(days, y, m, d);
    st.wYear = std::uint16_t(y);
    st.wMonth = std::uint16_t(m);
    st.wDay = std::uint16_t(d);
    // Sunday is 0 in this scheme, so day 0 maps to 1.
    st.wDayOfWeek = std::uint16_t((days + 1) % 7); // 1601-01-01 was a Monday
    const std::int64_t secs = rest / kTicksPerSecond;
    st.wHour = std::uint16_t(secs / 3600);
    st.wMinute = std::uint16_t((secs / 60) % 60);
    st.wSecond = std::uint16_t(secs % 60);
    st.wMilliseconds = std::uint16_t((rest % kTicksPerSecond) / 10000);
    return true;
}

// Gives −1, 0 or 1 for the time before, at or after the rule, within the time's own year and
// month. With wDayOfWeek above 6, wDay is taken as a plain day of the month.
bool CompareWithTransition(const SYSTEMTIME &time, const SYSTEMTIME &rule, int &result)
{
    if (time.wMonth != rule.wMonth) {
        result = time.wMonth < rule.wMonth ? -1 : 1;
        return true;
    }
    int day = rule.wDay;
    if (rule.wDayOfWeek <= 6) {
        SYSTEMTIME first;
        first.wYear = time.wYear;
        first.wMonth = time.wMonth;
        first.wDay = 1;
        FILETIME ft = 0;
        if (!SystemTimeToFileTime(first, ft) || !FileTimeToSystemTime(ft, first))
            return false;
        if (rule.wDay >= 1 && rule.wDay <= 4) {
            // Example: a second Sunday (wDay 2, wDayOfWeek 0) in a month starting on Friday (5): 1
            // + (0 − 5 + 7) % 7 + 7 = 10.
            day = 1 + (rule.wDayOfWeek - first.wDayOfWeek + 7) % 7 + (rule.wDay - 1) * 7;
        } else if (rule.wDay == 5) {
            const int last = DaysInMonth(time.wYear, time.wMonth);
            const int lastDow = (first.wDayOfWeek + last - 1) % 7;
            // Example: a 31-day month starting on Friday: lastDow = (5 + 30) % 7 = 0, so the last
            // Sunday is 31 − 0 = 31.
            day = last - (lastDow - rule.wDayOfWeek + 7) % 7;
        } else {
            return false;
        }
    }
    const std::int64_t t =
        std::int64_t(time.wDay) * 86400 + time.wHour * 3600 + time.wMinute * 60 + time.wSecond;
    // The rule's seconds are not counted, so the transition falls on a whole minute.
    const std::int64_t r = std::int64_t(day) * 86400 + rule.wHour * 3600 + rule.wMinute * 60;
    result = t < r ? -1 : (t > r ? 1 : 0);
    return true;
}

// Gives the bias in minutes (UTC = local + bias). Without a daylight rule the standard bias
// applies, and StandardBias counts only when a standard rule exists.
bool GetTimeZoneBias(const TIME_ZONE_INFORMATION &tz, const SYSTEMTIME &time, bool timeIsLocal,
                     std::int32_t &bias, std::uint32_t *error)
{
    const std::int32_t standardBias = tz.Bias + (tz.StandardDate.wMonth != 0 ? tz.StandardBias : 0);
    if (tz.DaylightDate.wMonth == 0) {
        bias = standardBias;
        return true;
    }
    if (tz.StandardDate.wMonth == 0 || tz.StandardDate.wDay < 1 || tz.StandardDate.wDay > 5 ||
        tz.DaylightDate.wDay < 1 || tz.DaylightDate.wDay > 5)
        return Fail(error, SystemError::InvalidParameter);

    // Each transition is given in the local time in force before it: daylight time for the
    // return to standard time, standard time for the start of daylight saving.
    SYSTEMTIME againstStandard = time;
    SYSTEMTIME againstDaylight = time;
    FILETIME check = 0;
    if (!SystemTimeToFileTime(time, check))
        return Fail(error, SystemError::InvalidParameter);
    // A UTC time is first moved into the local time each rule is written in. The shifted time is
    // kept only if it stays in the same year, because the rules are compared within one year.
    if (!timeIsLocal) {
        SYSTEMTIME shifted;
        if (ShiftMinutes(time, std::int64_t(tz.Bias) + tz.DaylightBias, shifted) &&
            shifted.wYear == time.wYear)
            againstStandard = shifted;
        if (ShiftMinutes(time, std::int64_t(tz.Bias) + tz.StandardBias, shifted) &&
            shifted.wYear == time.wYear)
            againstDaylight = shifted;
    }
    int toStandard = 0, toDaylight = 0;
    if (!CompareWithTransition(againstStandard, tz.StandardDate, toStandard) ||
        !CompareWithTransition(againstDaylight, tz.DaylightDate, toDaylight))
        return Fail(error, SystemError::InvalidParameter);

    const bool beforeStandard = toStandard < 0;
    // The daylight transition counts as already in daylight time, and the standard one as already
    // out of it.
    const bool fromDaylight = toDaylight >= 0;
    // A daylight period that runs over the new year (southern zones) is the union of both ends.
    const bool daylight = tz.DaylightDate.wMonth >= tz.StandardDate.wMonth ? (beforeStandard || fromDaylight)
                                                                           : (beforeStandard && fromDaylight);
    // Example: Bias −60 and DaylightBias −60 give −120, so local time is UTC plus two hours.
    bias = daylight ? tz.Bias + tz.DaylightBias : standardBias;
    return true;
}

bool UtcToLocalSystemTime(const TIME_ZONE_INFORMATION *tz, const SYSTEMTIME &utc, SYSTEMTIME &local,
                          std::uint32_t *error)
{
    // With no record, the system zone is converted through ConvertInZone and its per-year cache.
    if (!tz)
        return UtcToLocalInZone(QTimeZone::systemTimeZone(), utc, local, error);
    std::int32_t bias = 0;
    if (!GetTimeZoneBias(*tz, utc, false, bias, error))
        return false;
    SYSTEMTIME result;
    if (!ShiftMinutes(utc, bias, result))
        return Fail(error, SystemError::InvalidParameter);
    local = result;
    return true;
}

bool LocalToUtcSystemTime(const TIME_ZONE_INFORMATION *tz, const SYSTEMTIME &local, SYSTEMTIME &utc,
                          std::uint32_t *error)
{
    if (!tz)
        return LocalToUtcInZone(QTimeZone::systemTimeZone(), local, utc, error);
    std::int32_t bias = 0;
    // The local time itself is compared with the rules, so an hour that is repeated or skipped is
    // decided by where it falls against each rule's local time.
    if (!GetTimeZoneBias(*tz, local, true, bias, error))
        return false;
    SYSTEMTIME result;
    if (!ShiftMinutes(local, -std::int64_t(bias), result))
        return Fail(error, SystemError::InvalidParameter);
    utc = result;
    return true;
}

bool TimeZoneInformationFromZone(const QTimeZone &zone, int year, TIME_ZONE_INFORMATION &tzi)
{
    // The upper limit keeps year + 1, used for the end of the span, within the file-time years.
    if (!zone.isValid() || year < 1601 || year > 30826)
        return false;
    const QDateTime from(QDate(year, 1, 1), QTime(0, 0), QTimeZone::utc());
    // The year is taken from 00:00 UTC on 1 January to the last millisecond before the next year.
    const QDateTime to = QDateTime(QDate(year + 1, 1, 1), QTime(0, 0), QTimeZone::utc()).addMSecs(-1);
    const QTimeZone::OffsetData atStart = zone.offsetData(from);
    const QTimeZone::OffsetDataList changes = zone.transitions(from, to);

    TIME_ZONE_INFORMATION r;
    if (changes.isEmpty()) {
        if (atStart.offsetFromUtc % 60 != 0)
            return false;
        // Qt gives seconds east of UTC and a bias is minutes west: an offset of +3600 gives Bias
        // −60. Only whole-minute offsets can be stored.
        r.Bias = -atStart.offsetFromUtc / 60;
        CopyName(r.StandardName, atStart.abbreviation);
        tzi = r;
        return true;
    }
    // Only a year with exactly one start and one end of daylight time fits a single record.
    if (changes.size() != 2)
        return false;
    const bool firstIsDaylight = changes[0].daylightTimeOffset != 0;
    const QTimeZone::OffsetData &toDaylight = firstIsDaylight ? changes[0] : changes[1];
    const QTimeZone::OffsetData &toStandard = firstIsDaylight ? changes[1] : changes[0];
    if (toDaylight.daylightTimeOffset == 0 || toStandard.daylightTimeOffset != 0)
        return false;
    const int standardOffset = toStandard.offsetFromUtc;
    const int daylightOffset = toDaylight.offsetFromUtc;
    // The year must start in the period the two transitions imply, else the offsets changed otherwise.
    if (atStart.offsetFromUtc != (firstIsDaylight ? standardOffset : daylightOffset))
        return false;
    if (standardOffset % 60 != 0 || daylightOffset % 60 != 0 || standardOffset == daylightOffset)
        return false;
    r.Bias = -standardOffset / 60;
    r.StandardBias = 0;
    // Example: standard +3600 and daylight +7200 give Bias −60 and DaylightBias −60.
    r.DaylightBias = -(daylightOffset - standardOffset) / 60;
    if (!MakeRule(toDaylight.atUtc, standardOffset, year, r.DaylightDate) ||
        !MakeRule(toStandard.atUtc, daylightOffset, year, r.StandardDate))
        return false;
    // Both transitions in one month cannot tell a northern period from a southern one.
    if (r.DaylightDate.wMonth == r.StandardDate.wMonth)
        return false;
    CopyName(r.StandardName, toStandard.abbreviation);
    CopyName(r.DaylightName, toDaylight.abbreviation);
    tzi = r;
    return true;
}

// Both wrappers only choose the direction of ConvertInZone.
bool UtcToLocalInZone(const QTimeZone &zone, const SYSTEMTIME &utc, SYSTEMTIME &local, std::uint32_t *error)
{
    return ConvertInZone(zone, utc, local, true, error);
}

bool LocalToUtcInZone(const QTimeZone &zone, const SYSTEMTIME &local, SYSTEMTIME &utc, std::uint32_t *error)
{
    return ConvertInZone(zone, local, utc, false, error);
}
