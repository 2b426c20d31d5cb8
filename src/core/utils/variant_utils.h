// Small questions and conversions about variants that variables and messages need: is it
// empty, what is its type called, can it become text.
#pragma once

#include <cstdint>
#include <string>

namespace quillon {

class TVariant;

// 0 for null; otherwise the variant as a 32-bit integer (conversion errors propagate).
int32_t VarToInt(const TVariant& value);

struct TVariantUtils {
  static bool VarIsEmptyOrNull(const TVariant& value);
  // The type's name as variables show it ("Integer", "String", "Date", ...), from the low 12
  // bits of the code; "OleVariant" for codes without a name of their own.
  static std::string VarTypeName(uint16_t varType);
  // Objects can when their text conversion succeeds; interface references and arrays cannot;
  // everything else can.
  static bool VarCanConvertToString(const TVariant& value);
};

}  // namespace quillon
