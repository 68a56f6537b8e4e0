// Whether a VTIMEZONE of a file can be trusted with its times. libical works out every change
// of offset an observance gives, from the observance's start up to the years it converts in,
// before it converts the first time with the zone, and it reads a zone without any usable
// observance as UTC: such zones are set aside, and their TZIDs read as for a zone the file
// does not describe.
#pragma once

#include <QByteArray>
#include <QString>
#include <libical/ical.h>
#include <vector>

enum class IcalZoneVerdict
{
    Usable,
    NoObservance,    // no STANDARD or DAYLIGHT with DTSTART, TZOFFSETFROM and TZOFFSETTO
    Incomplete,      // some of its observances are usable, others not (half a year goes wrong)
    MoreThanYearly,  // an observance repeats more often than once a year
    TooManyChanges,  // more observances or changes of offset than the import allows
    PastFileZones,   // usable, but past the number of zones one file may describe
    PastFileChanges, // usable, but the file's zones together change more often than may be worked out
};

// What libical does with a zone: the first time it converts with it, and again each time a
// time of a later year than it covers comes, it works out every change of offset of every
// observance from the observance's start, up to five years past the later of that year and
// this one, and never past its last year (after which it works them out afresh for every
// time, and keeps the offset of its last year).
namespace IcalZoneWork {
inline constexpr int kExtraYears = 5;
inline constexpr int kLastYear = 2582;
// The zones of a file are worked out up to this year first, then in spans of a century, so
// that a file's times make libical work a zone out a few times at most.
inline constexpr int kFirstSpanEnd = 2040;
inline constexpr int kSpanYears = 100;
// The calendar repeats its days of the week every 400 years: a later time is converted as the
// same time so many cycles earlier, within what libical works out.
inline constexpr int kCycleYears = 400;
} // namespace IcalZoneWork

// The changes of offset a usable zone's observances give, year by year: what working it out
// up to a year costs.
struct IcalZoneRules
{
    struct Rule
    {
        int firstYear = 0;
        int lastYear = 0;    // its UNTIL, or past any year
        int perYear = 0;     // changes a year at most
        long long count = 0; // its COUNT, 0 for none
    };
    long long fixed = 0; // each observance's start and its extra dates (RDATE)
    std::vector<Rule> rules;
};

// The changes the rules give from their starts up to `lastYear`, each year counted whole.
long long IcalZoneChangesUpTo(const IcalZoneRules &rules, int lastYear);

// `rules`, when given, gets the changes of a usable zone year by year (what its use costs). A
// zone has too many changes when it gives more than the import allows up to the first span.
IcalZoneVerdict CheckIcalTimeZone(icalcomponent *vtimezone, IcalZoneRules *rules = nullptr);

// The TZID of a VTIMEZONE, empty when it has none.
QByteArray IcalZoneId(icalcomponent *vtimezone);

// What a person is told about the times of a TZID the file describes by no usable VTIMEZONE:
// the verdict on the zone set aside (Usable: the file has none of that name), and whether the
// system knew a zone of that name and the times were read in it, else they were read as local
// time. Empty when there is nothing to tell (a broken zone the system knows by its name).
QString ZoneFallbackNote(const QByteArray &tzid, IcalZoneVerdict verdict, bool resolvedBySystem);
