// The encoding of a program's output chosen by a Windows code page number, as the program
// actions store it: 1 the OEM code page, 0 the ANSI code page, any other a code page number.
#pragma once

#include <cstdint>

namespace quillon {

class TEncoding;

// Raises EEncodingError for a code page this system cannot convert.
const TEncoding& EncodingOfCodePage(int32_t codePage);

}  // namespace quillon
