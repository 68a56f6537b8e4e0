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

    // The zones of the file kept for the whole run, with their changes year by year: libical
    // works each out as UseZone says, once per span of years.
    void KeepFileZone(icaltimezone *zone, IcalZoneRules rules)
    {
        m_zoneWork.insert(zone, ZoneWork{std::move(rules), 0});
    }
    // Whether `zone` may convert a local time of `year`: libical works the zone out first as far
    // as the year needs, the changes that costs counted against the file's limit, so that one
    // file gives the same result on every run and every machine. `cyclesBack` gets the whole
    // 400-year cycles to take off the year before converting (and to add back after): past
    // its last year libical would work the zone out afresh for every time, and wrongly. Not
    // Usable: the time is read as for a zone the file does not describe, for that reason.
    IcalZoneVerdict UseZone(icaltimezone *zone, const QByteArray &tzid, int year, int &cyclesBack);
    // Zones set aside while converting: their changes together were past the file's limit.
    int ZonesPastChanges() const { return int(m_pastChanges.size()); }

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
    struct ZoneWork
    {
        IcalZoneRules rules;
        int workedOutTo = 0; // the last year libical has worked the zone out to; 0 for none yet
    };
    QHash<icaltimezone *, ZoneWork> m_zoneWork;
    long long m_zoneChanges = 0; // changes of offset libical was let work out in this run
    QSet<QByteArray> m_pastChanges;
    QStringList m_notes;
    // The last conversion to UTC: an export writes the same stamps (created, modified) for
    // item after item, and each conversion asks the zone afresh.
    mutable long long m_countStepsLeft = IcalLimits::kMaxCountStepsPerFile;
    mutable CDateTime m_lastLocal;
    mutable CDateTime m_lastUtc;
};
