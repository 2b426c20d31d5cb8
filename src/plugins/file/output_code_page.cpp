/*
 * Turns a code page number into an encoding by a fixed list of six; any other number, 1252 for
 * example, raises EEncodingError with the number in its text.
 */
#include "plugins/file/output_code_page.h"

#include <string>

#include "core/utils/encodings.h"

namespace quillon {

const TEncoding& EncodingOfCodePage(int32_t codePage) {
  switch (codePage) {
    case 0: return TEncoding::Ansi();
    case 1: return TEncoding::Oem();
    case 1200: return TEncoding::Utf16();
    case 1201: return TEncoding::Utf16BE();
    case 20127: return TEncoding::Ascii();
    case 65001: return TEncoding::Utf8();
    default: break;
  }
  throw EEncodingError("Unknown code page: " + std::to_string(codePage));
}

}  // namespace quillon
