#include "core/utils/regex_subject.h"

#include <cstdint>
#include <cstring>

namespace quillon {

namespace {

// Farther than this, a position map converts faster than counting forward.
constexpr std::size_t kForwardScan = 4096;

// Offset of the first byte above 127, or the size when there is none; eight bytes a step.
std::size_t FirstNonAscii(std::string_view text) {
  const char* p = text.data();
  const std::size_t n = text.size();
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    if (word & 0x8080808080808080ull) break;
  }
  for (; i < n; ++i) {
    if (static_cast<unsigned char>(p[i]) >= 0x80) return i;
  }
  return n;
}

}  // namespace

TRegExSubject::TRegExSubject(std::shared_ptr<TPerlRegEx> engine, std::string_view text, bool own)
    : engine_(std::move(engine)) {
  Reset(text, own);
}

void TRegExSubject::Reset(std::string_view text, bool own) {
  map_.reset();
  cursorByte_ = 0;
  cursorUnits_ = 0;
  found_.clear();
  if (text.data() == nullptr) text = std::string_view("", 0);
  const std::size_t firstHigh = FirstNonAscii(text);
  ascii_ = firstHigh == text.size();
  if (!ascii_ && !IsValidUtf8(text.substr(firstHigh))) {
    // The engine must never see ill-formed UTF-8; each bad sequence becomes U+FFFD, as it
    // would in any conversion to UTF-16, so positions agree with what callers count.
    owned_ = Utf16ToUtf8(Utf8ToUtf16(text));
    text_ = owned_;
  } else if (own) {
    owned_.assign(text);
    text_ = owned_;
  } else {
    text_ = text;
  }
  stop_ = text_.size();
}

std::size_t TRegExSubject::NextStart(const TRegExSpan& match) const {
  if (match.end > match.start) return match.end;
  // Never reached with empty matches refused; kept so that no search can repeat itself.
  std::size_t next = match.start + 1;
  while (next < text_.size() && (static_cast<unsigned char>(text_[next]) & 0xC0) == 0x80) ++next;
  return next;
}

const Utf16PositionMap& TRegExSubject::Map() const {
  if (!map_) map_ = std::make_unique<Utf16PositionMap>(text_);
  return *map_;
}

// The text is valid UTF-8 here: every byte but a continuation byte starts a character of one
// UTF-16 unit, or of two when it leads four bytes.
std::size_t TRegExSubject::ToUtf16(std::size_t byteOffset) const {
  if (byteOffset > text_.size()) byteOffset = text_.size();
  if (ascii_) return byteOffset;
  if (byteOffset < cursorByte_ || byteOffset - cursorByte_ > kForwardScan) {
    cursorUnits_ = Map().ToUtf16Index(byteOffset);
    cursorByte_ = byteOffset;
    return cursorUnits_;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(text_.data());
  std::size_t units = cursorUnits_;
  for (std::size_t i = cursorByte_; i < byteOffset; ++i) {
    units += ((p[i] & 0xC0) != 0x80) + (p[i] >= 0xF0);
  }
  cursorByte_ = byteOffset;
  cursorUnits_ = units;
  return units;
}

std::size_t TRegExSubject::ToByte(std::size_t utf16Index) const {
  if (ascii_) return utf16Index < text_.size() ? utf16Index : text_.size();
  return Map().ToByteOffset(utf16Index);
}

std::size_t TRegExSubject::Utf16Length() const { return ascii_ ? text_.size() : Map().Utf16Length(); }

}  // namespace quillon
