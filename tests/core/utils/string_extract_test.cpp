/*
 * Checks functions that cut pieces out of a text: before or after the nth or last occurrence of a
 * character, between two markers, and off the front up to a length. A search that finds no match
 * yields an empty string, while bad arguments throw, with messages compared through a shared
 * helper. SplitLongString differs from the rest in that it shortens its argument, so its tests
 * check both the returned head and what remains.
 */
#include "core/utils/string_extract.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/base/exception.h"
#include "core/base/unicode.h"

namespace quillon {
namespace {

// Catches by the base class, so the exact type is not checked, only the whole message. A call that
// returns normally is reported as a failure.
void ExpectMessage(const std::function<void()>& call, const std::string& message) {
  try {
    call();
    ADD_FAILURE() << "no exception, expected: " << message;
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), message);
  }
}

TEST(StrBeforeAfterCharTest, CutAtTheNthOccurrence) {
  EXPECT_EQ(StrBeforeChar("Name=", u'=', 1), "Name");
  // An empty result can mean that nothing follows the marker, as here, or that there are too few
  // occurrences, as with "a=b" and 2 below; the result alone does not tell them apart.
  EXPECT_EQ(StrAfterChar("Name=", u'=', 1), "");
  // Occurrences before the nth stay in the result: the second equals sign is at index 3, which
  // leaves "a=b".
  EXPECT_EQ(StrBeforeChar("a=b=c", u'=', 2), "a=b");
  EXPECT_EQ(StrAfterChar("a=b=c", u'=', 2), "c");
  EXPECT_EQ(StrAfterChar("a=b=c", u'=', 1), "b=c");
  EXPECT_EQ(StrBeforeChar("a=b", u'=', 2), "");
  EXPECT_EQ(StrAfterChar("a=b", u'=', 2), "");
  EXPECT_EQ(StrBeforeChar("é€=😀", u'=', 1), "é€");
  EXPECT_EQ(StrAfterChar("é€=😀", u'=', 1), "😀");
  EXPECT_EQ(StrAfterChar("a€b€c", u'€', 2), "c");
}

TEST(StrBeforeAfterCharTest, RejectBadOccurrencesAndNullCharacters) {
  // The messages are matched character by character, so their spelling is part of what callers see
  // and must stay.
  ExpectMessage([] { StrBeforeChar("a=b", u'=', 0); }, "Occurance for StrBefore can not be less than 1");
  ExpectMessage([] { StrBeforeChar("a=b", u'\0', 1); }, "Before for StrBefore can not be blank");
  ExpectMessage([] { StrAfterChar("a=b", u'=', -1); }, "Occurance for StrAfter can not be less than 1");
  ExpectMessage([] { StrAfterChar("a=b", u'\0', 1); }, "After for StrAfter can not be blank");
}

TEST(StrLastCharTest, IgnoresAnOccurrenceThatEndsTheText) {
  // The backslash at index 3 ends the text and is passed over, so the cut falls at index 1,
  // leaving "a" before it and "b\" after it.
  EXPECT_EQ(StrBeforeLastChar("a\\b\\", u'\\'), "a");
  EXPECT_EQ(StrAfterLastChar("a\\b\\", u'\\'), "b\\");
  EXPECT_EQ(StrBeforeLastChar("a\\b\\c", u'\\'), "a\\b");
  EXPECT_EQ(StrAfterLastChar("a\\b\\c", u'\\'), "c");
  EXPECT_EQ(StrBeforeLastChar("abc", u'\\'), "");
  // The only backslash ends the text, so there is no place to cut.
  EXPECT_EQ(StrAfterLastChar("abc\\", u'\\'), "");
  EXPECT_EQ(StrAfterLastChar("\\", u'\\'), "");
  EXPECT_EQ(StrBeforeLastChar("", u'\\'), "");
  EXPECT_EQ(StrBeforeLastChar("é€/😀/", u'/'), "é€");
  EXPECT_EQ(StrAfterLastChar("é€/😀/", u'/'), "😀/");
}

