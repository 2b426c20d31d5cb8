// The texts the disc actions report: media types, the data writer's phases, media states and
// the disc recorder's result codes, and the burn verification levels as the writers count them.
#pragma once

#include <cstdint>
#include <string>

#include "core/base/reflection/enum_info.h"

namespace quillon {

// Stored in projects by these names.
QUILLON_ENUM_CLASS(TIMAPI2BurnVerificationLevel, None, Quick, Full)

namespace imapi2 {

// None 0, Quick 1, Full 2.
int32_t GetBurnVerificationLevel(TIMAPI2BurnVerificationLevel level);
// "Unknown Media Type" outside 0 .. 19.
std::string GetMediaTypeString(int32_t mediaType);
// Empty outside 0 .. 7.
std::string FormatDataWriteActionToString(int32_t action);
// The value as a whole, not bit by bit; "Unknown media state" for any other.
std::string MediaStateToString(int32_t state);
// The sentence for one of the recorder's result codes, else "Unknown Error : 0x" and the code
// as eight upper-case hexadecimal digits.
std::string GetIMAPIErrorString(uint32_t code);
// How many codes have a sentence of their own.
int KnownErrorCodeCount();

}  // namespace imapi2

}  // namespace quillon
