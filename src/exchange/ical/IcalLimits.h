// The limits that keep a hostile or broken iCalendar file from taking the import down: each
// one reached makes the import report the file as not properly formatted.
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
// Occurrences stepped through to turn an RRULE's COUNT into an end date.
inline constexpr int kMaxCountSteps = 100000;
} // namespace IcalLimits