// Markers are kept as strings so that one row can serve both the character form and the text form.
struct BetweenCase {
  const char* text;
  const char* before;
  int beforeOccurrence;
  const char* after;
  int afterOccurrence;
  const char* expected;
};

class StrBetweenCharTest : public ::testing::TestWithParam<BetweenCase> {};

TEST_P(StrBetweenCharTest, CutsBetweenMarkers) {
  const BetweenCase& c = GetParam();
  // Index 0 takes the first UTF-16 unit, so a marker in the table must be a single unit; an emoji
  // would be cut in half. This form puts each occurrence right after its marker, the text form
  // puts both at the end.
  EXPECT_EQ(StrBetweenChar(c.text, Utf8ToUtf16(c.before)[0], c.beforeOccurrence, Utf8ToUtf16(c.after)[0],
                           c.afterOccurrence),
            c.expected);
  // Text markers of one character give the same results.
  EXPECT_EQ(StrBetween(c.text, c.before, c.after, c.beforeOccurrence, c.afterOccurrence), c.expected);
}

// End markers are counted from the chosen start marker, not from the beginning of the text. In
// "[x][y]", start 2 with end 1 gives "y", and start 1 with end 2 gives "x][y". Start occurrence 0
// means the beginning of the text, but yields nothing if the text begins with the start marker.
INSTANTIATE_TEST_SUITE_P(Markers, StrBetweenCharTest,
                         ::testing::Values(BetweenCase{"[x][y]", "[", 2, "]", 1, "y"},     //
                                           BetweenCase{"[x][y]", "[", 1, "]", 1, "x"},     //
                                           BetweenCase{"[x][y]", "[", 1, "]", 2, "x][y"},  //
                                           BetweenCase{"x]y", "[", 0, "]", 1, "x"},        // from the start
                                           BetweenCase{"[x]", "[", 0, "]", 1, ""},         // begins with [
                                           BetweenCase{"[x]", "[", 1, "]", 0, ""},         // end occurrence 0
                                           BetweenCase{"[x]", "[", 2, "]", 1, ""},         // too few starts
                                           BetweenCase{"[x", "[", 1, "]", 1, ""},          // no end
                                           BetweenCase{"", "[", 0, "]", 1, ""},            //
                                           BetweenCase{"a€é😀€b", "€", 1, "€", 1, "é😀"}));

TEST(StrBetweenTest, TextMarkersMayOverlap) {
  // After the start marker comes "a>>>b>>", where the first end marker is at index 1, leaving "a".
  EXPECT_EQ(StrBetween("<<a>>>b>>", "<<", ">>", 1, 1), "a");
  // The end marker is found one character at a time: ">>>" holds two ">>".
  EXPECT_EQ(StrBetween("<<a>>>b>>", "<<", ">>", 1, 2), "a>");
  EXPECT_EQ(StrBetween("{{a}}{{b}}", "{{", "}}", 2, 1), "b");
  EXPECT_EQ(StrBetween("{{a}}", "{{", "}}", 0, 1), "");
  EXPECT_EQ(StrBetween("a}}", "{{", "}}", 0, 1), "a");
}

TEST(StrBetweenTest, RejectsBadArgumentsInOrder) {
  // Each call breaks several rules at once, so the message shows which check comes first. The
  // calls mend one argument at a time: start occurrence, start marker, end occurrence, end marker.
  // An end occurrence of 0 passes the check.
  ExpectMessage([] { StrBetween("x", "", "", -1, -1); }, "BeforeOccurance for StrBetween can not be less than 0");
  ExpectMessage([] { StrBetween("x", "", "", 0, -1); }, "Before for StrBetween can not be blank");
  ExpectMessage([] { StrBetween("x", "[", "", 0, -1); }, "AfterOccurance for StrBetween can not be less than 0");
  ExpectMessage([] { StrBetween("x", "[", "", 0, 0); }, "After for StrBetween can not be blank");
  ExpectMessage([] { StrBetweenChar("x", u'\0', -1, u'\0', -1); },
                "BeforeOccurance for StrBetweenChar can not be less than 0");
  ExpectMessage([] { StrBetweenChar("x", u'\0', 0, u'\0', -1); }, "Before for StrBetweenChar can not be blank");
  ExpectMessage([] { StrBetweenChar("x", u'[', 0, u'\0', -1); },
                "AfterOccurance for StrBetweenChar can not be less than 0");
  ExpectMessage([] { StrBetweenChar("x", u'[', 0, u'\0', 0); }, "After for StrBetweenChar can not be blank");
}

