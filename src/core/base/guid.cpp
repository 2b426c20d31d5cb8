#include "core/base/guid.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <random>

namespace quillon {

namespace {

// One generator per thread, seeded from the system's entropy: identities must not repeat
// across processes that start at the same moment.
std::mt19937_64& Generator() {
  thread_local std::mt19937_64 generator([] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }());
  return generator;
}

uint64_t ToBigEndian(uint64_t value) {
  if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(value);
  return value;
}

}  // namespace

std::array<uint8_t, 16> NewGuidBytes() {
  // The generator is looked up once: a thread-local of a shared library costs a call to reach.
  std::mt19937_64& generator = Generator();
  uint64_t high = generator();
  uint64_t low = generator();
  // Version 4, variant 1.
  high = (high & ~uint64_t(0xF000)) | uint64_t(0x4000);
  low = (low & ~(uint64_t(0xC) << 60)) | (uint64_t(0x8) << 60);
  // The high word's top byte comes first: each word is stored in one go, most significant first.
  std::array<uint8_t, 16> bytes;
  const uint64_t words[2] = {ToBigEndian(high), ToBigEndian(low)};
  std::memcpy(bytes.data(), words, sizeof words);
  return bytes;
}

std::string NewGuidString() {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const std::array<uint8_t, 16> bytes = NewGuidBytes();
  // Every object a project holds gets one: the text is made in place, with one allocation.
  std::string text(38, '-');
  text[0] = '{';
  text[37] = '}';
  std::size_t at = 1;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) ++at;
    text[at++] = kHex[bytes[i] >> 4];
    text[at++] = kHex[bytes[i] & 0xF];
  }
  return text;
}

bool IsGuidString(std::string_view text) {
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
  for (std::size_t i = 1; i < 37; ++i) {
    const char c = text[i];
    if (i == 9 || i == 14 || i == 19 || i == 24) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) {
      return false;
    }
  }
  return true;
}

}  // namespace quillon
