// The packed date and time of directory listings (local time, two-second steps, years 1980
// to 2107) that file sets keep per file and compare by.
#pragma once

#include <cstdint>

#include "core/base/datetime.h"

namespace quillon {

// -1 when the time cannot be converted (outside the packed range or the time zone rules).
int32_t PackFileTime(int64_t unixSecondsUtc);
// -1 for a packed value that is not a date and time.
TDateTime PackedFileTimeToDateTime(int32_t packed);

}  // namespace quillon
