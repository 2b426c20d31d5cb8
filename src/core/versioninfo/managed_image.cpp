#include "core/versioninfo/managed_image.h"

#include <cstdint>

namespace quillon {

namespace {

constexpr uint32_t kCliHeaderDirectory = 14;

bool ReadU16(const TByteSource& source, uint64_t offset, uint16_t& value) {
  unsigned char b[2] = {};
  if (!source.Read(offset, b, 2)) return false;
  value = static_cast<uint16_t>(b[0] | b[1] << 8);
  return true;
}

bool ReadU32(const TByteSource& source, uint64_t offset, uint32_t& value) {
  unsigned char b[4] = {};
  if (!source.Read(offset, b, 4)) return false;
  value = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
          static_cast<uint32_t>(b[3]) << 24;
  return true;
}

}  // namespace

bool IsManagedImage(const TByteSource& source) {
  uint16_t mz = 0;
  uint32_t pe = 0, signature = 0;
  if (!ReadU16(source, 0, mz) || mz != 0x5A4D || !ReadU32(source, 0x3C, pe)) return false;  // "MZ"
  if (!ReadU32(source, pe, signature) || signature != 0x00004550) return false;              // "PE\0\0"
  uint16_t optionalSize = 0, magic = 0;
  const uint64_t optional = uint64_t{pe} + 24;
  if (!ReadU16(source, uint64_t{pe} + 20, optionalSize) || !ReadU16(source, optional, magic)) return false;
  uint64_t countField = 0, directories = 0;
  if (magic == 0x10B) {
    countField = 92, directories = 96;
  } else if (magic == 0x20B) {
    countField = 108, directories = 112;
  } else {
    return false;
  }
  uint32_t directoryCount = 0;
  if (!ReadU32(source, optional + countField, directoryCount) || directoryCount <= kCliHeaderDirectory) return false;
  const uint64_t entry = directories + kCliHeaderDirectory * 8;
  if (entry + 8 > optionalSize) return false;
  uint32_t address = 0, size = 0;
  if (!ReadU32(source, optional + entry, address) || !ReadU32(source, optional + entry + 4, size)) return false;
  return address != 0 && size != 0;
}

}  // namespace quillon
