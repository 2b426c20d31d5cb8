// The EXIF orientation reader and patcher on hand-built blocks: both byte orders, and blocks
// cut short anywhere, which read as none.
#include "plugins/file/images/exif_orientation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace quillon {
namespace {

// A JPEG head: SOI, an APP1 with a TIFF structure whose IFD0 holds a width tag and the
// orientation, then a comment and the start of scan.
std::string Jpeg(bool bigEndian, int orientation) {
  const auto u16 = [bigEndian](int v) {
    return bigEndian ? std::string{char(v >> 8), char(v & 0xFF)} : std::string{char(v & 0xFF), char(v >> 8)};
  };
  const auto u32 = [&](int v) { return bigEndian ? u16(v >> 16) + u16(v & 0xFFFF) : u16(v & 0xFFFF) + u16(v >> 16); };
  std::string tiff = std::string(bigEndian ? "MM" : "II") + u16(42) + u32(8);
  tiff += u16(2);
  tiff += u16(0x0100) + u16(3) + u32(1) + u16(640) + u16(0);
  tiff += u16(0x0112) + u16(3) + u32(1) + u16(orientation) + u16(0);
  tiff += u32(0);
  const std::string payload = std::string("Exif\0\0", 6) + tiff;
  const int length = int(payload.size()) + 2;
  std::string jpeg = "\xFF\xD8\xFF\xE1";
  jpeg += char(length >> 8);
  jpeg += char(length & 0xFF);
  jpeg += payload;
  jpeg += std::string("\xFF\xFE\x00\x04hi", 6);
  jpeg += "\xFF\xDA";
  return jpeg;
}

TEST(ExifOrientation, ReadsAndPatchesBothByteOrders) {
  for (bool bigEndian : {false, true}) {
    std::string jpeg = Jpeg(bigEndian, 6);
    EXPECT_EQ(ReadExifOrientation(jpeg), 6);
    const std::string before = jpeg;
    ASSERT_TRUE(PatchExifOrientation(jpeg, 1));
    EXPECT_EQ(ReadExifOrientation(jpeg), 1);
    // Only the two bytes of the value differ.
    int differing = 0;
    for (std::size_t i = 0; i < jpeg.size(); ++i) differing += jpeg[i] != before[i];
    EXPECT_EQ(differing, 1);
  }
}

TEST(ExifOrientation, EveryTruncationReadsAsNoExif) {
  const std::string whole = Jpeg(false, 8);
  // Cut anywhere before the end of the EXIF segment.
  const std::size_t end = 4 + (std::size_t(uint8_t(whole[4])) << 8 | uint8_t(whole[5]));
  for (std::size_t length = 0; length < end; ++length) {
    std::string cut = whole.substr(0, length);
    EXPECT_EQ(ReadExifOrientation(cut), 0) << length;
    EXPECT_FALSE(PatchExifOrientation(cut, 1)) << length;
  }
}

// The block as image libraries keep it: the APP1 payload, with its "Exif" header or bare.
TEST(ExifOrientation, PatchesABlockWithOrWithoutItsHeader) {
  for (bool bigEndian : {false, true}) {
    const std::string jpeg = Jpeg(bigEndian, 6);
    const std::string payload = jpeg.substr(6, jpeg.find("\xFF\xFE", 6) - 6);
    for (const std::string& block : {payload, payload.substr(6)}) {
      std::string patched = block;
      ASSERT_TRUE(PatchExifBlockOrientation(patched, 1)) << bigEndian;
      // The same block put back into the JPEG reads as upright.
      std::string rebuilt = jpeg;
      rebuilt.replace(6 + payload.size() - patched.size(), patched.size(), patched);
      EXPECT_EQ(ReadExifOrientation(rebuilt), 1) << bigEndian << " " << block.size();
    }
  }
  std::string none("Exif\0\0MM", 8);
  EXPECT_FALSE(PatchExifBlockOrientation(none, 1));
}

TEST(ExifOrientation, NoExifBlockOrNoJpegIsZero) {
  EXPECT_EQ(ReadExifOrientation(std::string("\xFF\xD8\xFF\xDA", 4)), 0);
  EXPECT_EQ(ReadExifOrientation("\x89PNG\r\n"), 0);
  std::string damaged = Jpeg(true, 3);
  damaged[12] = 'X';  // the byte-order mark
  EXPECT_EQ(ReadExifOrientation(damaged), 0);
}

}  // namespace
}  // namespace quillon
