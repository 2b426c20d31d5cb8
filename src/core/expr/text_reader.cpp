/*
 * Keeps a text in memory and moves a 1-based byte position through it together with a line number.
 * Positions saved on a stack are restored by Pop or forgotten by Drop, so a caller can look ahead
 * and go back.
 */
#include "core/expr/text_reader.h"

#include <limits>
#include <utility>

#include "core/base/exception.h"
#include "core/base/stream.h"
#include "core/utils/encodings.h"
#include "core/utils/file_reader.h"

namespace quillon {

TTextReader::TTextReader(std::string text) { SetContent(std::move(text)); }

TTextReader::TTextReader(std::string text, int offset, int line) : TTextReader(std::move(text)) {
  // Set after the delegated constructor, whose SetContent puts both at the start.
  position_ = offset;
  line_ = line;
}

TTextReader TTextReader::FromStream(TStream& stream) {
  const std::string bytes = ReadRestOfStream(stream);
  std::size_t markLength = 0;
  const TEncoding* encoding = TEncoding::DetectPreamble(bytes, markLength);
  if (encoding == nullptr) encoding = &TEncoding::Ansi();
  return TTextReader(encoding->Decode(std::string_view(bytes).substr(markLength)));
}

void TTextReader::SetContent(std::string text) {
  // Offsets are 32-bit throughout the parsing layer.
  if (text.size() > std::size_t(std::numeric_limits<int>::max() - 2))
    throw EArgumentException("Text too long to parse");
  text_ = std::move(text);
  length_ = int(text_.size());
  position_ = length_ == 0 ? -1 : 1;
  line_ = 1;
}

std::string_view TTextReader::SubString(int index, int count) const {
  if (index < 1 || index > length_ || count <= 0) return {};
  // A count past the end is clipped. The view points into text_, so it lasts only until the
  // content changes.
  return std::string_view(text_).substr(std::size_t(index - 1), std::size_t(count));
}

char TTextReader::PeekReverse(int count) const {
  // Count 0 means the character just before the current one: at position 5 the target is 4, and
  // count 1 gives 3.
  const long target = long(position_) - count - 1;
  if (length_ == 0 || target < 1 || target > length_) return '\0';
  return text_[std::size_t(target - 1)];
}

char TTextReader::ReadReverse() {
  if (length_ == 0 || position_ < 1) return '\0';
  const char c = Current();
  --position_;
  if (c == '\n') --line_;
  return c;
}

bool TTextReader::ReadTo(char c) {
  for (;;) {
    const char read = Read();
    // The match is consumed too. It is tested before the end marker, so a search for '\0' succeeds
    // there.
    if (read == c) return true;
    if (read == '\0') return false;
  }
}

bool TTextReader::Pop() {
  if (stack_.empty()) return false;
  position_ = stack_.back().Position;
  line_ = stack_.back().Line;
  stack_.pop_back();
  return true;
}

void TTextReader::Drop() {
  if (!stack_.empty()) stack_.pop_back();
}

bool TTextReader::PopAll() {
  // Each Pop overwrites the one before, so the reader ends at the oldest saved position; false
  // means nothing was saved.
  bool result = false;
  while (!stack_.empty()) result = Pop();
  return result;
}

}  // namespace quillon
