// Reading the two time-stamp forms that external tools write into their output and result
// files: a full UTC date-time with a fraction and an offset, and a time of day with a fraction.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/base/datetime.h"

namespace quillon {

// The first "yyyy-mm-ddThh:nn:ss.f+h:m" in the text (any number of fraction and offset
// digits), as written: the offset must be there but is not applied. Milliseconds are the
// first three fraction digits, padded with zeros on the right. No such text gives 0; an
// impossible date or time raises EConvertError.
TDateTime StrUTCDateToDateTime(std::string_view text);

// The first "hh:nn:ss.f" in the text as milliseconds; no such text gives 0.
int64_t StrUTCTimeToTime(std::string_view text);

}  // namespace quillon
