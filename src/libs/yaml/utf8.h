// The byte-level text work of the YAML readers that the shared Unicode helpers leave out:
// checking UTF-8 a block at a time, and turning UTF-16 of either byte order into UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/base/unicode.h"

namespace quillon::yaml {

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
