// A stretch of source text given by two 1-based offsets, as lexers, syntax trees and parse
// errors describe where they lie. The offsets may come in either order; -1 means unset.
#pragma once

#include <string>

namespace quillon {

// Offsets count bytes of the UTF-8 text from 1. An end of -1 marks an open range (start only).
// Operations that need start <= end work on a normalised copy and leave the offsets as given.
class TTextRange {
 public:
  TTextRange() = default;
  explicit TTextRange(int startOffset) : start_(startOffset) {}
  // Marked normalised exactly when start < end.
  TTextRange(int startOffset, int endOffset)
      : start_(startOffset), end_(endOffset), isNormalised_(startOffset < endOffset) {}
  static TTextRange WithLength(int startOffset, int length) {
    return TTextRange(startOffset, startOffset + length);
  }
  static TTextRange FromSpan(int startOffset, int length) { return WithLength(startOffset, length); }
  // From the smaller start to the larger end of the normalised forms of both.
  static TTextRange Union(const TTextRange& a, const TTextRange& b);

  int StartOffset() const { return start_; }
  int EndOffset() const { return end_; }
  bool IsNormalised() const { return isNormalised_; }
  int FirstOffset() const { return start_ < end_ ? start_ : end_; }
  int LastOffset() const { return start_ < end_ ? end_ : start_; }
  // end - start, negative for a reversed range; 0 for an open range.
  int Length() const { return end_ == -1 ? 0 : end_ - start_; }
  int AbsoluteLength() const;
  bool IsZeroLength() const { return AbsoluteLength() == 0; }

  // The other range starts where this one ends, or ends where this one starts.
  bool BordersOn(const TTextRange& other) const;
  bool BordersOn(int offset) const { return offset == start_ || offset == end_; }
  // Both ends included; an open range contains only its start.
  bool Contains(int offset) const;
  // Equal ends in the same or in swapped roles.
  bool IsEqualTo(const TTextRange& other) const;
  bool IntersectsWith(const TTextRange& other) const;
  bool IntersectsWith(int offset) const { return Contains(offset); }
  bool OverlapsWith(const TTextRange& other) const { return IntersectsWith(other); }
  // By the normalised starts: 0 equal, 1 when this range starts first, -1 when it starts later.
  int CompareTo(const TTextRange& other) const;

  // Swaps the ends when end < start, marks the range normalised and returns it.
  TTextRange& Normalise();
  TTextRange NormalisedTextRange() const;

  // "(start,end)".
  std::string ToString() const;

 private:
  int start_ = -1;
  int end_ = -1;
  bool isNormalised_ = false;
};

}  // namespace quillon
