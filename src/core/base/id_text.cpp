#include "core/base/id_text.h"

#include "core/base/guid.h"

namespace quillon {
namespace {

// Where each byte's two digits stand in "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
constexpr std::array<uint8_t, 16> kDigitAt = {1, 3, 5, 7, 10, 12, 15, 17, 20, 22, 25, 27, 29, 31, 33, 35};

// The digit's value and its case: 0 no letter, 1 upper, 2 lower; -1 when it is no digit.
int DigitValue(char c, int& letterCase) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') {
    letterCase |= 1;
    return c - 'A' + 10;
  }
  if (c >= 'a' && c <= 'f') {
    letterCase |= 2;
    return c - 'a' + 10;
  }
  return -1;
}

bool HasGuidFrame(std::string_view text) {
  return text.size() == 38 && text[0] == '{' && text[37] == '}' && text[9] == '-' && text[14] == '-' &&
         text[19] == '-' && text[24] == '-';
}

}  // namespace

TIdText::TIdText(const TIdText& other)
    : bytes_(other.bytes_),
      form_(other.form_),
      other_(other.other_ ? std::make_unique<std::string>(*other.other_) : nullptr) {}

TIdText& TIdText::operator=(const TIdText& other) {
  if (this != &other) {
    bytes_ = other.bytes_;
    form_ = other.form_;
    other_ = other.other_ ? std::make_unique<std::string>(*other.other_) : nullptr;
  }
  return *this;
}

TIdText TIdText::NewGuid() {
  TIdText id;
  id.bytes_ = NewGuidBytes();
  id.form_ = TForm::UpperGuid;
  return id;
}

void TIdText::Assign(std::string_view text) {
  if (text.empty()) {
    form_ = TForm::Empty;
    other_.reset();
    return;
  }
  if (HasGuidFrame(text)) {
    std::array<uint8_t, 16> bytes{};
    int letterCase = 0;
    bool digits = true;
    for (std::size_t i = 0; i < bytes.size() && digits; ++i) {
      const int high = DigitValue(text[kDigitAt[i]], letterCase);
      const int low = DigitValue(text[kDigitAt[i] + 1u], letterCase);
      digits = high >= 0 && low >= 0;
      bytes[i] = uint8_t(high << 4 | low);
    }
    // Mixed case could not be given back as it came.
    if (digits && letterCase != 3) {
      bytes_ = bytes;
      form_ = letterCase == 2 ? TForm::LowerGuid : TForm::UpperGuid;
      other_.reset();
      return;
    }
  }
  if (other_) {
    other_->assign(text);
  } else {
    other_ = std::make_unique<std::string>(text);
  }
  form_ = TForm::Other;
}

std::string TIdText::Text() const {
  switch (form_) {
    case TForm::Empty: return {};
    case TForm::Other: return *other_;
    case TForm::UpperGuid:
    case TForm::LowerGuid: break;
  }
  const char* hex = form_ == TForm::UpperGuid ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string text(38, '-');
  text[0] = '{';
  text[37] = '}';
  for (std::size_t i = 0; i < bytes_.size(); ++i) {
    text[kDigitAt[i]] = hex[bytes_[i] >> 4];
    text[kDigitAt[i] + 1u] = hex[bytes_[i] & 0xF];
  }
  return text;
}

}  // namespace quillon
