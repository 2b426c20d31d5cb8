// The byte-level text work of the YAML readers: checking UTF-8, turning UTF-16 into UTF-8,
// and appending code points, without any locale or outside converter.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillon::yaml {

// Appends the UTF-8 form of a code point (U+FFFD for surrogates and values past U+10FFFF).
void AppendUtf8(std::string& out, char32_t codePoint);

struct TDecodeResult {
  std::size_t Consumed = 0;  // input bytes turned into text
  bool Invalid = false;      // decoding stopped at bytes that are not valid text
};

// Length of the longest prefix made of complete, valid UTF-8 sequences. An incomplete
// sequence at the end counts as invalid only when `final` is set.
TDecodeResult CheckUtf8(std::string_view bytes, bool final);

// Decodes UTF-16 (little- or big-endian) and appends UTF-8 to `out`. A surrogate pair split
// by the end of `bytes`, or a last odd byte, is left unconsumed unless `final` is set, in
// which case it is invalid; an unpaired surrogate is invalid.
TDecodeResult DecodeUtf16(std::string_view bytes, bool bigEndian, bool final, std::string& out);

}  // namespace quillon::yaml
