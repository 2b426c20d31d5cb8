/*
 * Exercises the regular expression interfaces, both through an expression object and through the
 * static calls that take the input first. An expression yields matches, a match yields groups and
 * its successor, and replacing and splitting build on the same matches. Positions are 1-based
 * UTF-16 units although texts are UTF-8, so many cases mix characters of one to four bytes. Failed
 * searches give objects whose Success is false, while item lookups outside a collection give null.
 * Other tests cover the lifetime of results, pattern errors and the match limits.
 */
#include "core/utils/regular_expression.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/unicode.h"
#include "core/base/variant.h"

namespace quillon {
namespace {

using Strings = std::vector<std::string>;

// Without Compiled the pattern is not checked here, so a bad one throws at the first use of the
// returned expression.
std::shared_ptr<IRegularExpression> Expr(std::string_view pattern, RegExOptions options = {}) {
  return RegEx::NewRegularExpression(pattern, options);
}

// Index, length and text of every match, as "index:length:text".
Strings Describe(const std::shared_ptr<IMatchCollection>& matches) {
  Strings out;
  for (const auto& m : *matches) {
    out.push_back(std::to_string(m->Index()) + ":" + std::to_string(m->Length()) + ":" + m->Value());
  }
  return out;
}

// "a*" could match nothing in front of the first b. Such a match is refused, and the failed result
// has zero index and length and no groups.
TEST(RegularExpression, EmptyMatchesAreRefused) {
  const auto m = Expr("a*")->Match("bbb");
  EXPECT_FALSE(m->Success());
  EXPECT_EQ(m->Index(), 0);
  EXPECT_EQ(m->Length(), 0);
  EXPECT_EQ(m->Value(), "");
  EXPECT_EQ(m->Groups()->Count(), 0);
  // A failed match still answers NextMatch with another failed match, not null, so a loop can test
  // Success alone.
  EXPECT_FALSE(m->NextMatch()->Success());

  // Where the pattern can match text, only the non-empty matches count.
  EXPECT_EQ(Describe(Expr("a*")->Matches("baab a")), (Strings{"2:2:aa", "6:1:a"}));
  EXPECT_EQ(Expr("x*")->Replace("abc", "-"), "abc");
  EXPECT_EQ(Expr("x*")->Split("abc"), (Strings{"abc"}));
}

// Positions count UTF-16 code units, 1-based: é and € are one unit (2 and 3 bytes in UTF-8),
// an emoji two (4 bytes).
struct PositionCase {
  const char* subject;
  const char* pattern;
  Strings matches;  // "index:length:text"
};

class RegExPositions : public ::testing::TestWithParam<PositionCase> {};

TEST_P(RegExPositions, MatchesReportUtf16Positions) {
  const PositionCase& c = GetParam();
  EXPECT_EQ(Describe(Expr(c.pattern)->Matches(c.subject)), c.matches);

  // Match and NextMatch walk the same matches.
  Strings walked;
  for (auto m = Expr(c.pattern)->Match(c.subject); m->Success(); m = m->NextMatch()) {
    walked.push_back(std::to_string(m->Index()) + ":" + std::to_string(m->Length()) + ":" + m->Value());
  }
  EXPECT_EQ(walked, c.matches);
}

// In "😀x😀yy" the emoji take units 1-2 and 4-5, which puts x at 3 and yy at 6 with length 2.
INSTANTIATE_TEST_SUITE_P(
    Texts, RegExPositions,
    ::testing::Values(PositionCase{"é1", "\\d", {"2:1:1"}},  // the digit starts at byte 3
                    PositionCase{"a1b22", "\\d+", {"2:1:1", "4:2:22"}},
                    PositionCase{"€5 €10", "€\\d+", {"1:2:€5", "4:3:€10"}},
                    PositionCase{"😀x😀yy", "[xy]+", {"3:1:x", "6:2:yy"}},
                    PositionCase{"😀😀 é€", "😀|€", {"1:2:😀", "3:2:😀", "7:1:€"}},
                    PositionCase{"été", "t.", {"2:2:té"}},
                    PositionCase{"日本語テキスト", "テ.", {"4:2:テキ"}}));

// \w, \d, \s, \b and the POSIX classes take every script's letters, digits and blanks.
INSTANTIATE_TEST_SUITE_P(
    UnicodeClasses, RegExPositions,
    ::testing::Values(PositionCase{"café cafés caf", "\\bcaf\\b", {"12:3:caf"}},
                      PositionCase{"un élan, Élan", "\\bélan\\b", {"4:4:élan"}},
                      PositionCase{"mail josé@x.com", "(\\w+)@x\\.com", {"6:10:josé@x.com"}},
                      PositionCase{"😀naïve_1 x", "\\w+", {"3:7:naïve_1", "11:1:x"}},
                      PositionCase{"x٣4 ۵", "\\d+", {"2:2:٣4", "5:1:۵"}},
                      PositionCase{"a\u00A0b\u2003c", "\\s", {"2:1:\u00A0", "4:1:\u2003"}},
                      PositionCase{"Ωmega 日本", "[[:alpha:]]+", {"1:5:Ωmega", "7:2:日本"}},
                      PositionCase{"été", "\\B.\\B", {"2:1:t"}}));

TEST(RegularExpression, StartPositionsAreUtf16) {
  const auto re = Expr("\\d");
  const std::string subject = "😀1é2€3";  // units: 😀=1-2, 1=3, é=4, 2=5, €=6, 3=7
  EXPECT_EQ(re->Match(subject, 4)->Index(), 5);
  EXPECT_EQ(re->Match(subject, 5)->Index(), 5);
  EXPECT_EQ(re->Match(subject, 6)->Index(), 7);
  // The subject has 7 units; a start past the last one gives a failed match rather than an error.
  EXPECT_FALSE(re->Match(subject, 8)->Success());
  EXPECT_FALSE(re->Match(subject, 99)->Success());
  EXPECT_EQ(re->Match(subject, 0)->Index(), 3);   // before the start: from the start
  EXPECT_EQ(re->Match(subject, -5)->Index(), 3);

  EXPECT_TRUE(re->IsMatch(subject, 7));
  EXPECT_FALSE(re->IsMatch(subject, 8));
  EXPECT_EQ(Describe(re->Matches(subject, 4)), (Strings{"5:1:2", "7:1:3"}));
}

TEST(RegularExpression, MatchInsideARangeSeesOnlyTheRange) {
  const auto re = Expr("\\d+");
  const std::string subject = "é12€345😀6";  // é=1, 1=2, 2=3, €=4, 3..5 = 5..7, 😀=8-9, 6=10
  auto m = re->Match(subject, 3, 4);          // units 3..6: "2€34"
  ASSERT_TRUE(m->Success());
  EXPECT_EQ(m->Index(), 3);
  EXPECT_EQ(m->Value(), "2");
  m = m->NextMatch();
  ASSERT_TRUE(m->Success());
  // The index still counts from the start of the whole subject, not of the range.
  EXPECT_EQ(m->Index(), 5);
  EXPECT_EQ(m->Value(), "34");  // cut at the range's end
  EXPECT_FALSE(m->NextMatch()->Success());

  EXPECT_EQ(Expr("5$")->Match(subject, 1, 7)->Success(), true);  // "$" at the range's end
  EXPECT_FALSE(re->Match(subject, 8, 2)->Success());
  // A zero or negative length finds nothing, while a length beyond the end, as in the last check,
  // is cut to what is left.
  EXPECT_FALSE(re->Match(subject, 2, 0)->Success());
  EXPECT_FALSE(re->Match(subject, 2, -3)->Success());
  EXPECT_EQ(re->Match(subject, 10, 100)->Value(), "6");
}

TEST(RegularExpression, InvalidUtf8IsSearchedAsReplacementCharacters) {
  const std::string subject = "a\xff\xfe" "b\xc3" "1";  // two bad bytes, b, a cut sequence, 1
  const auto m = Expr("\\d")->Match(subject);
  ASSERT_TRUE(m->Success());
  // Each bad byte and the cut sequence become one U+FFFD: a is 1, the two bad bytes 2 and 3, b 4,
  // the cut sequence 5, the digit 6.
  EXPECT_EQ(m->Index(), 6);
  EXPECT_EQ(Expr("b.")->Match(subject)->Value(), "b\xEF\xBF\xBD");
  // The output is built from the repaired text, so the replacement characters stay in parts that
  // no match touched.
  EXPECT_EQ(Expr("\\d")->Replace(subject, "#"), "a\xEF\xBF\xBD\xEF\xBF\xBD" "b\xEF\xBF\xBD#");
}

struct OptionCase {
  const char* pattern;
  RegExOptions options;
  const char* subject;
  Strings matches;  // texts only
};

class RegExOptionsTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(RegExOptionsTest, OptionsChangeWhatMatches) {
  const OptionCase& c = GetParam();
  Strings texts;
  // Held in a variable because the loop below runs over a reference into it; with a temporary
  // pointer dereferenced there, the collection could be gone before the first step.
  const auto matches = Expr(c.pattern, c.options)->Matches(c.subject);
  for (const auto& m : *matches) texts.push_back(m->Value());
  EXPECT_EQ(texts, c.matches);
}

// With IgnorePatternSpace the blanks and the text from # on drop out of "a b # comment", leaving
// "ab"; that is why "a b" in the subject does not match. Without MultiLine, "^\w+$" fails on
// "one\ntwo" because \w cannot cross the line break.
INSTANTIATE_TEST_SUITE_P(
    Options, RegExOptionsTest,
    ::testing::Values(
        OptionCase{"abc", {}, "ABC abc", {"abc"}},
        OptionCase{"abc", {RegExOption::IgnoreCase}, "ABC abc", {"ABC", "abc"}},
        OptionCase{"été", {RegExOption::IgnoreCase}, "ÉTÉ", {"ÉTÉ"}},
        OptionCase{"^\\w+$", {}, "one\ntwo", {}},
        OptionCase{"^\\w+$", {RegExOption::MultiLine}, "one\ntwo", {"one", "two"}},
        // Any line break ends a line: CR LF, CR alone, LF.
        OptionCase{"^\\w+$", {RegExOption::MultiLine}, "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        OptionCase{"a.b", {}, "a\nb a-b", {"a-b"}},
        OptionCase{"a.b", {RegExOption::SingleLine}, "a\nb a-b", {"a\nb", "a-b"}},
        OptionCase{"a b # comment", {}, "ab a b # comment", {"a b # comment"}},
        OptionCase{"a b # comment", {RegExOption::IgnorePatternSpace}, "ab a b", {"ab"}},
        OptionCase{"(a)(?<n>b)", {RegExOption::ExplicitCapture, RegExOption::Compiled}, "ab", {"ab"}}));

TEST(RegularExpression, GroupsCountEveryGroupOfThePattern) {
  const auto m = Expr("(a)(x)?(?<tail>b)")->Match("zab");
  ASSERT_TRUE(m->Success());
  const auto groups = m->Groups();
  ASSERT_EQ(groups->Count(), 4);  // the unmatched (x)? still counts
  EXPECT_EQ(groups->Item(0)->Value(), "ab");
  EXPECT_EQ(groups->Item(1)->Index(), 2);
  EXPECT_TRUE(groups->Item(1)->Success());

  // A group that took no part is an object with Success false and zero positions; null is kept for
  // keys that fit no group.
  const auto skipped = groups->Item(2);
  EXPECT_FALSE(skipped->Success());
  EXPECT_EQ(skipped->Value(), "");
  EXPECT_EQ(skipped->Index(), 0);
  EXPECT_EQ(skipped->Length(), 0);

  EXPECT_EQ((*groups)["tail"]->Value(), "b");
  EXPECT_EQ((*groups)[3]->Index(), 3);
  EXPECT_EQ((*groups)["tail"], (*groups)[3]);

  // Keys: integers by number, native texts by name; anything else, or out of range, nothing.
  EXPECT_EQ(groups->Item(TVariant(int16_t{1}))->Value(), "a");
  EXPECT_EQ(groups->Item(TVariant(uint8_t{3}))->Value(), "b");
  EXPECT_EQ(groups->Item(TVariant(uint32_t{1}))->Value(), "a");
  EXPECT_EQ(groups->Item(TVariant("tail"))->Value(), "b");
  EXPECT_EQ(groups->Item(TVariant(1.0)), nullptr);
  EXPECT_EQ(groups->Item(TVariant(true)), nullptr);
  EXPECT_EQ(groups->Item(TVariant()), nullptr);
  EXPECT_EQ(groups->Item(TVariant::Null()), nullptr);
  EXPECT_EQ(groups->Item(4), nullptr);
  EXPECT_EQ(groups->Item(-1), nullptr);
  EXPECT_EQ((*groups)["nope"], nullptr);
  EXPECT_EQ((*groups)["1"], nullptr);  // a text is a name, never a number

  Strings values;
  for (const auto& g : *groups) values.push_back(g->Value());
  EXPECT_EQ(values, (Strings{"ab", "a", "", "b"}));

  // With explicit capture only named groups count.
  EXPECT_EQ(Expr("(a)(?<n>b)", {RegExOption::ExplicitCapture})->Match("ab")->Groups()->Count(), 2);
}

TEST(RegularExpression, GroupPositionsAreUtf16) {
  // The expression and the match are temporaries that end with this statement, so the groups must
  // stay readable without them. Units: x is 1, the euros 2-3, 😀 4-5, é 6.
  const auto groups = Expr("(€+)(😀)(é)")->Match("x€€😀é")->Groups();
  EXPECT_EQ(groups->Item(1)->Index(), 2);
  EXPECT_EQ(groups->Item(1)->Length(), 2);
  EXPECT_EQ(groups->Item(2)->Index(), 4);
  EXPECT_EQ(groups->Item(2)->Length(), 2);
  EXPECT_EQ(groups->Item(3)->Index(), 6);
  EXPECT_EQ(groups->Item(3)->Length(), 1);
  EXPECT_EQ(groups->Item(0)->Length(), 5);
}

TEST(RegularExpression, CollectionsEnumerateThePlatformWay) {
  const auto matches = Expr("\\d")->Matches("1a2b3");
  ASSERT_EQ(matches->Count(), 3);
  // Unlike text positions, items count from 0, so 3 is already outside.
  EXPECT_EQ(matches->Item(-1), nullptr);
  EXPECT_EQ(matches->Item(3), nullptr);

  auto e = matches->GetEnumerator();
  EXPECT_EQ(e.Current(), nullptr);  // before the first item
  Strings seen;
  while (e.MoveNext()) seen.push_back(e.Current()->Value());
  EXPECT_EQ(seen, (Strings{"1", "2", "3"}));
  // Past the end MoveNext keeps returning false and Current is null until Reset puts the
  // enumerator before the first item again.
  EXPECT_FALSE(e.MoveNext());
  EXPECT_EQ(e.Current(), nullptr);
  e.Reset();
  ASSERT_TRUE(e.MoveNext());
  EXPECT_EQ(e.Current()->Value(), "1");

  auto g = matches->Item(0)->Groups()->GetEnumerator();
  ASSERT_TRUE(g.MoveNext());
  EXPECT_EQ(g.Current()->Value(), "1");
  EXPECT_FALSE(g.MoveNext());
}

TEST(RegularExpression, MatchesOutliveTheirExpressionAndInput) {
  std::shared_ptr<IMatchCollection> matches;
  {
    std::string input = "k1=v1;k2=v2";
    // The expression ends with this statement, while the collection lives on outside the block.
    matches = Expr("(?<key>\\w+)=(\\w+)")->Matches(input);
    // Overwrites the characters at the same length, so results that pointed into input would now
    // read "#".
    input.assign(input.size(), '#');
  }
  ASSERT_EQ(matches->Count(), 2);
  EXPECT_EQ((*matches->Item(1)->Groups())["key"]->Value(), "k2");
  EXPECT_EQ(matches->Item(0)->NextMatch()->Value(), "k2=v2");
}

TEST(RegularExpression, EarlierResultsSurviveLaterCalls) {
  const auto re = Expr("\\w+");
  // Three results stay alive together and are read after later searches, so none may rest on
  // memory that the expression reuses.
  const auto first = re->Matches("alpha beta");
  const auto match = re->Match("gamma");
  const auto second = re->Matches("delta epsilon zeta");
  EXPECT_EQ(first->Item(1)->Value(), "beta");
  EXPECT_EQ(match->Value(), "gamma");
  EXPECT_EQ(second->Count(), 3);
  for (int round = 0; round < 3; ++round) {  // results dropped at once: memory is taken again
    EXPECT_EQ(re->Matches("one two")->Item(1)->Value(), "two");
    EXPECT_EQ(re->Matches("été x")->Item(0)->Length(), 3);  // \w takes every script's letters
  }
  EXPECT_EQ(first->Item(0)->Value(), "alpha");
}

TEST(RegularExpression, PositionsHoldInAnyOrderOfAccess) {
  // Long enough that matches lie far apart in bytes; every kind of character on the way.
  std::string text;
  // Multiples of 7 add 5000 one-byte letters, the others 6 units in 11 bytes, so byte and unit
  // offsets drift apart. The number 0 is at unit 5001; 1 is at unit 5009 but byte 5014.
  for (int i = 0; i < 3000; ++i) {
    text += (i % 7 == 0) ? std::string(5000, 'x') : "é€😀 w";
    text += std::to_string(i) + " ";
  }
  // The expected positions, found in the UTF-16 form of the text.
  const std::u16string units = Utf8ToUtf16(text);
  std::vector<std::pair<int, int>> expected;
  for (std::size_t i = 0; i < units.size();) {
    if (units[i] < u'0' || units[i] > u'9') {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < units.size() && units[i] >= u'0' && units[i] <= u'9') ++i;
    expected.emplace_back(static_cast<int>(start + 1), static_cast<int>(i - start));
  }

  // ASSERT leaves the enclosing function with a plain return, so the lambda may not return a
  // value; a failure ends that check alone, not the loops.
  const auto check = [&](const std::shared_ptr<IMatchCollection>& matches, int k) {
    const auto m = matches->Item(k);
    ASSERT_EQ(m->Index(), expected[k].first) << k;
    ASSERT_EQ(m->Length(), expected[k].second) << k;
  };
  const auto re = Expr("\\d+");
  auto matches = re->Matches(text);
  ASSERT_EQ(matches->Count(), static_cast<int>(expected.size()));
  // Backwards first, then forwards and scattered, with a new collection each time so that nothing
  // worked out for one order can help the next.
  for (int k = matches->Count() - 1; k >= 0; --k) check(matches, k);
  matches = re->Matches(text);
  for (int k = 0; k < matches->Count(); ++k) check(matches, k);
  matches = re->Matches(text);
  // There are 3000 matches and 7919 shares no factor with 3000, so the indexes 0, 1919, 838 and so
  // on visit each match once. The largest product, 2999 * 7919, fits in an int.
  for (int k = 0; k < matches->Count(); ++k) check(matches, (k * 7919) % matches->Count());

  // Start positions far into the text.
  const auto last = re->Match(text, expected.back().first);
  EXPECT_EQ(last->Index(), expected.back().first);
  // Number 1500 has four digits; starting one unit inside it finds "500" there.
  EXPECT_EQ(re->Match(text, expected[1500].first + 1)->Index(), expected[1500].first + 1);  // the rest of it
  EXPECT_EQ(re->Match(text, expected[1500].first + expected[1500].second)->Index(), expected[1501].first);
}

TEST(RegularExpression, BadPatternsFailAtFirstUseUnlessCompiled) {
  const auto late = Expr("a(b");  // no failure yet
  try {
    late->IsMatch("ab");
    FAIL() << "no error for a bad pattern";
  } catch (const ERegularExpressionError& e) {
    EXPECT_EQ(e.Message(), "Error in regular expression at offset 3: missing closing parenthesis");
    EXPECT_EQ(e.ClassName(), "ERegularExpressionError");
  }
  EXPECT_THROW(late->Replace("ab", "x"), ERegularExpressionError);  // and again, not a crash
  EXPECT_THROW(late->Split("ab"), ERegularExpressionError);
  // Compiled moves the failure into the creation, so no match call is needed.
  EXPECT_THROW(Expr("[z-a]", {RegExOption::Compiled}), ERegularExpressionError);
  EXPECT_THROW(RegEx::Match("x", "*"), ERegularExpressionError);
  EXPECT_THROW(Expr("\xff")->IsMatch("x"), ERegularExpressionError) << "bad UTF-8 in a pattern";

  // An empty pattern is an error with its own message, not one that matches everywhere.
  try {
    Expr("")->Match("abc");
    FAIL() << "no error for an empty pattern";
  } catch (const ERegularExpressionError& e) {
    EXPECT_EQ(e.Message(), "A regular expression specified in RegEx is required");
  }
}

TEST(RegularExpression, RunawayBacktrackingIsAnErrorNotAHang) {
  // The trailing "!" makes "$" fail after the run of a, which forces backtracking through the ways
  // to divide 40 letters; "(a+)+" alone has 2^39 of them.
  const std::string subject = std::string(40, 'a') + "!";
  for (const char* pattern : {"(a+)+$", "(a|aa)+$", "(\\w+\\s?)*$"}) {
    const auto re = Expr(pattern);
    EXPECT_THROW(re->IsMatch(subject), ERegularExpressionError) << pattern;
    EXPECT_THROW(re->Matches(subject), ERegularExpressionError) << pattern;
    // "(\w+\s?)*$" could match the empty text after "!", which does not count as a match.
    EXPECT_FALSE(re->IsMatch("!")) << "the expression stays usable";
    EXPECT_TRUE(re->IsMatch("aa")) << pattern;
  }
  try {
    Expr("(a+)+$")->Match(subject);
  } catch (const ERegularExpressionError& e) {
    EXPECT_NE(e.Message().find("limit"), std::string::npos) << e.Message();
  }
}

TEST(RegularExpression, DeepMatchesOnLongSubjectsEndWithAResultOrAnError) {
  // Each repetition of the group nests the backtracking one level deeper.
  std::string subject;
  for (int i = 0; i < 200000; ++i) subject += "ab";
  for (const char* pattern : {"^(?:a|b)*c", "^(?:a|b)*$", "^(a|b)*+$", "^(?:(a)|b)*?$"}) {
    try {
      // The result is dropped because a match, a miss and a limit error are all accepted; the
      // point is that 400000 characters do not exhaust the stack.
      Expr(pattern)->IsMatch(subject);
    } catch (const ERegularExpressionError& e) {
      EXPECT_NE(e.Message().find("limit"), std::string::npos) << e.Message();
    }
  }
}

TEST(RegularExpression, ReplaceCountsFromTheStart) {
  const auto re = Expr("\\d");
  EXPECT_EQ(re->Replace("1a2b3", "#"), "#a#b#");
  // Zero and negative counts replace everything; a positive count takes that many matches from the
  // left.
  EXPECT_EQ(re->Replace("1a2b3", "#", 0), "#a#b#");
  EXPECT_EQ(re->Replace("1a2b3", "#", -1), "#a#b#");
  EXPECT_EQ(re->Replace("1a2b3", "#", -7), "#a#b#");
  EXPECT_EQ(re->Replace("1a2b3", "#", 1), "#a2b3");
  EXPECT_EQ(re->Replace("1a2b3", "#", 2), "#a#b3");
  EXPECT_EQ(re->Replace("abc", "#"), "abc");
  EXPECT_EQ(re->Replace("", "#"), "");
  EXPECT_EQ(Expr("é")->Replace("été", "e"), "ete");
}

struct ReplacementCase {
  const char* pattern;
  const char* subject;
  const char* replacement;
  const char* expected;
};

class RegExReplacementText : public ::testing::TestWithParam<ReplacementCase> {};

TEST_P(RegExReplacementText, ExpandsReferences) {
  const ReplacementCase& c = GetParam();
  EXPECT_EQ(Expr(c.pattern)->Replace(c.subject, c.replacement), c.expected) << c.replacement;
}

// Two digits are read as one group number if the pattern has that many groups: "$12" gives l with
// twelve groups, but group 1 and a literal 2 with one. "$+" means the last group of the pattern
// even when it took no part, hence "." for "a". The letter codes change the case of the group
// after them, so \F1 turns "éCOLE" into "École"; \U without a number stays as text.
INSTANTIATE_TEST_SUITE_P(
    Syntax, RegExReplacementText,
    ::testing::Values(
        ReplacementCase{"(\\w+) (\\w+)", "hello world", "$2 $1", "world hello"},
        ReplacementCase{"(\\w+) (\\w+)", "hello world", "\\2-\\1", "world-hello"},
        ReplacementCase{"(\\w+) (\\w+)", "hello world", "${2}${1}", "worldhello"},
        ReplacementCase{"(\\w+) (\\w+)", "hello world", "$0|$&", "hello world|hello world"},
        ReplacementCase{"(a)", "xay", "$12", "xa2y"},         // no group 12: group 1, then "2"
        ReplacementCase{"(a)", "xay", "$9", "xy"},            // no group 9: dropped
        ReplacementCase{"(a)", "xay", "x${9}y", "xxyy"},
        ReplacementCase{"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)", "abcdefghijkl", "$12$11-$10", "lk-j"},
        ReplacementCase{"(?<word>\\w+)", "hi", "<${word}>", "<hi>"},
        ReplacementCase{"(?<word>\\w+)", "hi", "<\\g<word>>", "<hi>"},
        ReplacementCase{"(?<word>\\w+)", "hi", "<${other}>", "<>"},
        ReplacementCase{"b", "abc", "[$`|$'|$_]", "a[a|c|abc]c"},
        ReplacementCase{"(a)(b)?", "a", "$+.", "."},          // the pattern's last group
        ReplacementCase{"(a)(b)?", "ab", "$+.", "b."},
        ReplacementCase{"b", "abc", "$+", "abc"},             // no groups: the whole match
        ReplacementCase{"b", "abc", "$$ \\$ \\\\", "a$ $ \\c"},
        ReplacementCase{"b", "abc", "x$", "ax$c"},            // "$" at the end stays
        ReplacementCase{"b", "abc", "x\\", "ax\\c"},
        ReplacementCase{"b", "abc", "$x \\t ${ \\g", "a$x \\t ${ \\gc"},
        ReplacementCase{"(\\S+)", "héllo", "\\U1", "HÉLLO"},
        ReplacementCase{"(\\S+)", "HÉLLO", "\\L1", "héllo"},
        ReplacementCase{"(\\S+)", "éCOLE", "\\F1/\\I1", "École/École"},
        ReplacementCase{"b", "abc", "\\U", "a\\Uc"},
        ReplacementCase{"(b)", "abc", "€$1😀", "a€b😀c"}));

TEST(RegularExpression, MatchResultExpandsAReplacement) {
  const auto m = Expr("(\\d+)-(\\d+)")->Match("from 10-20 on");
  // $` is the text before the match, here "from " with its blank; the text around the match is not
  // otherwise part of the result.
  EXPECT_EQ(m->Result("$2..$1 [$`]"), "20..10 [from ]");
  EXPECT_EQ(Expr("x")->Match("abc")->Result("$0"), "");
}

TEST(RegularExpression, EvaluatorReplacesEachMatch) {
  const auto re = Expr("\\d+");
  int calls = 0;
  const std::string out = re->Replace("€1 😀22 3", [&](const std::shared_ptr<IMatch>& m) {
    ++calls;
    EXPECT_TRUE(m->Success());
    // Index refers to the original input, not to the growing output: 22 reports unit 6 although
    // the first match was already replaced by the longer "<2:1>".
    return "<" + std::to_string(m->Index()) + ":" + m->Value() + ">";
  });
  EXPECT_EQ(out, "€<2:1> 😀<6:22> <9:3>");
  EXPECT_EQ(calls, 3);

  EXPECT_EQ(re->Replace("1 2 3", [](const std::shared_ptr<IMatch>&) { return std::string("#"); }, 2), "# # 3");

  // A failing evaluator stops the replacement; the expression serves the next call.
  EXPECT_THROW(re->Replace("1 2", [](const std::shared_ptr<IMatch>&) -> std::string { throw Exception("stop"); }),
               Exception);
  EXPECT_EQ(re->Replace("1 2", "#"), "# #");

  EXPECT_EQ(RegEx::Replace("ab", "(?<c>\\w)", [](const std::shared_ptr<IMatch>& m) {
              return (*m->Groups())["c"]->Value() + ".";
            }),
            "a.b.");
}

struct SplitCase {
  const char* pattern;
  const char* input;
  // Zero or less means no limit. Otherwise it bounds the cuts, not the entries: "a1b2c" with limit
  // 2 is cut once, yet gives three entries because the captured 1 is added.
  int limit;
  // 1-based UTF-16 unit where the search for separators begins; the text before it stays in the
  // first piece.
  int start;
  Strings pieces;
};

class RegExSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(RegExSplit, CutsBetweenMatches) {
  const SplitCase& c = GetParam();
  EXPECT_EQ(Expr(c.pattern)->Split(c.input, c.limit, c.start), c.pieces);
}

// A match adds the text of the pattern's last group between the pieces, empty if that group was
// skipped. With start 3, the comma at 2 in "a,b,c,d" is not seen, so the first piece is "a,b";
// limit 4 then gives three pieces, while 3 and 2 both give two.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegExSplit,
    ::testing::Values(
        SplitCase{",", "a,b,,c", 0, 1, {"a", "b", "", "c"}},
        SplitCase{",", "a,b,c,", -3, 1, {"a", "b", "c", ""}},
        SplitCase{",", "a,b,c", 1, 1, {"a,b,c"}},
        SplitCase{",", "a,b,c", 2, 1, {"a", "b,c"}},
        SplitCase{",", "a,b,c", 3, 1, {"a", "b", "c"}},
        SplitCase{";", "a,b,c", 0, 1, {"a,b,c"}},
        SplitCase{",", "", 0, 1, {""}},
        SplitCase{"(\\d)", "a1b2c", 0, 1, {"a", "1", "b", "2", "c"}},
        SplitCase{"(\\d)", "a1b2c", 2, 1, {"a", "1", "b2c"}},
        SplitCase{"(x)?(\\d)", "a1b", 0, 1, {"a", "1", "b"}},       // the last group's text
        SplitCase{"(\\d)(x)?", "a1b", 0, 1, {"a", "", "b"}},
        SplitCase{"€", "é€😀€x", 0, 1, {"é", "😀", "x"}},
        // With a start, earlier separators stay, and the limit counts one piece less.
        SplitCase{",", "a,b,c,d", 0, 3, {"a,b", "c", "d"}},
        SplitCase{",", "é,😀,c,d", 0, 4, {"é,😀", "c", "d"}},
        SplitCase{",", "a,b,c,d", 4, 3, {"a,b", "c", "d"}},
        SplitCase{",", "a,b,c,d", 3, 3, {"a,b", "c,d"}},
        SplitCase{",", "a,b,c,d", 2, 3, {"a,b", "c,d"}},
        SplitCase{",", "a,b,c,d", 0, 8, {"a,b,c,d"}},
        SplitCase{",", "a,b", 0, 9, {"a,b"}}));

TEST(RegularExpression, SplitWithoutALimitMakesAtMostAHundredPieces) {
  std::string input;
  for (int i = 0; i < 150; ++i) input += std::to_string(i) + ",";
  const Strings pieces = Expr(",")->Split(input);
  ASSERT_EQ(pieces.size(), 100u);
  EXPECT_EQ(pieces[0], "0");
  EXPECT_EQ(pieces[98], "98");
  EXPECT_EQ(pieces[99].substr(0, 7), "99,100,");
  EXPECT_EQ(RegEx::Split(input, ",").size(), 100u);
  // An explicit 0 lifts the cap that holds when the limit is left out: 150 separators make 151
  // pieces, the last one empty.
  EXPECT_EQ(Expr(",")->Split(input, 0).size(), 151u);
}

TEST(RegularExpression, EscapeQuotesEveryMetaCharacter) {
  // The second argument turns * into (.*) and ? into (.) as capturing wildcards; other special
  // characters, such as the backslash below, are still escaped.
  EXPECT_EQ(RegEx::Escape("a*b?", true), "a(.*)b(.)");
  EXPECT_EQ(RegEx::Escape("a*b?"), "a\\*b\\?");
  EXPECT_EQ(RegEx::Escape("\\[]^$.|?*+(){}"), "\\\\\\[\\]\\^\\$\\.\\|\\?\\*\\+\\(\\)\\{\\}");
  EXPECT_EQ(RegEx::Escape("a\\*", true), "a\\\\(.*)");
  // A CR LF pair becomes escape sequences, while a lone CR or LF passes unchanged.
  EXPECT_EQ(RegEx::Escape("x\r\ny\rz\n", false), "x\\r\\ny\rz\n");
  EXPECT_EQ(RegEx::Escape("# é €", true), "# é €");

  // An escaped text matches itself and nothing else.
  const std::string literal = "C:\\Temp\\(1)+[x].{2}$^|?*";
  const auto re = Expr(RegEx::Escape(literal));
  EXPECT_EQ(re->Match("see " + literal + " here")->Value(), literal);
  EXPECT_FALSE(re->IsMatch("C:\\Temp\\1+x.2"));
  // The mask becomes "(.*)\.tx(.)", so group 1 holds "notes" and group 2 the last t.
  EXPECT_EQ(Expr("^" + RegEx::Escape("*.tx?", true) + "$")->Match("notes.txt")->Groups()->Item(2)->Value(), "t");
}

TEST(RegularExpression, FacadeTakesTheInputFirst) {
  EXPECT_TRUE(RegEx::IsMatch("Hello", "^h", {RegExOption::IgnoreCase}));
  EXPECT_FALSE(RegEx::IsMatch("Hello", "^h"));
  EXPECT_EQ(RegEx::Match("a1", "\\d")->Index(), 2);
  EXPECT_EQ(RegEx::Match("A1", "a\\d", {RegExOption::IgnoreCase})->Value(), "A1");
  EXPECT_EQ(RegEx::Matches("1 2", "\\d")->Count(), 2);
  EXPECT_EQ(RegEx::Matches("1 A", "[a\\d]", {RegExOption::IgnoreCase})->Count(), 2);
  EXPECT_EQ(RegEx::Split("a b", " "), (Strings{"a", "b"}));
  EXPECT_EQ(RegEx::Split("aXb", "x", {RegExOption::IgnoreCase}), (Strings{"a", "b"}));
  // \w* first takes the 4 and gives it back for (\d); .* swallows ".1", so the two digits replace
  // the whole input.
  EXPECT_EQ(RegEx::Replace("4.5.1", "^\\w*(\\d)\\.(\\d).*", "$1$2"), "45");
  EXPECT_EQ(RegEx::Replace("aA", "a", "-", {RegExOption::IgnoreCase}), "--");
  EXPECT_EQ(RegEx::Match("Western (Windows 1252)", "\\((.*)\\)")->Groups()->Item(1)->Value(), "Windows 1252");
}

}  // namespace
}  // namespace quillon
