#include "plugins/file/checksums/hash_alg.h"

namespace quillon {

std::string THashAlg::HashToDisplay(const THashDigest& digest) const {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  const int bytes = digestSize_ / 8;
  for (int i = 0; i < bytes && i < int(digest.size()); ++i) {
    text += kDigits[digest[std::size_t(i)] >> 4];
    text += kDigits[digest[std::size_t(i)] & 0x0F];
  }
  return text;
}

std::string THashAlg::HashToDataString(const THashDigest& digest) const {
  const int bytes = digestSize_ / 8;
  std::string text;
  for (int i = 0; i < bytes && i < int(digest.size()); ++i) text += char(digest[std::size_t(i)]);
  return text;
}

}  // namespace quillon
