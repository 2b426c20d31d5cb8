/*
 * Checks and builds BMP data in memory. Loading reads size, depth and layout from the headers,
 * tests them against the byte count and only then takes over the buffer; resizing writes new
 * headers in front of zeroed pixels. Both set the bytes, width and height together at the end, so
 * the three stay in step.
 */
#include "core/graphics/bitmap.h"

#include <cstdlib>
#include <limits>

namespace quillon {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kCoreHeaderSize = 12;  // the oldest form: 16-bit width and height
constexpr std::size_t kInfoHeaderSize = 40;
constexpr uint32_t kRgb = 0;
constexpr uint32_t kBitFields = 3;

// Little-endian, whatever the machine's own order, and without a range check: the caller must know
// that four bytes exist at that place. Bytes 36 04 00 00 give 0x436, which is 1078.
uint32_t ReadU32(const std::vector<uint8_t>& b, std::size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}

uint16_t ReadU16(const std::vector<uint8_t>& b, std::size_t at) {
  return uint16_t(b[at] | b[at + 1] << 8);
}

void WriteU32(std::vector<uint8_t>& b, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

void WriteU16(std::vector<uint8_t>& b, std::size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}

[[noreturn]] void Invalid() { throw EInvalidGraphic("Bitmap image is not valid"); }

bool ValidBitCount(uint16_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

void TBitmap::LoadFromBytes(std::vector<uint8_t> bytes) {
  if (bytes.size() < kFileHeaderSize + kCoreHeaderSize || bytes[0] != 'B' || bytes[1] != 'M')
    Invalid();
  const uint32_t pixelOffset = ReadU32(bytes, 10);
  const uint32_t headerSize = ReadU32(bytes, kFileHeaderSize);
  // This bound also covers the field reads below: a 40-byte header implies at least 54 bytes, and
  // the last field read ends before byte 34.
  if (headerSize < kCoreHeaderSize || headerSize > bytes.size() - kFileHeaderSize) Invalid();

  int64_t width = 0;
  int64_t height = 0;
  uint16_t planes = 0;
  uint16_t bits = 0;
  uint32_t compression = kRgb;
  if (headerSize == kCoreHeaderSize) {
    width = ReadU16(bytes, 18);
    height = ReadU16(bytes, 20);
    planes = ReadU16(bytes, 22);
    bits = ReadU16(bytes, 24);
  } else if (headerSize >= kInfoHeaderSize) {
    // The cast brings the sign back, so a top-down height of -16 does not arrive as a huge
    // positive number.
    width = int32_t(ReadU32(bytes, 18));
    height = int32_t(ReadU32(bytes, 22));
    planes = ReadU16(bytes, 26);
    bits = ReadU16(bytes, 28);
    compression = ReadU32(bytes, 30);
  } else {
    Invalid();
  }
  // A top-down image stores a negative height; INT32_MIN has no positive counterpart.
  if (width <= 0 || height == 0 || height == std::numeric_limits<int32_t>::min()) Invalid();
  if (planes != 1 || !ValidBitCount(bits)) Invalid();
  // Pixels may not start inside the headers. The upper bound also keeps the subtraction in the
  // size check below from wrapping.
  if (pixelOffset < kFileHeaderSize + headerSize || pixelOffset > bytes.size()) Invalid();

  if (compression == kRgb || compression == kBitFields) {
    // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 is 3, so 12
    // bytes. Even the largest width and height at 32 bits keep pixelBytes within 64 bits.
    const uint64_t rowBytes = ((uint64_t(width) * bits + 31) / 32) * 4;
    const uint64_t pixelBytes = rowBytes * uint64_t(std::llabs(height));
    if (pixelBytes > bytes.size() - pixelOffset) Invalid();
  }

  bytes_ = std::move(bytes);
  width_ = int(width);
  height_ = int(std::llabs(height));
}

void TBitmap::SetSize(int width, int height) {
  if (width < 0 || height < 0) throw EArgumentException("Bitmap size cannot be negative");
  // One zero side is enough: 5 x 0 becomes 0 x 0.
  if (width == 0 || height == 0) {
    bytes_.clear();
    width_ = height_ = 0;
    return;
  }
  // Rows of 32-bit pixels need no padding. A 16 x 16 image takes 1024 pixel bytes, 1078 in total,
  // and that total must fit the header's 32-bit size field.
  const uint64_t pixelBytes = uint64_t(width) * uint64_t(height) * 4;
  const uint64_t total = kFileHeaderSize + kInfoHeaderSize + pixelBytes;
  if (total > std::numeric_limits<uint32_t>::max())
    throw EArgumentException("Bitmap size is too large");
  std::vector<uint8_t> bytes(std::size_t(total), 0);
  bytes[0] = 'B';
  bytes[1] = 'M';
  WriteU32(bytes, 2, uint32_t(total));
  WriteU32(bytes, 10, uint32_t(kFileHeaderSize + kInfoHeaderSize));
  WriteU32(bytes, 14, uint32_t(kInfoHeaderSize));
  WriteU32(bytes, 18, uint32_t(width));
  // A positive height means rows stored bottom-up. The compression field at 30 stays zero, which
  // is kRgb.
  WriteU32(bytes, 22, uint32_t(height));
  WriteU16(bytes, 26, 1);
  WriteU16(bytes, 28, 32);
  WriteU32(bytes, 34, uint32_t(pixelBytes));
  bytes_ = std::move(bytes);
  width_ = width;
  height_ = height;
}

}  // namespace quillon
