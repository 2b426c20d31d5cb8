// Turns a default-value text into its most specific value: integer, double, Boolean or text.
#pragma once

#include <string_view>

#include "core/base/variant.h"

namespace quillon {

// Texts beginning "0x", "x" or "$" stay text, so hexadecimal-looking values are never numbers;
// a text without "." that reads as a 32-bit integer gives it; one that reads as a number gives
// a double; "true"/"false" in any case give the Boolean; anything else stays text.
TVariant CreateDefaultValue(std::string_view text);

}  // namespace quillon
