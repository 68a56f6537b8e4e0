// The local time zone as a VTIMEZONE: every change of offset over the years the exported items
// use, each run of years that keeps one yearly rule written as that rule, so that any reader
// gets the zone's own offset on every day.
#pragma once

#include <QByteArray>
#include <QTimeZone>
#include <set>

// The last year of a series without end.
inline constexpr int kZoneForever = 9999;

// Whether times of the zone carry its TZID: it has a name and is off UTC at some time from
// firstYear through lastYear. A zone that never leaves UTC has its times written in UTC instead.
bool ZoneLeavesUtc(const QTimeZone &zone, int firstYear, int lastYear);

// The VTIMEZONE text of `zone` (its TZID, the IANA name, also given back in `tzid`) for times from
// the start of firstYear through lastYear (kZoneForever when a series has no end). `farYears` are
// years of times past what a reader may work out from the rules (libical stops at a fixed year):
// their changes are listed as dates besides. Empty for a zone without a name.
QByteArray LocalTimeZoneText(const QTimeZone &zone, int firstYear, int lastYear,
                             const std::set<int> &farYears, QByteArray &tzid);
