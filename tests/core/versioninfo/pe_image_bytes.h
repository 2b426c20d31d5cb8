// The headers of a small PE image, made by hand for tests that look at them: "MZ", the PE
// signature, a file header and an optional header whose CLI header directory is filled or not.
#pragma once

#include <cstdint>
#include <string>

namespace quillon::testing {

inline std::string PeImageBytes(bool managed, bool pe32Plus = false) {
  const uint32_t pe = 0x40;
  const uint32_t optionalSize = pe32Plus ? 240 : 224;
  std::string bytes(pe + 24 + optionalSize + 16, '\0');
  auto put16 = [&](uint32_t at, uint16_t v) {
    bytes[at] = static_cast<char>(v & 0xFF);
    bytes[at + 1] = static_cast<char>(v >> 8);
  };
  auto put32 = [&](uint32_t at, uint32_t v) {
    put16(at, static_cast<uint16_t>(v & 0xFFFF));
    put16(at + 2, static_cast<uint16_t>(v >> 16));
  };
  bytes[0] = 'M';
  bytes[1] = 'Z';
  put32(0x3C, pe);
  bytes.replace(pe, 4, std::string("PE\0\0", 4));
  put16(pe + 4, 0x14C);  // machine
  put16(pe + 20, static_cast<uint16_t>(optionalSize));
  const uint32_t optional = pe + 24;
  put16(optional, pe32Plus ? 0x20B : 0x10B);
  const uint32_t directories = optional + (pe32Plus ? 112 : 96);
  put32(optional + (pe32Plus ? 108 : 92), 16);
  if (managed) {
    put32(directories + 14 * 8, 0x2008);
    put32(directories + 14 * 8 + 4, 72);
  }
  return bytes;
}

}  // namespace quillon::testing
