// The scanner of the text project format: words, quoted texts, "=", "+", ">", blanks and line
// ends, with a script mode between "beginscript" and "endscript" in which quotes are plain.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/project/formats/dsl_types.h"

namespace quillon {

// Where a token lies and nothing more: the parser copies one at every step of a file of a
// hundred thousand lines, so its text and its column are worked out only when asked.
struct TDSLToken {
  TDSLTokenKind kind = TDSLTokenKind::tkEOF;
  // The line the token starts on, from 1.
  int line = 1;
  // 0-based byte offsets of the token's text, [start, end); a quoted text's quotes lie outside.
  std::size_t start = 0;
  std::size_t end = 0;
  // Where the token's line starts: its column counts from there.
  std::size_t lineStart = 0;
};

// A member's value laid out as the writer lays it out, read in one go: the value's token, and
// the last of the line ends after it.
struct TDSLPlainValue {
  TDSLToken value;
  TDSLToken lineEnd;
};

// Never fails: an unterminated quoted text runs to the end, and the end of the text, or a NUL
// character, gives tkEOF on every further call. A copy scans on independently, which is how a
// parser looks ahead. The text must outlive the scanner and its tokens.
class TDSLScanner {
 public:
  // From the 0-based offset, which lies on the given line and at the start of it.
  explicit TDSLScanner(std::string_view text, std::size_t offset = 0, int line = 1)
      : text_(text), origin_(offset), pos_(offset), line_(line), lineStart_(offset) {}

  TDSLToken Next();
  // From just after a member's name: blanks, "=", blanks, then a word that is no keyword, or a
  // quoted text closed on its line and any blanks, then one or more line ends. On a match the
  // scanner stands where the calls of Next that read those tokens would leave it; otherwise it
  // has not moved. Most members of a file look like this, and their tokens mean nothing apart.
  bool PlainValue(TDSLPlainValue& found);

  std::string_view Text(const TDSLToken& token) const { return text_.substr(token.start, token.end - token.start); }
  // The 1-based column, in UTF-16 units, of the byte at offset on the line starting at lineStart.
  int ColumnOf(std::size_t lineStart, std::size_t offset) const;
  int Column(const TDSLToken& token) const { return ColumnOf(token.lineStart, token.start); }

  std::string_view Source() const { return text_; }
  // Where the scanner stands: after the last token, and after a quoted text's closing quote.
  std::size_t Offset() const { return pos_; }
  int Line() const { return line_; }
  std::size_t LineStart() const { return lineStart_; }
  bool ScriptMode() const { return scriptMode_; }

 private:
  char At(std::size_t offset) const { return offset < text_.size() ? text_[offset] : '\0'; }
  TDSLToken Make(TDSLTokenKind kind, std::size_t start) const {
    return TDSLToken{kind, line_, start, pos_, lineStart_};
  }
  TDSLToken Word(std::size_t start);
  TDSLToken QuotedText(std::size_t quote);
  // Where the blanks from offset end, and where the word going on at offset ends.
  std::size_t BlanksEnd(std::size_t offset) const;
  std::size_t WordEnd(std::size_t offset) const;

  std::string_view text_;
  // Where scanning began: "project" is a keyword only in the token that starts there.
  std::size_t origin_;
  std::size_t pos_;
  int line_;
  std::size_t lineStart_;
  bool scriptMode_ = false;
};

}  // namespace quillon
