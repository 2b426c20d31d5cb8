/*
 * Answers questions about a variant from its type code and its null or empty state, and tries a
 * real conversion only for objects, where the code alone cannot decide.
 */
#include "core/utils/variant_utils.h"

#include <array>

#include "core/base/variant.h"

namespace quillon {

int32_t VarToInt(const TVariant& value) { return value.IsNull() ? 0 : value.ToInteger(); }

bool TVariantUtils::VarIsEmptyOrNull(const TVariant& value) { return value.IsEmpty() || value.IsNull(); }

std::string TVariantUtils::VarTypeName(uint16_t varType) {
  static constexpr std::array<const char*, 21> kNames = {
      "Integer", "Integer", "Integer", "Integer", "Single", "Double", "Currency",
      "Date",    "String",  "Object",  "Error",   "Boolean", "Variant", "Variant",
      "Double",  "Integer", "Integer", "Byte",    "Word",    "Cardinal", "Int64"};
  // Drops the flag bits, so an array of strings, 0x2008, is looked up as 8 and named "String".
  const unsigned code = varType & varTypeMask;
  // Codes 0 to 20 index the table directly, so the order of its names must not change.
  if (code < kNames.size()) return kNames[code];
  if (code == varString || code == varUString) return "String";
  return "OleVariant";
}

bool TVariantUtils::VarCanConvertToString(const TVariant& value) {
  if (value.IsArray() || value.VarType() == varUnknown) return false;
  // The text is only a trial and is dropped.
  if (value.VarType() == varDispatch) {
    std::string text;
    return value.TryToString(text);
  }
  return true;
}

}  // namespace quillon
