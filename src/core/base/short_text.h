// A short text kept inside the object: an ID, an ID followed by an instance number, a class
// name. The run quotes such texts in every message it posts, and held in place they cost none.
#pragma once

#include <cstddef>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>

namespace quillon {

// Up to kCapacity bytes stay in place: a braced GUID followed by any 32-bit instance number
// fits. A longer text, which no identity the engine makes has, is kept in a block.
class TShortText {
 public:
  static constexpr std::size_t kCapacity = 55;

  TShortText() noexcept { bytes_[kCapacity] = 0; }
  // Implicit, as from a std::string: the records' fields were std::string once.
  TShortText(std::string_view text) { Init(text); }
  TShortText(const std::string& text) { Init(text); }
  TShortText(const char* text) { Init(text); }
  TShortText(const TShortText& other) {
    if (other.IsLong()) {
      InitLong(other.View());
    } else {
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    }
  }
  // A block changes hands; a text in place is copied, all of the bytes at once.
  TShortText(TShortText&& other) noexcept {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    other.bytes_[kCapacity] = 0;
  }
  TShortText& operator=(const TShortText& other);
  TShortText& operator=(TShortText&& other) noexcept;
  TShortText& operator=(std::string_view text);
  ~TShortText() {
    if (IsLong()) FreeLong();
  }

  std::string_view View() const noexcept { return IsLong() ? std::string_view(*Long()) : Inline(); }
  operator std::string_view() const noexcept { return View(); }
  std::string Str() const { return std::string(View()); }
  std::size_t size() const noexcept { return View().size(); }
  bool empty() const noexcept { return bytes_[kCapacity] == 0; }

  friend bool operator==(const TShortText& a, const TShortText& b) noexcept { return a.View() == b.View(); }
  friend bool operator==(const TShortText& a, std::string_view b) noexcept { return a.View() == b; }
  // Each spelling of a text, so that none has two ways to turn into another.
  friend bool operator==(const TShortText& a, const std::string& b) noexcept { return a.View() == b; }
  friend bool operator==(const TShortText& a, const char* b) noexcept { return a.View() == b; }

 private:
  // The last byte holds the length of a text kept in place, or kLong when the first bytes
  // hold the address of the block that keeps it.
  static constexpr unsigned char kLong = 0xFF;

  bool IsLong() const noexcept { return static_cast<unsigned char>(bytes_[kCapacity]) == kLong; }
  std::string_view Inline() const noexcept {
    return {bytes_, static_cast<unsigned char>(bytes_[kCapacity])};
  }
  std::string* Long() const noexcept {
    std::string* block;
    std::memcpy(&block, bytes_, sizeof block);
    return block;
  }
  // Only on an object that holds no block.
  void Init(std::string_view text) {
    if (text.size() > kCapacity) {
      InitLong(text);
      return;
    }
    if (!text.empty()) std::memcpy(bytes_, text.data(), text.size());
    bytes_[kCapacity] = static_cast<char>(text.size());
  }
  void InitLong(std::string_view text);
  void FreeLong() noexcept;

  alignas(std::string*) char bytes_[kCapacity + 1];
};

std::ostream& operator<<(std::ostream& out, const TShortText& text);

}  // namespace quillon
