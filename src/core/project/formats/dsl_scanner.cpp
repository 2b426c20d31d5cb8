#include "core/project/formats/dsl_scanner.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "core/base/unicode.h"

namespace quillon {
namespace {

using K = TDSLTokenKind;

// Every byte that ends a word is a control character or the blank.
bool EndsWord(char c) {
  return static_cast<unsigned char>(c) <= ' ' && (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0');
}

// The bytes that start a word where no other token can start: the scanner's common case.
bool StartsWord(char c) {
  return static_cast<unsigned char>(c) > '>' || (c > '"' && c != '+' && c != '=' && c != '>');
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHighs = 0x8080808080808080ULL;

uint64_t EightAt(std::string_view text, std::size_t at) {
  uint64_t eight;
  std::memcpy(&eight, text.data() + at, sizeof eight);
  return eight;
}

static_assert(std::endian::native == std::endian::little, "the eight-byte scans take the first byte as the lowest");

// A mark in the high bit of the first byte of the eight (in memory order) that is below n
// (n at most 128); 0 when none is. Bytes above the first may be marked wrongly, so only the
// lowest mark counts.
uint64_t FirstBelow(uint64_t eight, uint8_t n) { return (eight - kOnes * n) & ~eight & kHighs; }

}  // namespace

TDSLToken TDSLScanner::Next() {
  const std::size_t start = pos_;
  const char c = At(pos_);
  // Blanks and words are most of a file: they are told apart before anything else.
  if (c == ' ' || c == '\t') {
    pos_ = BlanksEnd(pos_ + 1);
    return Make(K::tkWhiteSpace, start);
  }
  if (StartsWord(c)) {
    ++pos_;
    return Word(start);
  }
  // A NUL ends the text: the scanner stays in front of it, so every further call ends here too.
  if (c == '\0') return Make(K::tkEOF, start);
  ++pos_;
  switch (c) {
    case '\r':
    case '\n': {
      if (c == '\r' && At(pos_) == '\n') ++pos_;
      const TDSLToken token = Make(K::tkLineEnd, start);
      ++line_;
      lineStart_ = pos_;
      return token;
    }
    case '"':
      return scriptMode_ ? Word(start) : QuotedText(start);
    case '+':
      return Make(K::tkPlus, start);
    case '=':
      return Make(K::tkEquals, start);
    case '>':
      return Make(K::tkGreaterThan, start);
    default:
      return Word(start);
  }
}

// Indentation and names make up most of a project file, so both are scanned eight bytes at a
// time while the text has eight left.
std::size_t TDSLScanner::BlanksEnd(std::size_t offset) const {
  const std::string_view text = text_;
  while (offset + 8 <= text.size()) {
    // Blanks read as zero bytes here; the first other byte is the lowest non-zero one.
    const uint64_t others = EightAt(text, offset) ^ (kOnes * uint8_t(' '));
    if (others == 0) {
      offset += 8;
      continue;
    }
    offset += std::size_t(__builtin_ctzll(others)) / 8;
    if (text[offset] != '\t') return offset;
    ++offset;
  }
  while (offset < text.size() && (text[offset] == ' ' || text[offset] == '\t')) ++offset;
  return offset;
}

std::size_t TDSLScanner::WordEnd(std::size_t offset) const {
  // A word runs to a control character or the blank, and most of those end it.
  const std::string_view text = text_;
  while (offset + 8 <= text.size()) {
    const uint64_t marks = FirstBelow(EightAt(text, offset), uint8_t(' ') + 1);
    if (marks == 0) {
      offset += 8;
      continue;
    }
    offset += std::size_t(__builtin_ctzll(marks)) / 8;
    if (EndsWord(text[offset])) return offset;
    ++offset;
  }
  while (offset < text.size() && !EndsWord(text[offset])) ++offset;
  return offset;
}

TDSLToken TDSLScanner::Word(std::size_t start) {
  pos_ = WordEnd(pos_);
  const K kind = GetKeyword(text_.substr(start, pos_ - start), start == origin_);
  // Only words switch script mode, so the switch is here.
  if (kind == K::tkBeginScript) {
    scriptMode_ = true;
  } else if (kind == K::tkEndScript) {
    scriptMode_ = false;
  }
  return Make(kind, start);
}

TDSLToken TDSLScanner::QuotedText(std::size_t quote) {
  // The quotes belong to no token; the text's line and column are those where it starts.
  TDSLToken token{K::tkQuotedText, line_, quote + 1, 0, lineStart_};
  int backslashes = 0;
  for (;;) {
    const char c = At(pos_);
    if (c == '\0') break;
    if (c == '"' && backslashes % 2 == 0) break;
    ++pos_;
    backslashes = c == '\\' ? backslashes + 1 : 0;
    // Line breaks inside the quotes count lines, so later positions stay right.
    if (c == '\n' || (c == '\r' && At(pos_) != '\n')) {
      ++line_;
      lineStart_ = pos_;
    }
  }
  token.end = pos_;
  if (At(pos_) == '"') ++pos_;
  return token;
}

bool TDSLScanner::PlainValue(TDSLPlainValue& found) {
  // Inside a script quotes are plain: the general path reads what little is there.
  if (scriptMode_) return false;
  std::size_t at = BlanksEnd(pos_);
  if (At(at) != '=') return false;
  at = BlanksEnd(at + 1);
  const std::size_t start = at;
  const char first = At(start);
  if (first == '"') {
    // A value that runs past its line, or to a NUL, is left to the general path and its errors.
    int backslashes = 0;
    for (++at;; ++at) {
      const char c = At(at);
      if (c == '\0' || IsLineEnd(c)) return false;
      if (c == '"' && backslashes % 2 == 0) break;
      backslashes = c == '\\' ? backslashes + 1 : 0;
    }
    found.value = TDSLToken{K::tkQuotedText, line_, start + 1, at, lineStart_};
    // A "+" after the blanks continues the value, and its line end is no longer this one's.
    at = BlanksEnd(at + 1);
  } else if (StartsWord(first)) {
    at = WordEnd(start + 1);
    if (GetKeyword(text_.substr(start, at - start), start == origin_) != K::tkText) return false;
    found.value = TDSLToken{K::tkText, line_, start, at, lineStart_};
  } else {
    return false;
  }
  if (!IsLineEnd(At(at))) return false;
  do {
    const std::size_t lineEnd = at;
    at += At(at) == '\r' && At(at + 1) == '\n' ? 2 : 1;
    found.lineEnd = TDSLToken{K::tkLineEnd, line_, lineEnd, at, lineStart_};
    ++line_;
    lineStart_ = at;
  } while (IsLineEnd(At(at)));
  pos_ = at;
  return true;
}

int TDSLScanner::ColumnOf(std::size_t lineStart, std::size_t offset) const {
  if (offset <= lineStart) return 1 - int(lineStart - offset);
  if (lineStart >= text_.size()) return 1 + int(offset - lineStart);
  return 1 + int(Utf16Length(text_.substr(lineStart, offset - lineStart)));
}

}  // namespace quillon