TEST(StrBetweenTest, FirstPairWithOrWithoutCase) {
  // A Boolean as fourth argument selects the form without occurrences; true lets "<b>" match
  // "<B>".
  EXPECT_EQ(StrBetween("<B>bold</B>", "<b>", "</b>", true), "bold");
  EXPECT_EQ(StrBetween("<B>Bold</B>", "<b>", "</b>", false), "");
  EXPECT_EQ(StrBetween("<b>Bold</b><b>x</b>", "<b>", "</b>"), "Bold");
  EXPECT_EQ(StrBetween("<b>open", "<b>", "</b>"), "");
  EXPECT_EQ(StrBetween("close</b>", "<b>", "</b>"), "");
  EXPECT_EQ(StrBetween("«é€😀»", "«", "»"), "é€😀");
}

TEST(SplitLongStringTest, CutsAtTheLastSeparatorWithinTheLength) {
  std::string text = "alpha beta gamma";
  // The first 12 units are "alpha beta g" with the last space at index 10, so the head is 11 units
  // long and keeps its separator.
  EXPECT_EQ(SplitLongString(text, u' ', 12), "alpha beta ");
  EXPECT_EQ(text, "gamma");
  // There is no space in the first three units, so the cut falls exactly at the length.
  EXPECT_EQ(SplitLongString(text, u' ', 3), "gam");
  EXPECT_EQ(text, "ma");
  EXPECT_EQ(SplitLongString(text, u' ', 10), "ma");
  EXPECT_EQ(text, "");

  // Lengths count UTF-16 units, and a surrogate pair is never cut in two.
  std::string wide = "é😀x";
  // Two units would end in the middle of the emoji, so the head stops one unit short.
  EXPECT_EQ(SplitLongString(wide, u' ', 2), "é");
  EXPECT_EQ(wide, "😀x");
  EXPECT_EQ(SplitLongString(wide, u' ', 2), "😀");
  EXPECT_EQ(wide, "x");

  // An empty text gives an empty head, so a loop has to test the text and not wait for an error.
  std::string empty;
  EXPECT_EQ(SplitLongString(empty, u' ', 5), "");
  EXPECT_EQ(empty, "");
}

// Callers cut heads until nothing is left; every length must let that loop end.
TEST(SplitLongStringTest, EveryHeadOfANonEmptyTextHoldsACharacter) {
  struct Case {
    const char* text;
    int length;
    std::vector<std::string> heads;
  };
  // Lengths of zero or less act as 1, and the two limits of int must work without overflow. In "ab
  // cd ef" with 4, the window "ab c" is cut after its space, then "cd e" likewise, and "ef" fits
  // whole.
  const Case cases[] = {
      {"abc", 0, {"a", "b", "c"}},
      {"abc", -5, {"a", "b", "c"}},
      {"a bc", std::numeric_limits<int>::min(), {"a", " ", "b", "c"}},
      {"😀x", 1, {"😀", "x"}},            // a pair that does not fit is taken whole
      {"é😀 €", 1, {"é", "😀", " ", "€"}},
      {"ab cd ef", 4, {"ab ", "cd ", "ef"}},
      {"abc", std::numeric_limits<int>::max(), {"abc"}},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    // The loop below allows one head more than expected, so a call that takes nothing off the text
    // fails the comparison instead of running forever.
    std::vector<std::string> heads;
    while (!text.empty() && heads.size() <= c.heads.size()) heads.push_back(SplitLongString(text, u' ', c.length));
    EXPECT_EQ(heads, c.heads) << c.text << " / " << c.length;
    EXPECT_EQ(text, "") << c.text << " / " << c.length;
  }
}

}  // namespace
}  // namespace quillon
