#include "core/variables/default_value.h"

#include "core/base/convert.h"
#include "core/base/names.h"

namespace quillon {

namespace {

// Markers of a failed parse, kept from the stored behaviour: a text that reads exactly as a
// marker counts as not read at that step.
constexpr int kIntegerMarker = -989898999;
constexpr double kDoubleMarker = -0.989898999;

}  // namespace

TVariant CreateDefaultValue(std::string_view text) {
  if (text.empty()) return TVariant(std::string());
  const std::string lower = LowerAscii(text);
  if (lower.starts_with("0x") || lower.starts_with("x") || lower.starts_with("$")) return TVariant(text);

  int integer = kIntegerMarker;
  if (text.find('.') == std::string_view::npos && !TryStrToInt(text, integer)) integer = kIntegerMarker;
  double number = kDoubleMarker;
  if (!TryStrToFloat(text, number)) number = kDoubleMarker;

  if (integer != kIntegerMarker) return TVariant(int32_t{integer});
  if (number != kDoubleMarker) return TVariant(number);
  if (lower == "true") return TVariant(true);
  if (lower == "false") return TVariant(false);
  return TVariant(text);
}

}  // namespace quillon
