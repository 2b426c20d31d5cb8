/*
 * Finds the two bytes that hold a JPEG's EXIF orientation and reads or overwrites just those.
 * FindOrientation walks the JPEG markers to the EXIF segment, FindInTiff searches the directory
 * inside it, and both yield a slot with a position and a byte order. Reading and patching share
 * this lookup, so data that reads as having no orientation is also left alone by the patch
 * functions.
 */
#include "plugins/file/images/exif_orientation.h"

#include <cstdint>
#include <fstream>
#include <optional>

namespace quillon {
namespace {

constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kTypeShort = 3;

// Where the orientation's value sits in the data and in which byte order.
struct TOrientationSlot {
  // Counted from the start of the whole data passed in, not from the TIFF header, so it can index
  // that data directly.
  std::size_t Offset;
  bool BigEndian;
};

// Needs at + 1 to lie inside data; callers check the length first. The uint8_t casts keep bytes of
// 0x80 and up from turning negative.
uint16_t Read16(std::string_view data, std::size_t at, bool bigEndian) {
  const auto b0 = uint8_t(data[at]);
  const auto b1 = uint8_t(data[at + 1]);
  return bigEndian ? uint16_t(b0 << 8 | b1) : uint16_t(b1 << 8 | b0);
}

uint32_t Read32(std::string_view data, std::size_t at, bool bigEndian) {
  const uint32_t high = Read16(data, at, bigEndian);
  const uint32_t low = Read16(data, at + 2, bigEndian);
  return bigEndian ? (high << 16 | low) : (low << 16 | high);
}

// The orientation entry of the TIFF structure tiff (the APP1 payload after "Exif\0\0").
std::optional<TOrientationSlot> FindInTiff(std::string_view tiff, std::size_t base) {
  if (tiff.size() < 8) return std::nullopt;
  bool bigEndian;
  if (tiff.substr(0, 2) == "II") {
    bigEndian = false;
  } else if (tiff.substr(0, 2) == "MM") {
    bigEndian = true;
  } else {
    return std::nullopt;
  }
  if (Read16(tiff, 2, bigEndian) != 42) return std::nullopt;
  const uint32_t ifd = Read32(tiff, 4, bigEndian);
  // Comparing ifd first keeps the subtraction from wrapping when the offset lies past the end.
  if (ifd > tiff.size() || tiff.size() - ifd < 2) return std::nullopt;
  const uint16_t count = Read16(tiff, ifd, bigEndian);
  const std::size_t entries = std::size_t(ifd) + 2;
  for (uint16_t i = 0; i < count; ++i) {
    const std::size_t entry = entries + std::size_t(i) * 12;
    if (entry + 12 > tiff.size()) return std::nullopt;
    if (Read16(tiff, entry, bigEndian) != kOrientationTag) continue;
    if (Read16(tiff, entry + 2, bigEndian) != kTypeShort || Read32(tiff, entry + 4, bigEndian) < 1) {
      return std::nullopt;
    }
    // One short fits in the entry's value field, at its start.
    return TOrientationSlot{base + entry + 8, bigEndian};
  }
  return std::nullopt;
}

// Walks the markers before the image data for the first EXIF APP1 segment.
std::optional<TOrientationSlot> FindOrientation(std::string_view jpeg) {
  if (jpeg.size() < 4 || uint8_t(jpeg[0]) != 0xFF || uint8_t(jpeg[1]) != 0xD8) return std::nullopt;
  std::size_t at = 2;
  while (at + 4 <= jpeg.size()) {
    if (uint8_t(jpeg[at]) != 0xFF) return std::nullopt;
    const uint8_t marker = uint8_t(jpeg[at + 1]);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    // Start of scan or end of image: no more metadata markers.
    if (marker == 0xDA || marker == 0xD9) return std::nullopt;
    const std::size_t length = Read16(jpeg, at + 2, true);
    // The length counts its own two bytes, so a value below 2 would make length - 2 wrap.
    if (length < 2 || at + 2 + length > jpeg.size()) return std::nullopt;
    const std::string_view payload = jpeg.substr(at + 4, length - 2);
    // The explicit 6 is needed because the literal holds NULs, at which a plain string_view would
    // stop. An APP1 segment with another header is stepped over.
    if (marker == 0xE1 && payload.size() >= 6 && payload.substr(0, 6) == std::string_view("Exif\0\0", 6)) {
      // For a segment right after the two start bytes, at is 2 and the TIFF data begins at 12.
      return FindInTiff(payload.substr(6), at + 4 + 6);
    }
    at += 2 + length;
  }
  return std::nullopt;
}

bool WriteOrientation(std::string& data, const std::optional<TOrientationSlot>& slot, int orientation) {
  if (!slot) return false;
  // Value 6 is written as 00 06 in big-endian data and as 06 00 otherwise.
  const auto value = uint16_t(orientation);
  data[slot->Offset] = char(slot->BigEndian ? value >> 8 : value & 0xFF);
  data[slot->Offset + 1] = char(slot->BigEndian ? value & 0xFF : value >> 8);
  return true;
}

}  // namespace

int ReadExifOrientation(std::string_view jpeg) {
  const std::optional<TOrientationSlot> slot = FindOrientation(jpeg);
  return slot ? Read16(jpeg, slot->Offset, slot->BigEndian) : 0;
}

bool PatchExifOrientation(std::string& jpeg, int orientation) {
  return WriteOrientation(jpeg, FindOrientation(jpeg), orientation);
}

bool PatchExifBlockOrientation(std::string& exif, int orientation) {
  const std::string_view block = exif;
  const std::string_view header("Exif\0\0", 6);
  const std::optional<TOrientationSlot> slot =
      block.substr(0, 6) == header ? FindInTiff(block.substr(6), 6) : FindInTiff(block, 0);
  return WriteOrientation(exif, slot, orientation);
}

std::string ReadFileHead(const std::string& path, std::size_t limit) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string head(limit, '\0');
  in.read(head.data(), std::streamsize(limit));
  // A file shorter than limit ends the read early; gcount tells how many bytes arrived, and the
  // padding after them is cut off.
  head.resize(std::size_t(in.gcount()));
  return head;
}

}  // namespace quillon
