// CIcalContext: what one import or export run shares: the settings read at its start and the
// system's time zone, through which every UTC and local time of the run is converted.
#pragma once

#include "core/dates/DateTime.h"
#include "exchange/ical/IcalLimits.h"
#include "exchange/ical/IcalZoneCheck.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTimeZone>
#include <limits>
#include <utility>

// "ImpExp" settings of the iCalendar exchange.
struct IcalSettings
{
    // "IC01": a zero reminder lead is written as a one-minute trigger and read back as zero.
    bool oneMinuteTriggerIsZero = false;
    // "ICRU": kept for the settings page; UNTIL is always written in the form every reader
    // takes inclusively (the last occurrence's start in UTC, or a date for all-day series).
    int untilForm = 1;
};

void LoadIcalSettings(IcalSettings &settings);

class CIcalContext
{
  public:
    // The system zone at the time of the call (the zone the core converts with).
    CIcalContext();
    explicit CIcalContext(const QTimeZone &local);

    IcalSettings settings;

    const QTimeZone &LocalZone() const { return m_local; }
    bool UtcToLocal(const CDateTime &utc, CDateTime &local) const;
    bool LocalToUtc(const CDateTime &local, CDateTime &utc) const;
    // A wall time in another zone as local time.
    bool ZoneToLocal(const QTimeZone &zone, const CDateTime &wall, CDateTime &local) const;

    // The system's zone named by a TZID: an IANA name, a Windows zone name, or the IANA name
    // at the end of a path-like TZID ("/example.org/20240101_1/Europe/Berlin"). Null when the
    // system knows no such zone.
    const QTimeZone *FindSystemZone(const QByteArray &tzid);

    // The VTIMEZONEs of the calendar being read that were set aside, by TZID, and why: their
    // times are read as for a TZID the file does not describe. Usable for a TZID not set aside.
    void SetAsideZone(const QByteArray &tzid, IcalZoneVerdict why) { m_setAside.insert(tzid, why); }
    void ClearSetAsideZones() { m_setAside.clear(); }
    IcalZoneVerdict SetAsideVerdict(const QByteArray &tzid) const
    {
        return m_setAside.value(tzid, IcalZoneVerdict::Usable);
    }

    // The file's VTIMEZONEs kept for the calendar being read, by TZID; a file's zones are read
    // once and shared by every calendar that repeats them.
    void SetCalendarZones(QHash<QByteArray, icaltimezone *> zones) { m_calendarZones = std::move(zones); }
    icaltimezone *CalendarZone(const QByteArray &tzid) const { return m_calendarZones.value(tzid); }

    // The time one file may spend on its zones: libical works out a zone's changes the first
    // time it converts with it. A zone not used yet once the time is spent is set aside.
    bool MayConvertWith(icaltimezone *zone) const
    {
        return m_zoneNanoseconds < m_zoneBudgetNanoseconds || m_usedZones.contains(zone);
    }
    void ConvertedWith(icaltimezone *zone, qint64 nanoseconds)
    {
        m_usedZones.insert(zone);
        m_zoneNanoseconds += nanoseconds;
    }
    void SpendZoneTime(qint64 nanoseconds) { m_zoneNanoseconds += nanoseconds; }
    bool ZoneTimeLeft() const { return m_zoneNanoseconds < m_zoneBudgetNanoseconds; }
    void SetZoneTimeBudget(qint64 nanoseconds) { m_zoneBudgetNanoseconds = nanoseconds; }

    // Occurrences that COUNTs may yet be stepped through in this run: false (and nothing
    // spent) when `steps` are more than are left.
    bool SpendCountSteps(long long steps) const
    {
        if (steps > m_countStepsLeft)
            return false;
        m_countStepsLeft -= steps;
        return true;
    }

    // What the conversions read otherwise than the file wrote it, for the item being read, each
    // text once; TakeNotes hands them over and starts afresh.
    void Note(const QString &text)
    {
        if (!text.isEmpty() && !m_notes.contains(text))
            m_notes << text;
    }
    QStringList TakeNotes() { return std::exchange(m_notes, QStringList()); }

  private:
    QTimeZone m_local;
    QHash<QByteArray, QTimeZone> m_zones; // invalid zones cache misses too
    QHash<QByteArray, IcalZoneVerdict> m_setAside;
    QHash<QByteArray, icaltimezone *> m_calendarZones;
    QSet<icaltimezone *> m_usedZones;
    qint64 m_zoneNanoseconds = 0;
    qint64 m_zoneBudgetNanoseconds = std::numeric_limits<qint64>::max();
    QStringList m_notes;
    // The last conversion to UTC: an export writes the same stamps (created, modified) for
    // item after item, and each conversion asks the zone afresh.
    mutable long long m_countStepsLeft = IcalLimits::kMaxCountStepsPerFile;
    mutable CDateTime m_lastLocal;
    mutable CDateTime m_lastUtc;
};
