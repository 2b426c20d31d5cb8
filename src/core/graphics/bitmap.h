// A bitmap image kept in its stream form, the BMP file format, so icons stored as text in
// project and package files round-trip byte for byte; only the header is interpreted.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/base/exception.h"

namespace quillon {

QUILLON_DECLARE_EXCEPTION(EInvalidGraphic, Exception);  // bytes that are not a bitmap

class TBitmap {
 public:
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return bytes_.empty(); }

  // The stream form; empty for an empty (0 x 0) bitmap.
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

  // Takes a BMP file's bytes. Raises EInvalidGraphic "Bitmap image is not valid" when the
  // header is not a BMP header or its pixel data lies outside the bytes; the bitmap is then
  // left as it was.
  void LoadFromBytes(std::vector<uint8_t> bytes);

  // Resizes to a blank 32-bit image (all pixels zero); 0 x 0 empties the bitmap.
  void SetSize(int width, int height);

 private:
  std::vector<uint8_t> bytes_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace quillon
