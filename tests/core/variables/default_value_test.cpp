/*
 * Runs CreateDefaultValue over a table of texts and checks both the type and the value of the
 * variant it answers. Text that reads as a number or a boolean comes back as that, and other text
 * comes back unchanged.
 */
#include "core/variables/default_value.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

struct DefaultCase {
  const char* text;
  TVarType type;
  TVariant value;
};

TEST(CreateDefaultValueTest, GivesTheMostSpecificValue) {
  const DefaultCase cases[] = {
      {"0x1F", varUString, TVariant("0x1F")},
      {"$FF", varUString, TVariant("$FF")},
      {"x12", varUString, TVariant("x12")},
      {"X12", varUString, TVariant("X12")},
      {"12", varInteger, TVariant(int32_t{12})},
      {"-7", varInteger, TVariant(int32_t{-7})},
      {"1.5", varDouble, TVariant(1.5)},
      {"1e3", varDouble, TVariant(1000.0)},
      {"4294967296", varDouble, TVariant(4294967296.0)},  // beyond 32 bits
      {"true", varBoolean, TVariant(true)},
      {"FALSE", varBoolean, TVariant(false)},
      {"abc", varUString, TVariant("abc")},
      {"", varUString, TVariant("")},
      // The failure markers read as text that did not parse at that step.
      {"-989898999", varDouble, TVariant(-989898999.0)},
      {"-0.989898999", varUString, TVariant("-0.989898999")},
  };
  for (const auto& c : cases) {
    // "1e3" must come back as varDouble and equal 1000.0, while "0x1F" stays text: type and value
    // are checked apart.
    const TVariant value = CreateDefaultValue(c.text);
    EXPECT_EQ(value.VarType(), c.type) << c.text;
    EXPECT_TRUE(value == c.value) << c.text;
  }
}

}  // namespace
}  // namespace quillon
