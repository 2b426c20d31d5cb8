// Sets of enumeration members to and from their bracketed text ("[osReading,osWriting]"), as
// published set properties are stored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillon {

class TEnumTypeInfo;

struct TSetUtils {
  // "[" + the names of the members present, in ordinal order, joined by "," + "]". Only
  // ordinals 0 to 31 are looked at. Empty text when there is no member type (not a set).
  static std::string SetToStringKW(const TEnumTypeInfo* memberType, uint32_t value);
  // The set a text names. Blanks and brackets around the names are skipped; an empty text
  // gives the empty set; names with ordinals above 31 are ignored. An unknown name raises
  // EConvertError "Invalid Enum Value!".
  static uint32_t StringToSetKW(const TEnumTypeInfo* memberType, std::string_view text);
};

}  // namespace quillon
