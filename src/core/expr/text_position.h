// Points and spans of source text with line and column, for tokens, syntax-tree nodes and the
// positions that parse errors report to users.
#pragma once

#include <string>

#include "core/expr/text_range.h"

namespace quillon {

// An immutable point: a 1-based byte offset into the UTF-8 text, a 1-based line and a column
// (character) counted in UTF-16 code units from 1, as users see it. -1 means unset.
class TTextPosition {
 public:
  TTextPosition() = default;
  TTextPosition(int offset, int line, int character) : offset_(offset), line_(line), character_(character) {}
  static TTextPosition Empty() { return TTextPosition(); }
  static TTextPosition Zero() { return TTextPosition(0, 0, 0); }
  // The earlier / later of two positions by line, then column (a on a tie for First, b for Last).
  static const TTextPosition& First(const TTextPosition& a, const TTextPosition& b);
  static const TTextPosition& Last(const TTextPosition& a, const TTextPosition& b);

  int Offset() const { return offset_; }
  int Line() const { return line_; }
  int Character() const { return character_; }
  bool IsEmpty() const { return line_ == -1; }

  // Same line and column; the offset is not compared.
  bool IsEqualTo(const TTextPosition& other) const {
    return line_ == other.line_ && character_ == other.character_;
  }
  // By line, then column: 0 equal, 1 when this position lies before the other, -1 after.
  int CompareTo(const TTextPosition& other) const;

  // "( Char :c, Line:l, Offset:o) ".
  std::string ToString() const;

 private:
  int offset_ = -1;
  int line_ = -1;
  int character_ = -1;
};

// Two positions; the range keeps its own copies.
class TTextPositionRange {
 public:
  // Both ends empty.
  TTextPositionRange() = default;
  explicit TTextPositionRange(const TTextPosition& position) : start_(position), end_(position) {}
  TTextPositionRange(const TTextPosition& start, const TTextPosition& end) : start_(start), end_(end) {}
  TTextPositionRange(int startOffset, int startLine, int startCharacter, int endOffset, int endLine,
                     int endCharacter)
      : start_(startOffset, startLine, startCharacter), end_(endOffset, endLine, endCharacter) {}
  // From the start of the normalised a to the end of the normalised b.
  static TTextPositionRange Union(const TTextPositionRange& a, const TTextPositionRange& b);

  const TTextPosition& StartPosition() const { return start_; }
  const TTextPosition& EndPosition() const { return end_; }
  void SetStartPosition(const TTextPosition& position) {
    start_ = position;
    isNormalised_ = false;
  }
  void SetEndPosition(const TTextPosition& position) {
    end_ = position;
    isNormalised_ = false;
  }
  bool IsNormalised() const { return isNormalised_; }
  bool IsEmpty() const { return start_.IsEmpty() && end_.IsEmpty(); }
  bool IsZeroLength() const { return start_.IsEqualTo(end_); }
  int Lines() const;
  // End offset minus start offset of the normalised range.
  int Length() const;
  // On the normalised range; with an unset end only the start offset is contained.
  bool Contains(int offset) const;
  // The range between the two offsets.
  TTextRange TextRange() const { return TTextRange(start_.Offset(), end_.Offset()); }

  // Swaps the ends when the end lies before the start; marks the range normalised.
  TTextPositionRange& Normalise();
  TTextPositionRange NormalisedTextPositionRange() const;

  // "[" start "," end ")".
  std::string ToString() const;

 private:
  TTextPosition start_;
  TTextPosition end_;
  bool isNormalised_ = false;
};

}  // namespace quillon
