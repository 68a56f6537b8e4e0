// The local time zone as a VTIMEZONE: one STANDARD and one DAYLIGHT observance per period in
// which the zone kept the same yearly rule, over the years the exported items use.
#pragma once

#include <QByteArray>
#include <QTimeZone>
#include <libical/ical.h>

// Fills `vtimezone` (an empty VTIMEZONE) with the zone's TZID (its IANA name) and observances
// covering firstYear..lastYear; the last rule period stays open-ended. 1 when described; 0 for
// a zone without a name, or one that never leaves UTC (its times are written in UTC instead).
int AddLocalTimeZone(const QTimeZone &zone, icalcomponent *vtimezone, QByteArray &tzid, int firstYear,
                     int lastYear);
