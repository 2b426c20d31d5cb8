// Write times as the DOS date/time format keeps them: local time in two-second steps, years
// 1980 to 2107. Touch File(s) replaces the date or the time of day within that form.
#pragma once

#include <cstdint>
#include <optional>

#include "core/base/datetime.h"

namespace quillon {

// writeTimeNs (nanoseconds since 1970 UTC) with its date, its time of day or both taken from
// value (a local date-time), seconds rounded down to an even number. Empty when the result
// falls outside what the format can hold.
std::optional<int64_t> ReplaceDosDateTime(int64_t writeTimeNs, TDateTime value, bool date, bool time);

}  // namespace quillon
