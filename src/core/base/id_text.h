// An object identity's text, kept in the space of a std::string without a heap block when it
// has the registry GUID form: a project holds one or more per object, by the hundred thousand.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quillon {

// Any text can be kept; a GUID text in braces with hyphens and hexadecimal digits all of one
// case is kept as its 16 bytes and given back exactly as it came. Other texts get a block.
class TIdText {
 public:
  TIdText() = default;
  explicit TIdText(std::string_view text) { Assign(text); }
  TIdText(const TIdText& other);
  TIdText& operator=(const TIdText& other);
  TIdText(TIdText&& other) noexcept;
  TIdText& operator=(TIdText&& other) noexcept;
  ~TIdText() { ForgetOther(); }

  // A fresh random identity, the same text NewGuidString would make from the same bits.
  static TIdText NewGuid();

  void Assign(std::string_view text);
  std::string Text() const;
  bool Empty() const { return form_ == TForm::Empty; }

 private:
  enum class TForm : uint8_t { Empty, UpperGuid, LowerGuid, Other };

  // Frees the text of another form, if held, and leaves the identity empty.
  void ForgetOther() noexcept;

  // A GUID's bytes, or the block of any other text, as form_ says: an action holds three
  // identities, and the two share their space.
  union {
    std::array<uint8_t, 16> bytes_{};
    std::string* other_;
  };
  TForm form_ = TForm::Empty;
};

}  // namespace quillon
