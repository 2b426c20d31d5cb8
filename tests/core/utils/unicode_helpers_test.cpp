/*
 * Checks the names given for Windows code page numbers, which are cut from a longer description at
 * its outer parentheses.
 */
#include "core/utils/unicode_helpers.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(UnicodeHelpers, CodePageNamesAreTheDescriptionInParentheses) {
  EXPECT_EQ(TUnicodeUtils::CodePageToString(1252), "ANSI - Latin I");
  EXPECT_EQ(TUnicodeUtils::CodePageToString(65001), "UTF-8");
  EXPECT_EQ(TUnicodeUtils::CodePageToString(437), "OEM - United States");
  EXPECT_EQ(TUnicodeUtils::CodePageToString(37), "IBM EBCDIC - U.S./Canada");
  // From the first "(" to the last ")".
  EXPECT_EQ(TUnicodeUtils::CodePageToString(54936), "GB18030 Simplified Chinese (4 Byte)");
}

TEST(UnicodeHelpers, UnknownCodePages) {
  // Zero and negative numbers give the same word as unlisted ones, so callers get a text and no
  // exception.
  for (int codePage : {0, -1, 1, 1200, 12345, 99999}) {
    EXPECT_EQ(TUnicodeUtils::CodePageToString(codePage), "unknown") << codePage;
  }
}

}  // namespace
}  // namespace quillon
