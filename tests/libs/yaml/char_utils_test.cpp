/*
 * Checks the character class table behind the YAML scanner's tests and the text helpers for JSON
 * escaping and runs of characters. The helpers either return a new string or append to one the
 * caller passes.
 */
#include "libs/yaml/char_utils.h"

#include <gtest/gtest.h>

namespace quillon::yaml {
namespace {

TEST(CharClass, TableFlags) {
  EXPECT_TRUE(TCharClassHelper::IsWhitespace(' '));
  EXPECT_TRUE(TCharClassHelper::IsWhitespace('\t'));
  EXPECT_FALSE(TCharClassHelper::IsWhitespace('\n'));
  EXPECT_TRUE(TCharClassHelper::IsLineBreak('\r'));
  EXPECT_TRUE(TCharClassHelper::IsOctalDigit('7'));
  EXPECT_FALSE(TCharClassHelper::IsOctalDigit('8'));
  EXPECT_TRUE(TCharClassHelper::IsBinaryDigit('1'));
  EXPECT_FALSE(TCharClassHelper::IsBinaryDigit('2'));
  EXPECT_TRUE(TCharClassHelper::IsHexDigit('f'));
  EXPECT_FALSE(TCharClassHelper::IsHexDigit('g'));
  EXPECT_TRUE(TCharClassHelper::IsAlpha('g'));
  EXPECT_TRUE(TCharClassHelper::IsIdentifierChar('-'));
  EXPECT_TRUE(TCharClassHelper::IsIdentifierChar('_'));
  EXPECT_FALSE(TCharClassHelper::IsAlphaNumeric('_'));
  EXPECT_TRUE(TCharClassHelper::IsDigitOrUnderscore('_'));
  // The bytes of non-ASCII characters carry no class.
  EXPECT_EQ(TCharClassHelper::Flags('\xC3'), 0);
  // Where plain char is signed this value is negative, so the look-up must go through an unsigned
  // type to stay inside the table.
  EXPECT_EQ(TCharClassHelper::Flags('\xA9'), 0);
}

TEST(CharUtils, EscapeStringForJSON) {
  EXPECT_EQ(TYAMLCharUtils::EscapeStringForJSON("a\tb\xC3\xA9"), "a\\tb\xC3\xA9");
  // Quote and backslash are escaped and the slash is not. Control characters with a short form use
  // it; the others become four upper-case hex digits.
  EXPECT_EQ(TYAMLCharUtils::EscapeStringForJSON(std::string("\"\\/\x01\x0b\x1f\b\f\n\r", 10)),
            "\\\"\\\\/\\u0001\\u000B\\u001F\\b\\f\\n\\r");
  // The explicit length of 2 matters: without it the string would end at the NUL.
  EXPECT_EQ(TYAMLCharUtils::EscapeStringForJSON(std::string("\0x", 2)), "\\u0000x");
  EXPECT_EQ(TYAMLCharUtils::EscapeStringForJSON("plain text"), "plain text");
  EXPECT_EQ(TYAMLCharUtils::EscapeStringForJSON("ends \"q\""), "ends \\\"q\\\"");
  std::string out = "[";
  // This overload appends, so the "[" must survive.
  TYAMLCharUtils::EscapeStringForJSON("\xF0\x9F\x98\x80", out);
  EXPECT_EQ(out, "[\xF0\x9F\x98\x80");
}

TEST(CharUtils, SpacesAndRuns) {
  EXPECT_EQ(TYAMLCharUtils::SpaceStr(0), "");
  // A negative count is treated as zero.
  EXPECT_EQ(TYAMLCharUtils::SpaceStr(-3), "");
  EXPECT_EQ(TYAMLCharUtils::SpaceStr(40).size(), 40u);
  EXPECT_EQ(TYAMLCharUtils::StringOfChar('-', 3), "---");
}

}  // namespace
}  // namespace quillon::yaml
