/*
 * Converts between a 32-bit set value, in which bit n stands for the enumeration member with
 * ordinal n, and its bracketed text. Both directions rely on the member type for the names.
 */
#include "core/utils/set_utils.h"

#include "core/base/exception.h"
#include "core/base/reflection/enum_info.h"

namespace quillon {

std::string TSetUtils::SetToStringKW(const TEnumTypeInfo* memberType, uint32_t value) {
  if (memberType == nullptr) return {};
  std::string text = "[";
  bool first = true;
  for (int ordinal = 0; ordinal < memberType->Count() && ordinal < 32; ++ordinal) {
    // The value 5 has bits 0 and 2 set, so the names of ordinals 0 and 2 are written.
    if ((value >> ordinal & 1u) == 0) continue;
    if (!first) text += ',';
    text += memberType->NameOf(ordinal);
    first = false;
  }
  text += ']';
  return text;
}

uint32_t TSetUtils::StringToSetKW(const TEnumTypeInfo* memberType, std::string_view text) {
  uint32_t result = 0;
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '[')) ++i;
  while (i < text.size()) {
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != ',' && text[i] != ']') ++i;
    const std::string_view name = text.substr(start, i - start);
    while (i < text.size() && (text[i] == ' ' || text[i] == ',' || text[i] == ']')) ++i;
    if (name.empty()) continue;
    // Without a member type no name can be known, so the first name found raises the error.
    const std::optional<int> ordinal = memberType ? memberType->OrdinalOf(name) : std::nullopt;
    if (!ordinal) throw EConvertError("Invalid Enum Value!");
    // Shifting a 32-bit value by 32 or more is undefined, hence the limit.
    if (*ordinal <= 31) result |= uint32_t{1} << *ordinal;
  }
  return result;
}

}  // namespace quillon
