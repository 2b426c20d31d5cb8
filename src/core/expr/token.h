// One token of a hand-written lexer over token kinds T: its kind, running number and place in
// the source. Its text is cut out of the lexer's source on demand.
#pragma once

#include <string>
#include <string_view>

#include "core/expr/text_position.h"

namespace quillon {

// The token views the whole source text; that text (the reader's content) must outlive it. Its
// display text is a view too, of a text that lives as long as the program (a literal), so that
// a token copies as cheaply as the plain values it holds: the parser copies one at every step.
// A default-constructed token is "no token": IsValid is false and its text is empty.
template <class T>
class TToken {
 public:
  TToken() = default;
  TToken(int index, const TTextPositionRange& range, T kind, std::string_view source, std::string_view displayText)
      : index_(index), kind_(kind), source_(source), display_(displayText), range_(range) {}

  bool IsValid() const { return index_ > 0; }
  int TokenIndex() const { return index_; }
  T TokenKind() const { return kind_; }
  bool IsTokenKind(T kind) const { return kind_ == kind; }

  int StartOffset() const { return range_.StartPosition().Offset(); }
  int EndOffset() const { return range_.EndPosition().Offset(); }
  int Length() const { return EndOffset() - StartOffset(); }
  int Line() const { return range_.StartPosition().Line(); }
  int Character() const { return range_.StartPosition().Character(); }
  const TTextPosition& StartPosition() const { return range_.StartPosition(); }
  const TTextPosition& EndPosition() const { return range_.EndPosition(); }
  const TTextPositionRange& TextPositionRange() const { return range_; }
  TTextRange TextRange() const { return TTextRange(StartOffset(), EndOffset()); }

  // The source bytes the token covers; empty for a token of length 0 (the end of the input).
  std::string_view Text() const {
    const int start = StartOffset();
    const int length = Length();
    if (start < 1 || length <= 0 || std::size_t(start - 1) >= source_.size()) return {};
    return source_.substr(std::size_t(start - 1), std::size_t(length));
  }
  std::string ToString() const { return std::string(Text()); }
  // What messages show: the display text when there is one, else the token text.
  std::string ToDisplayString() const { return display_.empty() ? ToString() : std::string(display_); }
  std::string_view Source() const { return source_; }

 private:
  int index_ = 0;
  T kind_{};
  std::string_view source_;
  std::string_view display_;
  TTextPositionRange range_;
};

}  // namespace quillon
