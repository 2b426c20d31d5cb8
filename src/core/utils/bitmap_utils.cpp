/*
 * Renders a bitmap's bytes as base-16 text and reads such text back, decoding into a separate
 * vector first so that the bitmap is touched only once every digit has proved valid.
 */
#include "core/utils/bitmap_utils.h"

#include <cstdint>
#include <vector>

#include "core/base/exception.h"
#include "core/graphics/bitmap.h"
#include "core/utils/base_n.h"

namespace quillon {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  throw EConvertError("'" + std::string(1, c) + "' is not a hexadecimal digit");
}

}  // namespace

std::string TBitmapUtils::GetBitmapAsString(const TBitmap& bitmap) {
  const auto& bytes = bitmap.Bytes();
  return EncodeBase16(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void TBitmapUtils::SetBitmapFromString(std::string_view text, TBitmap& bitmap) {
  // An odd last character is dropped by the division and never examined: "4D5" yields the single
  // byte 0x4D, from 4 << 4 | 13.
  std::vector<uint8_t> bytes(text.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = uint8_t(HexValue(text[2 * i]) << 4 | HexValue(text[2 * i + 1]));
  bitmap.LoadFromBytes(std::move(bytes));
}

}  // namespace quillon
