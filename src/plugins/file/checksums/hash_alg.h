// The plug-in's digest components: a title and a size, a string or a file in, a fixed digest
// array out, and the digest's display forms. MD5 is the one algorithm the actions use.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace quillon {

// Large enough for any algorithm; one fills the first DigestSize() / 8 bytes.
using THashDigest = std::array<uint8_t, 64>;

class THashAlg {
 public:
  virtual ~THashAlg() = default;

  std::string Title() const { return title_; }
  // In bits.
  int DigestSize() const { return digestSize_; }

  virtual THashDigest HashString(std::string_view text) = 0;
  // False, with no message, when the file cannot be opened or read.
  virtual bool HashFile(const std::string& fileName, THashDigest& digest) = 0;

  // Upper-case hexadecimal, two digits a byte; empty below 8 bits.
  std::string HashToDisplay(const THashDigest& digest) const;
  // One character a digest byte, the byte's value as its code.
  std::string HashToDataString(const THashDigest& digest) const;

  static void ClearHash(THashDigest& digest) { digest.fill(0); }

 protected:
  THashAlg() = default;
  THashAlg(std::string title, int digestSize) : title_(std::move(title)), digestSize_(digestSize) {}

 private:
  std::string title_ = "<<UNDEFINED>>";
  int digestSize_ = 0;
};

}  // namespace quillon
