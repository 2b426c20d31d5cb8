#include "core/project/formats/dsl_text_decoding.h"

#include <utility>

#include "core/base/unicode.h"
#include "core/utils/encodings.h"

namespace quillon {

std::string DecodeProjectText(std::string_view bytes, bool cut) {
  std::size_t markLength = 0;
  const TEncoding* encoding = TEncoding::DetectPreamble(bytes, markLength);
  bytes.remove_prefix(markLength);
  if (encoding == nullptr) {
    bool truncated = false;
    const std::size_t valid = ValidUtf8Prefix(bytes, &truncated);
    if (valid == bytes.size() || (cut && truncated)) return std::string(bytes.substr(0, valid));
    return TEncoding::Ansi().Decode(bytes);
  }
  if (cut && encoding != &TEncoding::Utf8()) bytes.remove_suffix(bytes.size() % 2);
  if (cut && encoding == &TEncoding::Utf8()) {
    bool truncated = false;
    const std::size_t valid = ValidUtf8Prefix(bytes, &truncated);
    if (truncated) bytes = bytes.substr(0, valid);
  }
  return encoding->Decode(bytes);
}

std::string DecodeWholeProjectText(std::string&& bytes) {
  std::size_t markLength = 0;
  if (TEncoding::DetectPreamble(bytes, markLength) == nullptr && ValidUtf8Prefix(bytes) == bytes.size())
    return std::move(bytes);
  return DecodeProjectText(std::string_view(bytes));
}

}  // namespace quillon
