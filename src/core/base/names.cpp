#include "core/base/names.h"

#include <cstdint>
#include <cstring>

namespace quillon {
namespace {

constexpr uint64_t kOnes = 0x0101010101010101ULL;

// Eight bytes with their ASCII capitals made small, in a few operations: names are compared
// and hashed by the thousand as a project loads. Bytes of 0x80 and above stay as they are.
uint64_t FoldEight(uint64_t x) noexcept {
  const uint64_t heptets = x & (0x7F * kOnes);
  const uint64_t atLeastA = heptets + (0x80 - 'A') * kOnes;
  const uint64_t pastZ = heptets + (0x80 - 'Z' - 1) * kOnes;
  const uint64_t capitals = (atLeastA ^ pastZ) & ~x & (0x80 * kOnes);
  return x | (capitals >> 2);
}

// The bytes of text from `at`, up to eight, in one word; missing bytes are zero.
uint64_t LoadUpToEight(std::string_view text, std::size_t at) noexcept {
  uint64_t word = 0;
  const std::size_t left = text.size() - at;
  if (left >= 8) {
    std::memcpy(&word, text.data() + at, 8);
    return word;
  }
  // Most names are shorter than a word: their tail is taken in at most three loads rather
  // than a byte at a time, the same little-endian word the full load gives.
  const char* bytes = text.data() + at;
  std::size_t done = 0;
  if (left & 4) {
    uint32_t four = 0;
    std::memcpy(&four, bytes, 4);
    word = four;
    done = 4;
  }
  if (left & 2) {
    uint16_t two = 0;
    std::memcpy(&two, bytes + done, 2);
    word |= uint64_t(two) << (8 * done);
    done += 2;
  }
  if (left & 1) word |= uint64_t(static_cast<unsigned char>(bytes[done])) << (8 * done);
  return word;
}

}  // namespace

std::string LowerAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = ToLowerAscii(c);
  return result;
}

std::string UpperAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = ToUpperAscii(c);
  return result;
}

bool SameText(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  if (a.empty()) return true;
  // Names are mostly looked up as they were declared: equal bytes settle it without folding.
  if (std::memcmp(a.data(), b.data(), a.size()) == 0) return true;
  for (std::size_t at = 0; at < a.size(); at += 8) {
    if (FoldEight(LoadUpToEight(a, at)) != FoldEight(LoadUpToEight(b, at))) return false;
  }
  return true;
}

int CompareText(std::string_view a, std::string_view b) noexcept {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Folding to upper case, as stored files were ordered: "_" sorts after the letters.
    const auto ca = static_cast<unsigned char>(ToUpperAscii(a[i]));
    const auto cb = static_cast<unsigned char>(ToUpperAscii(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::size_t NameHash(std::string_view text) noexcept {
  // FNV-1a over the folded bytes, taken eight at a time, then mixed so that every bit of the
  // last word reaches the low bits that buckets are chosen by.
  uint64_t hash = 14695981039346656037ULL ^ text.size();
  for (std::size_t at = 0; at < text.size(); at += 8) {
    hash ^= FoldEight(LoadUpToEight(text, at));
    hash *= 1099511628211ULL;
    hash ^= hash >> 29;
  }
  hash ^= hash >> 32;
  hash *= 0x9E3779B97F4A7C15ULL;
  hash ^= hash >> 29;
  return std::size_t(hash);
}

}  // namespace quillon
