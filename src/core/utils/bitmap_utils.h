// Bitmaps to and from the hexadecimal text of their stream form, as icons are kept in
// project and action-package files.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

class TBitmap;

struct TBitmapUtils {
  // The bitmap's bytes as upper-case hexadecimal, two characters a byte.
  static std::string GetBitmapAsString(const TBitmap& bitmap);
  // Reads length div 2 bytes from the text and loads them into the bitmap. A character that
  // is not hexadecimal raises EConvertError naming it; bytes that are not a bitmap raise
  // EInvalidGraphic, and the bitmap keeps its former image in both cases.
  static void SetBitmapFromString(std::string_view text, TBitmap& bitmap);
};

}  // namespace quillon
