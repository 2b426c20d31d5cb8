/*
 * Checks conversion, validation, position mapping and case handling of UTF-8 text, with byte
 * strings spelled out as escapes. Malformed input is treated as ordinary data: a maximal broken
 * sequence is one error, becomes one U+FFFD and takes one UTF-16 unit, and the conversion, length
 * and position functions have to agree on that. Small hand-written tables pin the direct
 * functions, which then serve as the reference for Utf16PositionMap on long random texts.
 */
#include "core/base/unicode.h"

#include <gtest/gtest.h>

#include <clocale>
#include <random>
#include <string>

namespace quillon {
namespace {

// "a", "é" (2 bytes), "€" (3 bytes), "😀" (4 bytes, a surrogate pair), "b".
const std::string kMixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" "b";

TEST(UnicodeTest, ConvertsValidTextBothWays) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  // The case with an embedded NUL gives its length of 3 on both sides, because a bare literal
  // would stop at the NUL and test only "a".
  const Case cases[] = {
      {"", u""},
      {"abc", u"abc"},
      {"\xC3\xA9", u"\u00E9"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
      {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {kMixed, u"a\u00E9\u20AC\xD83D\xDE00" u"b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
    EXPECT_TRUE(IsValidUtf8(c.utf8)) << c.utf8;
    EXPECT_EQ(Utf16Length(c.utf8), c.utf16.size()) << c.utf8;
  }
}

TEST(UnicodeTest, ReplacesEachMaximalInvalidSequenceOnce) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  // How many replacements appear depends on where a sequence stops being possible. E2 82 is a good
  // start of a character, so it is one error and the "A" after it survives. After E0 the byte 80
  // is not allowed, so E0, 80 and AF are three errors. The literal before "A" is split because A
  // is a hex digit and would be read into the escape.
  const Case cases[] = {
      {"\x80", u"\uFFFD"},                                  // stray continuation byte
      {"a\xC3", u"a\uFFFD"},                                // truncated at the end
      {"\xE2\x82" "A", u"\uFFFD" u"A"},                     // truncated prefix is one error
      {"\xF0\x9F\x98", u"\uFFFD"},                          // truncated emoji
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                        // overlong lead
      {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},              // overlong three-byte form
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},              // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},    // beyond U+10FFFF
      {"\xFF\xFE", u"\uFFFD\uFFFD"},
      {"\xC3\xA9\x80\xC3\xA9", u"\u00E9\uFFFD\u00E9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << testing::PrintToString(c.utf8);
    EXPECT_FALSE(IsValidUtf8(c.utf8)) << testing::PrintToString(c.utf8);
    EXPECT_EQ(Utf16Length(c.utf8), c.utf16.size()) << testing::PrintToString(c.utf8);
  }
}

// The prefix is a byte count, and the flag separates text that may continue in a later chunk from
// text that is broken already. "a" E2 82 gives 1 and true, since one more byte could finish the
// character; with "A" behind it the prefix is still 1 but the flag is false.
TEST(UnicodeTest, ValidPrefixStopsAtTheFirstBadSequenceAndTellsATruncatedEnd) {
  struct Case {
    std::string bytes;
    std::size_t prefix;
    bool truncated;
  };
  const Case cases[] = {
      {"", 0, false},
      {"plain ascii text longer than a block", 36, false},
      {kMixed, kMixed.size(), false},
      {"abcdefgh\xC3", 8, true},                   // cut after a full block of ASCII
      {"a\xE2\x82", 1, true},
      {"a\xF0\x9F\x98", 1, true},
      {"abcdefghij\x80xyz", 10, false},            // stray continuation byte
      {"a\xE2\x82" "A", 1, false},                  // broken, not cut off
      {"\xC3\xA9\xED\xA0\x80", 2, false},          // encoded surrogate
      {"\xF4\x90\x80\x80", 0, false},             // beyond U+10FFFF
      {"\xC3\xA9\xFF", 2, false},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected value, so the check passes only if the call writes
    // the flag, even for empty text.
    bool truncated = !c.truncated;
    EXPECT_EQ(ValidUtf8Prefix(c.bytes, &truncated), c.prefix) << testing::PrintToString(c.bytes);
    EXPECT_EQ(truncated, c.truncated) << testing::PrintToString(c.bytes);
  }
}

// ASCII is passed in blocks of several bytes: a bad byte or a cut sequence is found in any
// place of a long run, and a valid sequence there is passed.
TEST(UnicodeTest, ValidPrefixFindsWhatStandsAnywhereInALongAsciiRun) {
  // Moving the position from 0 to 79 puts the odd byte at each offset within a block and into
  // several successive blocks.
  for (std::size_t at = 0; at < 80; ++at) {
    const std::string ascii(at, 'x');
    // The three calls expect false, true and false in turn, so each has to overwrite what was left
    // in the flag before it.
    bool truncated = true;
    EXPECT_EQ(ValidUtf8Prefix(ascii + "\x80" + std::string(40, 'y'), &truncated), at) << at;
    EXPECT_FALSE(truncated);
    // Nothing may follow the two bytes here: with more text behind them they would be an error and
    // not a cut.
    EXPECT_EQ(ValidUtf8Prefix(ascii + "\xE2\x82", &truncated), at) << at;
    EXPECT_TRUE(truncated);
    const std::string valid = ascii + "\xE2\x82\xAC" + std::string(40, 'y');
    EXPECT_EQ(ValidUtf8Prefix(valid, &truncated), valid.size()) << at;
    EXPECT_FALSE(truncated);
  }
}

TEST(UnicodeTest, AppendsCodePointsAndReplacesWhatIsNoCharacter) {
  std::string out;
  for (char32_t cp : {char32_t(0x61), char32_t(0xE9), char32_t(0x20AC), char32_t(0x1F600)}) AppendUtf8(out, cp);
  // The first 10 bytes are the four characters appended, 1 + 2 + 3 + 4 bytes, without the closing
  // "b".
  EXPECT_EQ(out, kMixed.substr(0, 10));
  out.clear();
  // Both ends of the surrogate range and the first value past U+10FFFF; each is written as the
  // three bytes of U+FFFD.
  for (char32_t cp : {char32_t(0xD800), char32_t(0xDFFF), char32_t(0x110000)}) AppendUtf8(out, cp);
  EXPECT_EQ(out, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(UnicodeTest, ReplacesLoneSurrogates) {
  const std::string fffd = "\xEF\xBF\xBD";
  EXPECT_EQ(Utf16ToUtf8(u"\xD83D"), fffd);
  EXPECT_EQ(Utf16ToUtf8(u"a\xDE00" u"b"), "a" + fffd + "b");
  // A low half before a high half is no pair, so two replacements result.
  EXPECT_EQ(Utf16ToUtf8(u"\xDE00\xD83D"), fffd + fffd);
  // The first high half is replaced alone and must not consume the second, which still pairs with
  // DE00 to form the emoji.
  EXPECT_EQ(Utf16ToUtf8(u"\xD83D\xD83D\xDE00"), fffd + "\xF0\x9F\x98\x80");
}

TEST(UnicodeTest, ConvertsPositionsBetweenUtf16AndBytes) {
  // Byte offsets in kMixed: a 0, é 1, € 3, emoji 6, b 10, end 11.
  // UTF-16 indexes:          a 0, é 1, € 2, emoji 3 and 4, b 5, end 6.
  const std::pair<std::size_t, std::size_t> utf16ToByte[] = {
      {0, 0}, {1, 1}, {2, 3}, {3, 6}, {4, 6}, {5, 10}, {6, 11}, {100, 11}};
  // Index 4 is the second half of the emoji and goes back to the emoji's first byte, 6. An index
  // past the end, such as 100, gives the text size, 11.
  for (auto [index, offset] : utf16ToByte) {
    EXPECT_EQ(Utf16IndexToByteOffset(kMixed, index), offset) << index;
  }
  const std::pair<std::size_t, std::size_t> byteToUtf16[] = {
      {0, 0}, {1, 1}, {2, 1}, {3, 2}, {5, 2}, {6, 3}, {9, 3}, {10, 5}, {11, 6}, {99, 6}};
  // A byte inside a character gives the index of that character: offsets 6 and 9 both give 3,
  // never the middle of the pair. Offsets past the end give the full UTF-16 length.
  for (auto [offset, index] : byteToUtf16) {
    EXPECT_EQ(ByteOffsetToUtf16Index(kMixed, offset), index) << offset;
  }
  EXPECT_EQ(Utf16Length(kMixed), 6u);
}

// A long text of every kind of character and of invalid bytes, so that characters and errors
// straddle the map's internal block boundaries.
std::string RandomText(std::size_t pieces, unsigned seed) {
  // Neighbouring pieces may join: E2 82 followed by 80 is a valid character, and so is F0 9F 98
  // followed by 80. The number of errors therefore can't be told from the pieces, and the tests
  // compare functions with each other instead.
  const char* const parts[] = {"a", "Z", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\x80",
                               "\xE2\x82", "\xF0\x9F\x98", "\xED\xA0\x80", "\xFF", "\n"};
  // The seed is fixed, so a failure can be repeated with the seed that the message prints.
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(parts) - 1);
  std::string text;
  for (std::size_t i = 0; i < pieces; ++i) text += parts[pick(random)];
  return text;
}

TEST(UnicodeTest, PositionMapAgreesWithDirectConversionEverywhere) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    const std::string text = RandomText(700, seed);
    const Utf16PositionMap map(text);
    ASSERT_EQ(map.Utf16Length(), Utf16Length(text));
    ASSERT_EQ(map.Utf16Length(), Utf8ToUtf16(text).size());
    // Goes two past the end, so the map has to clamp in the same way as the direct function. The
    // offsets inside characters and broken sequences are covered too.
    for (std::size_t offset = 0; offset <= text.size() + 2; ++offset) {
      ASSERT_EQ(map.ToUtf16Index(offset), ByteOffsetToUtf16Index(text, offset)) << seed << " " << offset;
    }
    for (std::size_t index = 0; index <= map.Utf16Length() + 2; ++index) {
      ASSERT_EQ(map.ToByteOffset(index), Utf16IndexToByteOffset(text, index)) << seed << " " << index;
    }
  }
}

TEST(UnicodeTest, PositionMapRoundTripsCharacterBoundaries) {
  const std::string text = RandomText(500, 9);
  const Utf16PositionMap map(text);
  const std::u16string utf16 = Utf8ToUtf16(text);
  for (std::size_t index = 0; index <= utf16.size(); ++index) {
    // The second half of a pair can't round-trip: its byte offset is the start of the character,
    // which maps back to the index before it. Looking at two units is enough, because the
    // conversion turns broken input into U+FFFD and leaves no lone surrogates.
    const bool insidePair = index > 0 && index < utf16.size() && utf16[index] >= 0xDC00 &&
                            utf16[index] <= 0xDFFF && utf16[index - 1] >= 0xD800 && utf16[index - 1] <= 0xDBFF;
    if (insidePair) continue;
    ASSERT_EQ(map.ToUtf16Index(map.ToByteOffset(index)), index);
  }
}

TEST(UnicodeTest, PositionMapOfEmptyText) {
  const Utf16PositionMap map("");
  EXPECT_EQ(map.Utf16Length(), 0u);
  EXPECT_EQ(map.ToUtf16Index(0), 0u);
  EXPECT_EQ(map.ToUtf16Index(5), 0u);
  EXPECT_EQ(map.ToByteOffset(3), 0u);
}

TEST(UnicodeTest, ChangesCaseOfNonAsciiLetters) {
  struct Case {
    std::string lower;
    std::string upper;
  };
  // Only letters that map back to themselves belong in this table, since each row is checked in
  // both directions. One-way cases stand after the loop.
  const Case cases[] = {
      {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"},                                  // été
      {"\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
       "\xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2"},                         // привет
      {"\xCF\x83\xCE\xB1", "\xCE\xA3\xCE\x91"},                                    // σα
      {"x\xE2\x82\xAC\xF0\x9F\x98\x80" "1", "X\xE2\x82\xAC\xF0\x9F\x98\x80" "1"},  // no case
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnicodeUpper(c.lower), c.upper);
    EXPECT_EQ(UnicodeLower(c.upper), c.lower);
  }
  // One character to one character: the sharp s has no single upper-case letter.
  EXPECT_EQ(UnicodeUpper("stra\xC3\x9F" "e"), "STRA\xC3\x9F" "E");
  // Invalid bytes survive untouched.
  EXPECT_EQ(UnicodeUpper("a\xFF\xE2\x82" "b"), "A\xFF\xE2\x82" "B");
}

TEST(UnicodeTest, CaseMappingIgnoresTheProcessLocale) {
  // A null locale only asks for the current one. The name is copied because the next setlocale
  // call may overwrite the returned buffer.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(UnicodeUpper("\xC3\xA9"), "\xC3\x89");
  EXPECT_TRUE(SameTextUnicode("\xC3\xA9", "\xC3\x89"));
  // The locale belongs to the whole process, so it is put back for the tests that run later.
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(UnicodeTest, ComparesIgnoringCase) {
  struct Case {
    std::string a;
    std::string b;
    bool same;
  };
  // Byte lengths can't decide the result: "k" is one byte and the Kelvin sign three, yet they
  // match. FF and a real U+FFFD both decode to the code point FFFD, so a comparison has to take
  // validity into account as well.
  const Case cases[] = {
      {"", "", true},
      {"Name", "nAME", true},
      {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", true},  // été / ÉTÉ
      {"\xC3\xA9", "e", false},
      {"k", "\xE2\x84\xAA", true},                       // Kelvin sign
      {"ab", "abc", false},
      {"abc", "ab", false},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", true},
      {"a\xFF", "A\xFF", true},
      {"\xFF", "\xFE", false},
      {"\xFF", "\xEF\xBF\xBD", false},                   // an error is not its replacement
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameTextUnicode(c.a, c.b), c.same) << testing::PrintToString(c.a) << " vs "
                                                 << testing::PrintToString(c.b);
  }
}

struct Utf8DecodeCase {
  std::string bytes;
  char32_t codePoint;
  // For a broken sequence this is the number of bytes that make up the error, so a caller can step
  // over it and go on: 2 for E2 82 before a letter, but 1 for ED A0 80, where the second byte is
  // already impossible.
  unsigned length;
  bool valid;
  bool truncated;
};

class DecodeUtf8Test : public ::testing::TestWithParam<Utf8DecodeCase> {};

TEST_P(DecodeUtf8Test, ReadsOneCharacter) {
  const Utf8DecodeCase& c = GetParam();
  // The size tells the decoder where input ends, which is what separates a sequence cut by the end
  // from one cut by another byte.
  const Utf8Decoded d = DecodeUtf8(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size());
  EXPECT_EQ(d.codePoint, c.codePoint);
  EXPECT_EQ(d.length, c.length);
  EXPECT_EQ(d.valid, c.valid);
  EXPECT_EQ(d.truncated, c.truncated);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, DecodeUtf8Test,
    ::testing::Values(Utf8DecodeCase{"ax", U'a', 1, true, false}, Utf8DecodeCase{"\xC3\xA9x", 0xE9, 2, true, false},
                      Utf8DecodeCase{"\xE2\x82\xAC", 0x20AC, 3, true, false},
                      Utf8DecodeCase{"\xF0\x9F\x98\x80", 0x1F600, 4, true, false},
                      Utf8DecodeCase{"\xC0\xAF", 0xFFFD, 1, false, false},        // overlong lead
                      Utf8DecodeCase{"\xED\xA0\x80", 0xFFFD, 1, false, false},    // surrogate
                      Utf8DecodeCase{"\xE2\x82x", 0xFFFD, 2, false, false},        // cut by a letter
                      Utf8DecodeCase{"\xF0\x9F\x98", 0xFFFD, 3, false, true},     // cut by the end
                      Utf8DecodeCase{"\x80", 0xFFFD, 1, false, false}));

}  // namespace
}  // namespace quillon
