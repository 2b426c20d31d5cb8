/*
 * Checks helpers that make a text begin or end with a given string or character, or not do so, and
 * one that swaps a character throughout. The StrEnsure functions return a new text, while the
 * character helpers change their argument in place. The latter run over a table in which each row
 * holds one input and the results of four operations.
 */
#include "core/utils/string_ensure.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

TEST(StrEnsureTest, SuffixesAndPrefixesIgnoreAsciiCase) {
  EXPECT_EQ(StrEnsureLast("C:\\Temp", "\\"), "C:\\Temp\\");
  EXPECT_EQ(StrEnsureLast("C:\\Temp\\", "\\"), "C:\\Temp\\");
  // An empty text receives the suffix here, whereas the character helpers below leave an empty
  // text empty.
  EXPECT_EQ(StrEnsureLast("", "\\"), "\\");
  EXPECT_EQ(StrEnsureLast("file.TXT", ".txt"), "file.TXT");
  EXPECT_EQ(StrEnsureLast("café", "É"), "caféÉ");  // only ASCII letters fold
  EXPECT_EQ(StrEnsureLastIsnt("file.TXT", ".txt"), "file");
  // Only one suffix is removed, however many there are.
  EXPECT_EQ(StrEnsureLastIsnt("a//", "/"), "a/");
  EXPECT_EQ(StrEnsureLastIsnt("abc", "x"), "abc");
  EXPECT_EQ(StrEnsureFirst("txt", "."), ".txt");
  EXPECT_EQ(StrEnsureFirst("HTTP://x", "http://"), "HTTP://x");
  EXPECT_EQ(StrEnsureFirst("", "€"), "€");
}

// The last and first fields are the results of adding the character, lastNot and firstNot those of
// removing it.
struct CharCase {
  const char* text;
  char16_t c;
  const char* last;
  const char* first;
  const char* lastNot;
  const char* firstNot;
};

class EnsureCharTest : public ::testing::TestWithParam<CharCase> {};

TEST_P(EnsureCharTest, AddsOrRemovesTheCharacter) {
  const CharCase& p = GetParam();
  std::string text = p.text;
  EnsureLastChar(text, p.c);
  EXPECT_EQ(text, p.last);
  // The previous call changed the text in place, so each operation starts again from the input.
  text = p.text;
  EnsureFirstChar(text, p.c);
  EXPECT_EQ(text, p.first);
  text = p.text;
  EnsureLastCharNot(text, p.c);
  EXPECT_EQ(text, p.lastNot);
  text = p.text;
  EnsureFirstCharNot(text, p.c);
  EXPECT_EQ(text, p.firstNot);
}

// Removal takes the whole run at the end, but at the front it keeps the final character of the
// text: "///" becomes "" from the end and "/" from the front, while "//a//" loses both leading
// slashes.
INSTANTIATE_TEST_SUITE_P(Cases, EnsureCharTest,
                         ::testing::Values(CharCase{"", u'/', "", "", "", ""},                 //
                                           CharCase{"///", u'/', "///", "///", "", "/"},       //
                                           CharCase{"a", u'/', "a/", "/a", "a", "a"},          //
                                           CharCase{"/a/", u'/', "/a/", "/a/", "/a", "a/"},    //
                                           CharCase{"//a//", u'/', "//a//", "//a//", "//a", "a//"},
                                           CharCase{"€x€€", u'€', "€x€€", "€x€€", "€x", "x€€"},
                                           CharCase{"€€", u'€', "€€", "€€", "", "€"}));

TEST(FastReplaceCharTest, ReplacesEveryOccurrence) {
  std::string text = "a\\b\\c";
  FastReplaceChar(text, u'\\', u'/');
  EXPECT_EQ(text, "a/b/c");
  text = "a€b€";
  // The euro sign is three bytes in UTF-8 and its replacement one, so the text shrinks; the é
  // below makes it grow.
  FastReplaceChar(text, u'€', u'e');
  EXPECT_EQ(text, "aebe");
  text = "a-b";
  FastReplaceChar(text, u'-', u'é');
  EXPECT_EQ(text, "aéb");
}

}  // namespace
}  // namespace quillon
