#include "core/base/id_text.h"

#include <cstring>
#include <utility>

#include "core/base/guid.h"

namespace quillon {
namespace {

constexpr std::size_t kGuidTextSize = 38;

// Where each byte's two digits stand in "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
constexpr std::array<uint8_t, 16> kDigitAt = {1, 3, 5, 7, 10, 12, 15, 17, 20, 22, 25, 27, 29, 31, 33, 35};

// Each byte's digit value, with 0x10 for an upper-case letter, 0x20 for a lower-case one and
// 0x40 for a byte that is no hexadecimal digit: a project file's thousands of IDs are read
// through this table, a digit at a time.
constexpr std::array<uint8_t, 256> kDigits = [] {
  std::array<uint8_t, 256> table{};
  for (auto& entry : table) entry = 0x40;
  for (int c = '0'; c <= '9'; ++c) table[std::size_t(c)] = uint8_t(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) table[std::size_t(c)] = uint8_t(0x10 | (c - 'A' + 10));
  for (int c = 'a'; c <= 'f'; ++c) table[std::size_t(c)] = uint8_t(0x20 | (c - 'a' + 10));
  return table;
}();

// The two digits of every byte value, in either case.
using TDigitPairs = std::array<std::array<char, 2>, 256>;

constexpr TDigitPairs MakeDigitPairs(const char* hex) {
  TDigitPairs pairs{};
  for (std::size_t value = 0; value < pairs.size(); ++value) pairs[value] = {hex[value >> 4], hex[value & 0xF]};
  return pairs;
}

constexpr TDigitPairs kUpperPairs = MakeDigitPairs("0123456789ABCDEF");
constexpr TDigitPairs kLowerPairs = MakeDigitPairs("0123456789abcdef");

bool HasGuidFrame(std::string_view text) {
  return text.size() == kGuidTextSize && text[0] == '{' && text[37] == '}' && text[9] == '-' && text[14] == '-' &&
         text[19] == '-' && text[24] == '-';
}

}  // namespace

TIdText::TIdText(const TIdText& other) : form_(other.form_) {
  if (form_ == TForm::Other) {
    other_ = new std::string(*other.other_);
  } else {
    bytes_ = other.bytes_;
  }
}

TIdText& TIdText::operator=(const TIdText& other) {
  if (this == &other) return *this;
  if (other.form_ == TForm::Other) {
    Assign(*other.other_);
  } else {
    ForgetOther();
    bytes_ = other.bytes_;
    form_ = other.form_;
  }
  return *this;
}

TIdText::TIdText(TIdText&& other) noexcept { *this = std::move(other); }

TIdText& TIdText::operator=(TIdText&& other) noexcept {
  if (this == &other) return *this;
  ForgetOther();
  // Another text's block moves here; the other is left empty.
  if (other.form_ == TForm::Other) {
    other_ = other.other_;
  } else {
    bytes_ = other.bytes_;
  }
  form_ = other.form_;
  other.form_ = TForm::Empty;
  return *this;
}

void TIdText::ForgetOther() noexcept {
  if (form_ == TForm::Other) delete other_;
  form_ = TForm::Empty;
}

TIdText TIdText::NewGuid() {
  TIdText id;
  id.bytes_ = NewGuidBytes();
  id.form_ = TForm::UpperGuid;
  return id;
}

void TIdText::Assign(std::string_view text) {
  if (text.empty()) {
    ForgetOther();
    return;
  }
  if (HasGuidFrame(text)) {
    std::array<uint8_t, 16> bytes{};
    // The flags of every digit: 0x40 for one that is no digit, 0x10 and 0x20 for the cases.
    unsigned flags = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const uint8_t high = kDigits[static_cast<unsigned char>(text[kDigitAt[i]])];
      const uint8_t low = kDigits[static_cast<unsigned char>(text[kDigitAt[i] + 1u])];
      flags |= high | low;
      bytes[i] = uint8_t((high & 0x0F) << 4 | (low & 0x0F));
    }
    // Mixed case could not be given back as it came.
    if ((flags & 0x40) == 0 && (flags & 0x30) != 0x30) {
      ForgetOther();
      bytes_ = bytes;
      form_ = (flags & 0x20) != 0 ? TForm::LowerGuid : TForm::UpperGuid;
      return;
    }
  }
  if (form_ == TForm::Other) {
    other_->assign(text);
  } else {
    other_ = new std::string(text);
    form_ = TForm::Other;
  }
}

void TIdText::FormatGuid(char* text) const noexcept {
  // The run quotes identities in every message it posts: each byte's two digits are copied
  // from a table into the frame, and the text is made in one go.
  const TDigitPairs& pairs = form_ == TForm::UpperGuid ? kUpperPairs : kLowerPairs;
  std::memcpy(text, "{00000000-0000-0000-0000-000000000000}", kGuidTextSize);
  for (std::size_t i = 0; i < bytes_.size(); ++i) std::memcpy(text + kDigitAt[i], pairs[bytes_[i]].data(), 2);
}

std::string TIdText::Text() const {
  switch (form_) {
    case TForm::Empty: return {};
    case TForm::Other: return *other_;
    case TForm::UpperGuid:
    case TForm::LowerGuid: break;
  }
  char text[kGuidTextSize];
  FormatGuid(text);
  return std::string(text, sizeof text);
}

TShortText TIdText::ShortText() const {
  switch (form_) {
    case TForm::Empty: return {};
    case TForm::Other: return TShortText(*other_);
    case TForm::UpperGuid:
    case TForm::LowerGuid: break;
  }
  char text[kGuidTextSize];
  FormatGuid(text);
  return TShortText(std::string_view(text, sizeof text));
}

bool TIdText::operator==(const TIdText& other) const noexcept {
  if (form_ != other.form_) return false;
  switch (form_) {
    case TForm::Empty: return true;
    case TForm::Other: return *other_ == *other.other_;
    case TForm::UpperGuid:
    case TForm::LowerGuid: break;
  }
  // The run compares identities at every message it quotes: two words rather than a call.
  uint64_t mine[2];
  uint64_t theirs[2];
  std::memcpy(mine, bytes_.data(), sizeof mine);
  std::memcpy(theirs, other.bytes_.data(), sizeof theirs);
  return ((mine[0] ^ theirs[0]) | (mine[1] ^ theirs[1])) == 0;
}

}  // namespace quillon
