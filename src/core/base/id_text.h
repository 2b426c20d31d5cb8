// An object identity's text, kept in the space of a std::string without a heap block when it
// has the registry GUID form: a project holds one or more per object, by the hundred thousand.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/short_text.h"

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
  // The same text, kept in place: what the run's messages quote.
  TShortText ShortText() const;
  bool Empty() const { return form_ == TForm::Empty; }
  // The same text; a GUID told in upper and in lower case is two texts.
  bool operator==(const TIdText& other) const noexcept;

 private:
  enum class TForm : uint8_t { Empty, UpperGuid, LowerGuid, Other };

  // Frees the text of another form, if held, and leaves the identity empty.
  void ForgetOther() noexcept;
  // The text of a GUID form, into 38 bytes.
  void FormatGuid(char* text) const noexcept;

  // A GUID's bytes, or the block of any other text, as form_ says: an action holds three
  // identities, and the two share their space.
  union {
    std::array<uint8_t, 16> bytes_{};
    std::string* other_;
  };
  TForm form_ = TForm::Empty;
};

}  // namespace quillon
