#include "core/project/formats/dsl_text_end.h"

#include <utility>

#include "core/base/unicode.h"
#include "core/utils/encodings.h"

namespace quillon {
namespace {

// Enough raw bytes after a NUL for the characters an error message quotes after it.
constexpr std::size_t kBytesFromNul = 128;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

TDSLTextEnd::TDSLTextEnd(std::string_view head) {
  std::size_t markLength = 0;
  marked_ = TEncoding::DetectPreamble(head, markLength);
  bigEndian_ = marked_ == &TEncoding::Utf16BE();
  Add(head.substr(markLength));
}

bool TDSLTextEnd::Utf8() const { return marked_ != nullptr ? marked_ == &TEncoding::Utf8() : valid_; }

bool TDSLTextEnd::Settled() const {
  return nul_ && fromNul_.size() >= kBytesFromNul && (marked_ != nullptr || !valid_);
}

void TDSLTextEnd::Add(std::string_view bytes) {
  if (marked_ != nullptr && marked_ != &TEncoding::Utf8()) {
    AddUtf16(bytes);
  } else {
    AddBytes(bytes);
  }
}

// A character of the text before any NUL: a line break starts the next line.
void TDSLTextEnd::AddUnit(char32_t unit, int units) {
  if (unit == '\n' && afterCr_) {
    afterCr_ = false;
    return;
  }
  afterCr_ = unit == '\r';
  if (unit == '\r' || unit == '\n') {
    ++line_;
    column_ = ansiColumn_ = 0;
  } else {
    column_ += units;
    ++ansiColumn_;
  }
  offset_ += units;
  ++ansiOffset_;
}

void TDSLTextEnd::AddUtf16(std::string_view bytes) {
  const std::string joined = std::exchange(pending_, std::string()) + std::string(bytes);
  std::size_t i = 0;
  for (; !nul_ && i + 1 < joined.size(); i += 2) {
    const auto a = static_cast<unsigned char>(joined[i]);
    const auto b = static_cast<unsigned char>(joined[i + 1]);
    const auto unit = char32_t(bigEndian_ ? (a << 8) | b : (b << 8) | a);
    if (unit == 0) {
      nul_ = true;
      break;
    }
    // Each half of a surrogate pair is one of its character's two units.
    AddUnit(unit, 1);
  }
  if (nul_) {
    KeepFromNul(std::string_view(joined).substr(i));
  } else {
    pending_ = joined.substr(i);
  }
}

void TDSLTextEnd::AddBytes(std::string_view bytes) {
  if (marked_ == nullptr && valid_) {
    // Validity of the whole text: a sequence cut by the end of a block is checked with the next.
    std::string joined = pending_ + std::string(bytes);
    bool truncated = false;
    const std::size_t valid = ValidUtf8Prefix(joined, &truncated);
    if (valid < joined.size() && !truncated) valid_ = false;
    pending_ = valid_ ? joined.substr(valid) : std::string();
  }
  std::size_t i = 0;
  for (; !nul_ && i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == 0) {
      nul_ = true;
      break;
    }
    if (byte < 0x80) {
      AddUnit(byte, 1);
      continue;
    }
    // Beyond ASCII: one character a byte as ANSI reads it, and as UTF-8 reads it one a lead
    // byte, two for a four-byte sequence.
    ++ansiColumn_;
    ++ansiOffset_;
    afterCr_ = false;
    if (IsContinuation(byte)) continue;
    const int units = byte >= 0xF0 ? 2 : 1;
    column_ += units;
    offset_ += units;
  }
  if (nul_) KeepFromNul(bytes.substr(i));
}

void TDSLTextEnd::KeepFromNul(std::string_view bytes) {
  if (fromNul_.size() < kBytesFromNul) fromNul_.append(bytes.substr(0, kBytesFromNul - fromNul_.size()));
}

int TDSLTextEnd::Column() const { return Clamp((Utf8() ? column_ : ansiColumn_) + 1); }

int TDSLTextEnd::Offset() const { return Clamp((Utf8() ? offset_ : ansiOffset_) + 1); }

std::string TDSLTextEnd::FromNul() const {
  if (marked_ != nullptr) {
    std::string_view bytes = fromNul_;
    if (marked_ != &TEncoding::Utf8()) bytes.remove_suffix(bytes.size() % 2);
    return marked_->Decode(bytes);
  }
  if (!Utf8()) return TEncoding::Ansi().Decode(fromNul_);
  bool truncated = false;
  return fromNul_.substr(0, ValidUtf8Prefix(fromNul_, &truncated));
}

}  // namespace quillon
