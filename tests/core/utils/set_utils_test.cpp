/*
 * Checks the conversions between a set, held as bits of a 32-bit word, and its bracketed text,
 * where bit n stands for the member of ordinal n. Two enum descriptions feed the tests: one has
 * three names, the other forty, more than the word has bits. The parsing test ends by sending each
 * set of three members to text and back.
 */
#include "core/utils/set_utils.h"

#include <gtest/gtest.h>

#include "core/base/exception.h"
#include "core/base/reflection/enum_info.h"

namespace quillon {
namespace {

const TEnumTypeInfo& Colours() {
  static const TEnumTypeInfo info("TColour", "clRed, clGreen, clBlue");
  return info;
}

const TEnumTypeInfo& Wide() {
  // The lambda runs once, on the first call; the static keeps the object alive, so its address may
  // be passed around.
  static const TEnumTypeInfo info = [] {
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) names.push_back("m" + std::to_string(i));
    return TEnumTypeInfo("TWide", names);
  }();
  return info;
}

TEST(SetUtilsTest, SetToString) {
  EXPECT_EQ(TSetUtils::SetToStringKW(&Colours(), 0), "[]");
  EXPECT_EQ(TSetUtils::SetToStringKW(&Colours(), 0b101), "[clRed,clBlue]");
  EXPECT_EQ(TSetUtils::SetToStringKW(&Colours(), 0b111), "[clRed,clGreen,clBlue]");
  EXPECT_EQ(TSetUtils::SetToStringKW(&Colours(), 0b1000), "[]");  // no member of ordinal 3
  EXPECT_EQ(TSetUtils::SetToStringKW(nullptr, 0b1), "");
  EXPECT_EQ(TSetUtils::SetToStringKW(&Wide(), 0x80000001u), "[m0,m31]");
}

TEST(SetUtilsTest, StringToSet) {
  EXPECT_EQ(TSetUtils::StringToSetKW(&Colours(), ""), 0u);
  EXPECT_EQ(TSetUtils::StringToSetKW(&Colours(), "[]"), 0u);
  EXPECT_EQ(TSetUtils::StringToSetKW(&Colours(), " [ ] "), 0u);
  EXPECT_EQ(TSetUtils::StringToSetKW(&Colours(), "[clRed,clBlue]"), 0b101u);
  EXPECT_EQ(TSetUtils::StringToSetKW(&Colours(), "  [ clRed , clBlue ]  "), 0b101u);
  EXPECT_EQ(TSetUtils::StringToSetKW(&Colours(), "clgreen"), 0b010u);  // names ignore case
  // m35 is a known name whose ordinal has no bit in the word, so it is dropped without an error;
  // bits 0 and 31 give 0x80000001.
  EXPECT_EQ(TSetUtils::StringToSetKW(&Wide(), "[m0,m31,m35]"), 0x80000001u);
  for (uint32_t bits = 0; bits < 8; ++bits) {
    EXPECT_EQ(TSetUtils::StringToSetKW(&Colours(), TSetUtils::SetToStringKW(&Colours(), bits)), bits);
  }
}

TEST(SetUtilsTest, UnknownNamesRaise) {
  // One unknown name fails the whole text, even after a valid one. A semicolon does not separate
  // names.
  for (const char* text : {"[clPink]", "[clRed,clPink]", "[clRed;clBlue]", "[é]"}) {
    try {
      TSetUtils::StringToSetKW(&Colours(), text);
      ADD_FAILURE() << text;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "Invalid Enum Value!");
    }
  }
}

}  // namespace
}  // namespace quillon
