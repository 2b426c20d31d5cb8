#include "core/process/output_line_splitter.h"

#include <array>

namespace quillon {

namespace {

// Bytes that end the plain stretch of text being copied. UTF-8 continuation and lead bytes
// are all above 0x7F, so a byte scan never cuts a character.
constexpr std::array<bool, 256> MakeSpecialBytes() {
  std::array<bool, 256> special{};
  for (int c = 0; c < 32; ++c) special[c] = c != '\t';
  return special;
}
constexpr std::array<bool, 256> kSpecial = MakeSpecialBytes();

}  // namespace

void TOutputLineSplitter::EndLine() {
  std::string line;
  line.swap(current_);
  lineProc_(std::move(line));
}

void TOutputLineSplitter::Add(std::string_view text) {
  std::size_t p = 0;
  const std::size_t n = text.size();
  if (pendingCarriageReturn_ && n > 0) {
    pendingCarriageReturn_ = false;
    if (text[0] == '\n') {
      EndLine();
      p = 1;
    }
  }
  while (p < n) {
    std::size_t start = p;
    while (p < n && !kSpecial[static_cast<unsigned char>(text[p])]) ++p;
    current_.append(text.data() + start, p - start);
    if (p >= n) break;
    const char c = text[p++];
    if (c == '\n') {
      EndLine();
    } else if (c == '\r') {
      if (p >= n) {
        pendingCarriageReturn_ = true;
      } else if (text[p] == '\n') {
        ++p;
        EndLine();
      }
    } else if (c == '\0') {
      current_ += ' ';
    }
  }
}

void TOutputLineSplitter::Finish() {
  pendingCarriageReturn_ = false;
  if (!current_.empty()) EndLine();
}

}  // namespace quillon
