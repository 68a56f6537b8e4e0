// The limits that keep a hostile or broken iCalendar file from taking the import down: each
// one reached makes the import report the file as not properly formatted, or (the time-zone
// limits) set the zone aside so that its times are read as for a zone the file does not describe.
#pragma once

#include <cstdint>

namespace IcalLimits {
// Bytes of a whole file; a larger one is refused before it is read.
inline constexpr std::int64_t kMaxFileSize = 256LL * 1024 * 1024;
// Bytes of one content line once its folded continuation lines are joined.
inline constexpr int kMaxLineLength = 1024 * 1024;
// Property lines of one component, its own sub-components (alarms) included.
inline constexpr int kMaxPropertiesPerComponent = 10000;
// BEGIN lines of a whole file.
inline constexpr int kMaxComponentsPerFile = 2000000;
// Nesting of BEGIN lines (a calendar holds events that hold alarms: three levels are normal).
inline constexpr int kMaxNestingDepth = 8;
// Occurrences stepped through to turn an RRULE's COUNT into an end date, for one rule and for
// all the rules of a file together (a rule past the file's steps is refused and told).
inline constexpr int kMaxCountSteps = 100000;
inline constexpr long long kMaxCountStepsPerFile = 5000000;
// Observances (STANDARD and DAYLIGHT) of one VTIMEZONE, and the changes of offset libical works
// out from them (their RDATEs, and their yearly rules stepped from their DTSTART to the years it
// covers): libical expands every observance of a zone before it converts the first time with it.
inline constexpr int kMaxZoneObservances = 1000;
inline constexpr int kMaxZoneChanges = 50000;
// Changes a yearly observance rule may give in one year before it counts as more frequent than
// yearly (a day of a week in a week of days, as "BYMONTHDAY=8,...,14;BYDAY=SU" writes it).
inline constexpr int kMaxZoneChangesPerYear = 7;
// The zone work of a whole file, each distinct VTIMEZONE counted once however many calendars
// repeat it: zones kept, and the changes of offset libical works out for them together (each
// time it works a zone out again for later years). A zone past either is set aside like a zone
// that breaks a limit of its own, so that a file of many zones costs seconds and some
// megabytes, not minutes and gigabytes; being counted, not timed, the same file gives the same
// result on every machine.
inline constexpr int kMaxZonesPerFile = 1000;
inline constexpr long long kMaxZoneChangesPerFile = 150000;
// Lines naming refused items that one import keeps (each item's own line: the changes noted
// of items imported are kept to far fewer, so that they never crowd a refusal out).
inline constexpr int kMaxRefusalLines = 100000;
} // namespace IcalLimits
