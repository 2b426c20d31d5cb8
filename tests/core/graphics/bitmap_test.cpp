/*
 * Checks the in-memory BMP image and its conversion to and from hex text. SetSize produces a
 * complete file image, which the tests reload, patch at fixed header offsets or turn into text. A
 * load either replaces the whole image or raises and leaves the former one in place.
 */
#include "core/graphics/bitmap.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/utils/bitmap_utils.h"

namespace quillon {
namespace {

// Gives a valid image as raw bytes, for tests that then damage or alter one field.
std::vector<uint8_t> Blank(int width, int height) {
  TBitmap b;
  b.SetSize(width, height);
  return b.Bytes();
}

// Writes v lowest byte first, as BMP headers store numbers: 0x7fffffff becomes ff ff ff 7f. The
// caller must leave four bytes from at onwards.
void Put32(std::vector<uint8_t>& b, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

TEST(BitmapTest, SetSizeMakesAReadableBlankImage) {
  TBitmap b;
  b.SetSize(16, 16);
  EXPECT_EQ(b.Width(), 16);
  EXPECT_EQ(b.Height(), 16);
  // File header, info header and four bytes per pixel: 14 + 40 + 1024 = 1078.
  EXPECT_EQ(b.Bytes().size(), 14u + 40u + 16u * 16u * 4u);

  TBitmap copy;
  copy.LoadFromBytes(b.Bytes());
  EXPECT_EQ(copy.Width(), 16);
  EXPECT_EQ(copy.Bytes(), b.Bytes());

  b.SetSize(0, 0);
  EXPECT_TRUE(b.Empty());
  EXPECT_EQ(b.Width(), 0);
}

TEST(BitmapTest, TopDownImagesReportAPositiveHeight) {
  auto bytes = Blank(3, 2);
  // Offset 22 holds the height. A negative value marks rows stored from the top down, so -2 must
  // be reported as 2.
  Put32(bytes, 22, uint32_t(-2));
  TBitmap b;
  b.LoadFromBytes(bytes);
  EXPECT_EQ(b.Height(), 2);
}

TEST(BitmapTest, RefusesBytesThatAreNotABitmapAndKeepsTheFormerImage) {
  // Each entry breaks one thing in a valid 4 by 4 image. The offsets are 10 for the pixel start,
  // 14 for the header size, 18 for the width, 22 for the height, 26 for the planes and 28 for the
  // bit count. The height 0x80000000 has no positive counterpart in 32 bits, so it cannot simply
  // be negated.
  const std::vector<std::pair<const char*, std::function<void(std::vector<uint8_t>&)>>> faults = {
      {"empty", [](auto& b) { b.clear(); }},
      {"signature", [](auto& b) { b[0] = 'X'; }},
      {"truncated pixels", [](auto& b) { b.resize(b.size() - 1); }},
      {"header size beyond the bytes", [](auto& b) { Put32(b, 14, 0x7fffffff); }},
      {"unknown header size", [](auto& b) { Put32(b, 14, 20); }},
      {"zero width", [](auto& b) { Put32(b, 18, 0); }},
      {"most negative height", [](auto& b) { Put32(b, 22, 0x80000000u); }},
      {"huge width", [](auto& b) { Put32(b, 18, 0x7fffffff); }},
      {"planes", [](auto& b) { b[26] = 2; }},
      {"bit count", [](auto& b) { b[28] = 7; }},
      {"pixel offset beyond the end", [](auto& b) { Put32(b, 10, 0xffffffffu); }},
      {"pixel offset inside the header", [](auto& b) { Put32(b, 10, 20); }},
  };
  TBitmap b;
  b.SetSize(2, 2);
  const auto before = b.Bytes();
  for (const auto& [name, spoil] : faults) {
    // A fresh image each round keeps the faults from adding up, while b stays the same to show
    // that no failed load touched it.
    auto bytes = Blank(4, 4);
    spoil(bytes);
    EXPECT_THROW(b.LoadFromBytes(bytes), EInvalidGraphic) << name;
    EXPECT_EQ(b.Bytes(), before) << name;
    EXPECT_EQ(b.Width(), 2) << name;
  }
}

TEST(BitmapUtilsTest, HexTextRoundTrip) {
  TBitmap b;
  b.SetSize(1, 1);
  const std::string text = TBitmapUtils::GetBitmapAsString(b);
  // Two digits per byte: a 1 by 1 image has 14 + 40 + 4 = 58 bytes and so 116 digits.
  ASSERT_EQ(text.size(), b.Bytes().size() * 2);
  EXPECT_EQ(text.substr(0, 4), "424D");  // "BM", upper-case digits
  EXPECT_EQ(text.find_first_of("abcdef"), std::string::npos);

  TBitmap back;
  TBitmapUtils::SetBitmapFromString(text + "F", back);  // an odd last digit is ignored
  EXPECT_EQ(back.Bytes(), b.Bytes());

  std::string lower = text;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  TBitmapUtils::SetBitmapFromString(lower, back);
  EXPECT_EQ(back.Width(), 1);

  EXPECT_EQ(TBitmapUtils::GetBitmapAsString(TBitmap()), "");
}

TEST(BitmapUtilsTest, BadTextRaisesAndLeavesTheBitmap) {
  TBitmap b;
  b.SetSize(2, 2);
  // The exception type tells the stages apart: G is no hex digit and fails in conversion, while
  // empty text and "00112233" convert but give bytes that are no bitmap.
  EXPECT_THROW(TBitmapUtils::SetBitmapFromString("", b), EInvalidGraphic);
  EXPECT_THROW(TBitmapUtils::SetBitmapFromString("424D0G", b), EConvertError);
  EXPECT_THROW(TBitmapUtils::SetBitmapFromString("00112233", b), EInvalidGraphic);
  EXPECT_EQ(b.Width(), 2);
}

}  // namespace
}  // namespace quillon
