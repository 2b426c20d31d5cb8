/*
 * Keeps a text as UTF-16 with a 1-based cursor and cuts pieces out of it, converting them to UTF-8
 * as they are returned. The cursor stays between 1 and length_ + 1, and that last value is the end
 * state EOL reports. The SkipToToken family stops on the token without consuming it, so a parser
 * steps over it with NextToken or CheckToken before collecting the next piece.
 */
#include "core/utils/string_tokeniser.h"

#include "core/base/exception.h"
#include "core/base/unicode.h"

namespace quillon {

namespace {

class TStringTokeniser final : public IStringTokeniser {
 public:
  explicit TStringTokeniser(std::string_view text) { SetTheString(text); }

  std::string GetTheString() const override { return Utf16ToUtf8(text_); }

  void SetTheString(std::string_view text) override {
    text_ = Utf8ToUtf16(text);
    // Reset takes length_ from text_, so the new text has to be stored first.
    Reset();
  }

  void Reset() override {
    position_ = 1;
    length_ = text_.size();
  }

  void SkipBlanks() override {
    while (!EOL() && Token() == u' ') ++position_;
  }

  std::string SkipToToken(char16_t token) override { return SkipToTokenEx(token, false); }
  std::string SkipToToken(std::u16string_view tokens) override { return SkipToTokenEx(tokens, false); }

  std::string SkipToEOL() override {
    SkipBlanks();
    std::string rest = RemainingString();
    position_ = length_ + 1;
    return rest;
  }

  char16_t NextToken() override {
    if (!EOL()) ++position_;
    return Token();
  }

  // A null character inside the text looks the same as the end here, which is why the skipping
  // loops ask EOL as well.
  char16_t Token() const override { return EOL() ? u'\0' : text_[position_ - 1]; }

  void CheckToken(char16_t expected) override {
    // The cursor has already moved when the exception is raised, so a caller that catches it goes
    // on from the offending character.
    const char16_t found = NextToken();
    if (found != expected) throw Exception("Expected: " + Text(expected) + " but found : " + Text(found));
  }

  bool EOL() const override { return position_ > length_; }

  std::string RemainingString() const override {
    return EOL() ? std::string() : Utf16ToUtf8(std::u16string_view(text_).substr(position_ - 1, length_ - position_ + 1));
  }

  int GetPosition() const override { return static_cast<int>(position_); }

  // The 1-based position of the current character is the 0-based index of the one after it.
  char16_t PeekNextToken() const override { return position_ < length_ ? text_[position_] : u'\0'; }

  std::string SkipToTokenEx(char16_t token, bool keepBlanks) override {
    if (Token() == token && !EOL()) return {};
    if (!keepBlanks) SkipBlanks();
    // Taken after the blanks, so they are not part of the result. With "ab=c" and '=' the slice
    // runs from 1 to 3, giving "ab" with the cursor on '='.
    const std::size_t start = position_;
    while (!EOL() && Token() != token) ++position_;
    return Slice(start, position_);
  }

  std::string SkipToTokenEx(std::u16string_view tokens, bool keepBlanks) override {
    if (!EOL() && tokens.find(Token()) != std::u16string_view::npos) return {};
    if (!keepBlanks) SkipBlanks();
    if (EOL()) return {};
    // The first character is taken unchecked, unlike in the single-token form: for " =x" and the
    // set "=", this returns "=x", while that form returns empty text and rests on '='.
    const std::size_t start = position_++;
    while (!EOL() && tokens.find(Token()) == std::u16string_view::npos) ++position_;
    return Slice(start, position_);
  }

  std::string SkipToString(std::string_view text, bool include) override {
    const std::u16string needle = Utf8ToUtf16(text);
    const std::size_t from = position_ - 1;
    const std::size_t found = from <= length_ ? std::u16string_view(text_).substr(0, length_).find(needle, from)
                                              : std::u16string_view::npos;
    if (found == std::u16string_view::npos) {
      position_ = length_ + 1;
      return {};
    }
    // In "a->b", searching "->" from position 1 gives found 1 and after 3: the result is "a", or
    // "a->" with include, and the cursor lands on 4, the 'b'.
    const std::size_t after = found + needle.size();
    std::string result = Utf16ToUtf8(std::u16string_view(text_).substr(from, (include ? after : found) - from));
    position_ = after + 1;
    return result;
  }

 private:
  static std::string Text(char16_t c) { return c == 0 ? std::string() : Utf16ToUtf8(std::u16string_view(&c, 1)); }

  // The text between two 1-based positions, the second not included.
  std::string Slice(std::size_t from, std::size_t to) const {
    return Utf16ToUtf8(std::u16string_view(text_).substr(from - 1, to - from));
  }

  std::u16string text_;
  std::size_t position_ = 1;
  std::size_t length_ = 0;
};

}  // namespace

std::shared_ptr<IStringTokeniser> CreateStringTokeniser(std::string_view text) {
  return std::make_shared<TStringTokeniser>(text);
}

}  // namespace quillon
