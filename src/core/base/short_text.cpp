#include "core/base/short_text.h"

#include <ostream>

namespace quillon {

void TShortText::InitLong(std::string_view text) {
  std::string* block = new std::string(text);
  std::memcpy(bytes_, &block, sizeof block);
  bytes_[kCapacity] = static_cast<char>(kLong);
}

void TShortText::FreeLong() noexcept {
  delete Long();
  bytes_[kCapacity] = 0;
}

TShortText& TShortText::operator=(const TShortText& other) {
  if (this != &other) *this = other.View();
  return *this;
}

TShortText& TShortText::operator=(TShortText&& other) noexcept {
  if (this == &other) return *this;
  if (IsLong()) FreeLong();
  std::memcpy(bytes_, other.bytes_, sizeof bytes_);
  other.bytes_[kCapacity] = 0;
  return *this;
}

TShortText& TShortText::operator=(std::string_view text) {
  if (IsLong() && text.size() > kCapacity) {
    // The text may be a part of the block itself.
    Long()->assign(text);
    return *this;
  }
  if (IsLong()) {
    // A shorter text may lie in the block that is about to go.
    std::string* block = Long();
    Init(text);
    delete block;
    return *this;
  }
  // A text in place may overlap its own bytes.
  if (text.size() <= kCapacity) {
    if (!text.empty()) std::memmove(bytes_, text.data(), text.size());
    bytes_[kCapacity] = static_cast<char>(text.size());
    return *this;
  }
  Init(text);
  return *this;
}

std::ostream& operator<<(std::ostream& out, const TShortText& text) { return out << text.View(); }

}  // namespace quillon
