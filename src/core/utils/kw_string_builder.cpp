/*
 * Collects text as UTF-16 in one growing buffer and hands it out as UTF-8 or writes it to a file.
 * The string's size is the capacity, while length_ marks how much of it is content and never
 * exceeds that size. Additions go through Append, which grows the buffer; AsString, and saving
 * through it, cut the buffer back to the content.
 */
#include "core/utils/kw_string_builder.h"

#include <algorithm>

#include "core/base/unicode.h"
#include "core/utils/encodings.h"
#include "core/utils/text_file_writer.h"

namespace quillon {

namespace {

constexpr int kInitialBufferSize = 1024;

// The buffer is a UTF-16 text whose length is the capacity, so that capacities and lengths are
// counted in the same units users count characters in.
class TKWStringBuilder final : public IKWStringBuilder, public std::enable_shared_from_this<TKWStringBuilder> {
 public:
  TKWStringBuilder() { Reset(); }

  int GetBufferSize() const override { return static_cast<int>(buffer_.size()); }

  void SetBufferSize(int size) override {
    buffer_.resize(std::size_t(std::max(size, 0)));
    // Keeps the content within a buffer that became smaller; a negative size counts as 0.
    length_ = std::min(length_, buffer_.size());
  }

  int GetContentLength() const override { return static_cast<int>(length_); }

  // Raising the length uncovers whatever the buffer holds there, either zeros or text left from
  // before the length was lowered.
  void SetContentLength(int length) override { length_ = std::min(std::size_t(std::max(length, 0)), buffer_.size()); }

  void AddString(std::string_view text) override {
    if (text.empty()) return;
    Append(Utf8ToUtf16(text));
  }

  void AddLine(std::string_view text) override {
    AddString(text);
    Append(u"\r\n");
  }

  void AddChar(char16_t c) override { Append(std::u16string_view(&c, 1)); }

  std::string AsString() override {
    Shrink();
    return Utf16ToUtf8(std::u16string_view(buffer_).substr(0, length_));
  }

  void Reset() override {
    buffer_.assign(kInitialBufferSize, u'\0');
    length_ = 0;
  }

  bool IsEmptyString() const override { return length_ == 0; }

  // The weak reference reads the count without adding to it. It relies on the builder being owned
  // by a shared_ptr, as CreateStringBuilder arranges.
  long GetMyRefCount() const override { return weak_from_this().use_count(); }

  void SaveToFile(const std::string& fileName, const TEncoding* encoding) override {
    SaveToFile(fileName, true, encoding);
  }

  void SaveToFile(const std::string& fileName, bool writeBOM, const TEncoding* encoding) override {
    WriteTextFile(fileName, AsString(), encoding ? *encoding : TEncoding::Utf16(), writeBOM);
  }

 private:
  void Append(std::u16string_view units) {
    const std::size_t needed = length_ + units.size();
    // Doubling keeps many small additions cheap, and `needed` covers the rest: 1000 units plus
    // 5000 in a buffer of 1024 give 6000, not 2048. It also restarts a buffer of size 0, which
    // doubling could not.
    if (needed > buffer_.size()) buffer_.resize(std::max(buffer_.size() * 2, needed));
    std::copy(units.begin(), units.end(), buffer_.begin() + std::ptrdiff_t(length_));
    length_ = needed;
  }

  void Shrink() {
    // With no content the capacity drops to 0, not to the initial size.
    if (buffer_.size() != length_ && !buffer_.empty()) buffer_.resize(length_);
  }

  std::u16string buffer_;
  std::size_t length_ = 0;
};

}  // namespace

std::shared_ptr<IKWStringBuilder> CreateStringBuilder() { return std::make_shared<TKWStringBuilder>(); }

}  // namespace quillon
