// Whether a VTIMEZONE of a file can be trusted with its times. libical works out every change
// of offset an observance gives, from the observance's start up to the years it converts in,
// before it converts the first time with the zone, and it reads a zone without any usable
// observance as UTC: such zones are set aside, and their TZIDs read as for a zone the file
// does not describe.
#pragma once

#include <QByteArray>
#include <QString>
#include <libical/ical.h>

enum class IcalZoneVerdict
{
    Usable,
    NoObservance,   // no STANDARD or DAYLIGHT with DTSTART, TZOFFSETFROM and TZOFFSETTO
    Incomplete,     // some of its observances are usable, others not (half a year goes wrong)
    MoreThanYearly, // an observance repeats more often than once a year
    TooManyChanges, // more observances or changes of offset than the import allows
    PastFileLimit,  // usable, but past the zones and changes one file may have worked out
};

// `changes`, when given, gets the changes of offset the zone gives up to the years libical works
// them out to (what its use costs), for a usable zone.
IcalZoneVerdict CheckIcalTimeZone(icalcomponent *vtimezone, long long *changes = nullptr);

// The TZID of a VTIMEZONE, empty when it has none.
QByteArray IcalZoneId(icalcomponent *vtimezone);

// What a person is told about the times of a TZID the file describes by no usable VTIMEZONE:
// the verdict on the zone set aside (Usable: the file has none of that name), and whether the
// system knew a zone of that name and the times were read in it, else they were read as local
// time. Empty when there is nothing to tell (a broken zone the system knows by its name).
QString ZoneFallbackNote(const QByteArray &tzid, IcalZoneVerdict verdict, bool resolvedBySystem);
