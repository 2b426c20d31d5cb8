/*
 * Converts UTF-8 text to and from the bytes of four encodings and recognises byte order marks.
 * Rows of the table have to hold in both directions, so conversions that lose something are tested
 * apart, one way only.
 */
#include "core/utils/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

using namespace std::string_literals;

struct EncodingCase {
  TEncodingType encoding;
  std::string utf8;
  std::string bytes;
};

class TextEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(TextEncodingTest, EncodesAndDecodes) {
  const EncodingCase& c = GetParam();
  EXPECT_EQ(EncodeText(c.utf8, c.encoding), c.bytes);
  EXPECT_EQ(DecodeText(c.bytes, c.encoding), c.utf8);
}

// The s suffix keeps the zero bytes, at which a plain literal would end. The euro sign U+20AC is
// AC 20 in UTF16 and 20 AC in UFT16BE, and the emoji becomes the pair D83D DE00. No byte order
// mark is written.
INSTANTIATE_TEST_SUITE_P(
    Encodings, TextEncodingTest,
    ::testing::Values(EncodingCase{UTF8, "é€😀", "é€😀"},
                      EncodingCase{UTF16, "aé€😀", "a\0\xE9\0\xAC\x20\x3D\xD8\x00\xDE"s},
                      EncodingCase{UFT16BE, "aé€😀", "\0a\0\xE9\x20\xAC\xD8\x3D\xDE\x00"s},
                      EncodingCase{ANSI, "aé€", "a\xE9\x80"},
                      // The unassigned bytes of Windows-1252 survive a round trip.
                      EncodingCase{ANSI, "\u0081\u008D\u008F\u0090\u009D", "\x81\x8D\x8F\x90\x9D"},
                      EncodingCase{UTF16, "", ""}));

TEST(TextEncodingTest, LossyCases) {
  // The emoji gives one question mark for each of its two UTF-16 units.
  EXPECT_EQ(EncodeText("😀 ő", ANSI), "?? ?");
  EXPECT_EQ(DecodeText("a\0b"s, UTF16), "a\uFFFD");          // odd last byte
  // The literal is split so that "a" is not read as a further hex digit of \xD8.
  EXPECT_EQ(DecodeText("\x3D\xD8" "a\0"s, UTF16), "\uFFFDa");  // lone surrogate
}

TEST(TextEncodingTest, DetectsByteOrderMarks) {
  TEncodingType encoding = ANSI;
  std::size_t length = 0;
  ASSERT_TRUE(DetectByteOrderMark("\xEF\xBB\xBFx", encoding, length));
  EXPECT_EQ(encoding, UTF8);
  EXPECT_EQ(length, 3u);
  ASSERT_TRUE(DetectByteOrderMark("\xFF\xFEx\0"s, encoding, length));
  EXPECT_EQ(encoding, UTF16);
  EXPECT_EQ(length, 2u);
  ASSERT_TRUE(DetectByteOrderMark("\xFE\xFF", encoding, length));
  EXPECT_EQ(encoding, UFT16BE);
  // Two of the three mark bytes are not enough.
  EXPECT_FALSE(DetectByteOrderMark("\xEF\xBB", encoding, length));
  EXPECT_FALSE(DetectByteOrderMark("", encoding, length));
  EXPECT_EQ(EncodingPreamble(ANSI), "");
}

}  // namespace
}  // namespace quillon
