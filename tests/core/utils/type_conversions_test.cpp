/*
 * Checks the conversions between text and booleans or single characters. Unknown boolean words
 * quietly become false, whereas a bad hex text raises EConvertError with a message that quotes it.
 */
#include "core/utils/type_conversions.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/base/exception.h"

namespace quillon {
namespace {

TEST(TypeConversionsTest, Booleans) {
  EXPECT_EQ(BooleanToText(true), "True");
  EXPECT_EQ(BooleanToString(false), "False");
  EXPECT_EQ(BooleanToPlusMinus(true), "+");
  EXPECT_EQ(BooleanToPlusMinus(false), "-");
  // Case is ignored but the word must match exactly: a blank before or after it already gives
  // false.
  for (const char* yes : {"true", "TRUE", "True", "tRuE"}) EXPECT_TRUE(StringToBoolean(yes)) << yes;
  for (const char* no : {"True ", " true", "yes", "1", "-1", "", "truee"}) EXPECT_FALSE(StringToBoolean(no)) << no;
}

TEST(TypeConversionsTest, CharactersAndHex) {
  EXPECT_EQ(CharToHex(u'A'), "41");
  // Small codes are padded to two digits, and the euro sign below needs four.
  EXPECT_EQ(CharToHex(u'\n'), "0A");
  EXPECT_EQ(CharToHex(u'€'), "20AC");
  EXPECT_EQ(HexToChar("41"), u'A');
  EXPECT_EQ(HexToChar("e9"), u'é');
  EXPECT_EQ(HexToChar("0a"), u'\n');
}

TEST(TypeConversionsTest, HexToCharRejectsBadTexts) {
  const auto expectMessage = [](const char* text, const std::string& message) {
    try {
      HexToChar(text);
      ADD_FAILURE() << text;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), message);
    }
  };
  expectMessage("4", "Bad format of HexStr : 4");
  expectMessage("414", "Bad format of HexStr : 414");
  expectMessage("", "Bad format of HexStr : ");
  expectMessage("zz", "'$zz' is not a valid integer value");
  // A sign is refused although many integer parsers take it. "é1" passes the length check because
  // it is two UTF-16 units, and fails on its digits.
  expectMessage("+1", "'$+1' is not a valid integer value");
  expectMessage("é1", "'$é1' is not a valid integer value");
  expectMessage("😀", "'$😀' is not a valid integer value");  // two UTF-16 units, not hex
}

}  // namespace
}  // namespace quillon
