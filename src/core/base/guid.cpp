#include "core/base/guid.h"

#include <cstdint>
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

}  // namespace

std::string NewGuidString() {
  static constexpr char kHex[] = "0123456789ABCDEF";
  uint64_t high = Generator()();
  uint64_t low = Generator()();
  // Version 4, variant 1.
  high = (high & ~uint64_t(0xF000)) | uint64_t(0x4000);
  low = (low & ~(uint64_t(0xC) << 60)) | (uint64_t(0x8) << 60);
  // Every object a project holds gets one: the text is made in place, with one allocation.
  std::string text(38, '-');
  std::size_t at = 0;
  text[at++] = '{';
  auto put = [&](uint64_t value, int nibbles) {
    for (int i = nibbles - 1; i >= 0; --i) text[at++] = kHex[(value >> (i * 4)) & 0xF];
  };
  put(high >> 32, 8);
  ++at;
  put(high >> 16, 4);
  ++at;
  put(high, 4);
  ++at;
  put(low >> 48, 4);
  ++at;
  put(low, 12);
  text[at] = '}';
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
