#include "core/utils/string_replace.h"

#include <gtest/gtest.h>

#include <string>

#include "core/base/exception.h"
#include "core/base/unicode.h"

namespace quillon {
namespace {

struct ReplaceCase {
  const char* text;
  const char* pattern;
  const char* replacement;
  TReplaceFlags flags;
  const char* expected;
};

class SuperFastStringReplaceTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(SuperFastStringReplaceTest, Replaces) {
  const ReplaceCase& c = GetParam();
  EXPECT_EQ(SuperFastStringReplace(c.text, c.pattern, c.replacement, c.flags), c.expected);
}

const TReplaceFlags kAll{rfReplaceAll};
const TReplaceFlags kAllNoCase{rfReplaceAll, rfIgnoreCase};
const TReplaceFlags kFirstNoCase{rfIgnoreCase};

INSTANTIATE_TEST_SUITE_P(
    Cases, SuperFastStringReplaceTest,
    ::testing::Values(ReplaceCase{"aAa", "a", "bb", kAllNoCase, "bbbbbb"},       //
                      ReplaceCase{"aAa", "a", "bb", kFirstNoCase, "bbAa"},       //
                      ReplaceCase{"aAa", "a", "bb", kAll, "bbAbb"},              //
                      ReplaceCase{"aAa", "a", "bb", TReplaceFlags{}, "bbAa"},    //
                      ReplaceCase{"aaaa", "aa", "a", kAll, "aa"},                // no overlaps
                      ReplaceCase{"abcabc", "bc", "XY", kAll, "aXYaXY"},         // equal lengths
                      ReplaceCase{"abcabc", "abc", "", kAll, "", },              //
                      ReplaceCase{"", "a", "b", kAll, ""},                       //
                      ReplaceCase{"abc", "", "x", kAll, "abc"},                  //
                      ReplaceCase{"abc", "x", "y", kAll, "abc"},                 //
                      ReplaceCase{"1+1=2", "+", "plus", kAllNoCase, "1plus1=2"},  // no cased letters
                      ReplaceCase{"Été été ÉTÉ", "été", "x", kAllNoCase, "x x x"},  // Unicode case
                      ReplaceCase{"Été été", "été", "x", kAll, "Été x"},         //
                      ReplaceCase{"€uro EURO", "€URO", "e", kAllNoCase, "e EURO"},
                      ReplaceCase{"😀a😀A", "a", "b", kAllNoCase, "😀b😀b"}));

TEST(SuperFastStringReplaceTest, CaseMappingsThatChangeByteLengthKeepTheRestIntact) {
  // The dotless i upper-cases to a one-byte I, so the upper-cased text is shorter than the
  // original; replacing must still cut the original at the right places.
  EXPECT_EQ(SuperFastStringReplace("ıx Ix é", "ix", "Y", kAllNoCase), "Y Y é");
  EXPECT_EQ(SuperFastStringReplace("aıbéc", "B", "_", kAllNoCase), "aı_éc");
  // One letter shrinks (ı to I) and one grows (ɐ to Ɐ): the lengths match, the offsets do not.
  EXPECT_EQ(SuperFastStringReplace("ıxɐ", "X", "-", kAllNoCase), "ı-ɐ");
  EXPECT_EQ(SuperFastStringReplace("ɐxıx", "X", "-", kAllNoCase), "ɐ-ı-");
  // Invalid bytes pass through unchanged.
  const std::string invalid = "\xff" "abc\xc3";
  EXPECT_EQ(SuperFastStringReplace(invalid, "B", "-", kAllNoCase), "\xff" "a-c\xc3");
}

TEST(FastReplaceTest, ReplacesEveryOccurrence) {
  EXPECT_EQ(FastReplace("Hello hello", "hello", "bye", true), "Hello bye");
  EXPECT_EQ(FastReplace("Hello hello", "hello", "bye", false), "bye bye");
}

TEST(FastTagReplaceTest, ReplacesTaggedSections) {
  const auto upper = [](std::string& s) { s = UnicodeUpper(s); };
  EXPECT_EQ(FastTagReplace("x{{y}}z", "{{", "}}", upper), "xYz");
  EXPECT_EQ(FastTagReplace("{{a}}-{{é}}", "{{", "}}", upper), "A-É");
  // A start tag without an end tag after it: the rest is copied unchanged.
  EXPECT_EQ(FastTagReplace("{{a}}b{{c", "{{", "}}", upper), "Ab{{c");
  EXPECT_EQ(FastTagReplace("a}}b", "{{", "}}", upper), "a}}b");
  // An empty result drops the section.
  EXPECT_EQ(FastTagReplace("a<!--note-->b", "<!--", "-->", [](std::string& s) { s.clear(); }), "ab");
  EXPECT_EQ(FastTagReplace("", "{{", "}}", upper), "");
  EXPECT_EQ(FastTagReplace("{{a}}", "", "}}", upper), "{{a}}");
}

TEST(FastTagReplaceTest, GrowsPastTheInputLength) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "[x]";
  const std::string result = FastTagReplace(text, "[", "]", [](std::string& s) { s = "long replacement"; });
  EXPECT_EQ(result.size(), 200u * 16u);
}

TEST(FastTagReplaceTest, AMissingCallbackIsAnAssertionFailure) {
  EXPECT_THROW(FastTagReplace("x{{y}}", "{{", "}}", TTagReplaceProc()), EAssertionFailed);
}

}  // namespace
}  // namespace quillon
