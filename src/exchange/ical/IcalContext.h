// CIcalContext: what one import or export run shares: the settings read at its start and the
// system's time zone, through which every UTC and local time of the run is converted.
#pragma once

#include "core/dates/DateTime.h"
#include "exchange/ical/IcalZoneCheck.h"

#include <QByteArray>
#include <QHash>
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
    QStringList m_notes;
    // The last conversion to UTC: an export writes the same stamps (created, modified) for
    // item after item, and each conversion asks the zone afresh.
    mutable CDateTime m_lastLocal;
    mutable CDateTime m_lastUtc;
};
