// Turning the bytes of a text file into the engine's UTF-8 text and back, for the encodings
// files are read and written in, with their byte-order marks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/base/encoding_type.h"

namespace quillon {

// The byte-order mark of an encoding; empty for ANSI.
std::string_view EncodingPreamble(TEncodingType encoding);

// Recognises a UTF-8, UTF-16 LE or UTF-16 BE byte-order mark at the start of bytes.
bool DetectByteOrderMark(std::string_view bytes, TEncodingType& encoding, std::size_t& markLength);

// Bytes (without a mark) in the encoding to UTF-8. ANSI is Windows-1252, read without loss:
// its five unassigned bytes become the control characters of the same code. UTF-8 bytes are
// kept as they are; in UTF-16, lone surrogates and an odd last byte become U+FFFD.
std::string DecodeText(std::string_view bytes, TEncodingType encoding);

// UTF-8 to bytes in the encoding, without a mark. Characters that ANSI cannot hold become "?".
std::string EncodeText(std::string_view utf8, TEncodingType encoding);

}  // namespace quillon
