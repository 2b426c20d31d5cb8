/*
 * Orders points of source text and measures the ranges between them. Ordering goes by line, then
 * column, while length and containment go by offset. The range methods that need ordered ends work
 * on a normalised copy, so the range they are called on keeps its ends as given.
 */
#include "core/expr/text_position.h"

#include <cstdlib>
#include <utility>

#include "core/base/convert.h"

namespace quillon {

// The result refers to one of the arguments, so it must not outlive them.
const TTextPosition& TTextPosition::First(const TTextPosition& a, const TTextPosition& b) {
  if (a.line_ == b.line_) return b.character_ < a.character_ ? b : a;
  return b.line_ < a.line_ ? b : a;
}

const TTextPosition& TTextPosition::Last(const TTextPosition& a, const TTextPosition& b) {
  if (a.line_ == b.line_) return a.character_ > b.character_ ? a : b;
  return a.line_ > b.line_ ? a : b;
}

int TTextPosition::CompareTo(const TTextPosition& other) const {
  if (line_ != other.line_) return line_ < other.line_ ? 1 : -1;
  if (character_ != other.character_) return character_ < other.character_ ? 1 : -1;
  return 0;
}

std::string TTextPosition::ToString() const {
  return "( Char :" + IntToStr(character_) + ", Line:" + IntToStr(line_) + ", Offset:" + IntToStr(offset_) + ") ";
}

TTextPositionRange TTextPositionRange::Union(const TTextPositionRange& a, const TTextPositionRange& b) {
  // The two ranges are not compared with each other; a has to be the earlier one for the result to
  // span both.
  return TTextPositionRange(a.NormalisedTextPositionRange().start_, b.NormalisedTextPositionRange().end_);
}

int TTextPositionRange::Lines() const { return std::abs(end_.Line() - start_.Line()); }

int TTextPositionRange::Length() const {
  const TTextPositionRange n = NormalisedTextPositionRange();
  return n.end_.Offset() - n.start_.Offset();
}

bool TTextPositionRange::Contains(int offset) const {
  const TTextPositionRange n = NormalisedTextPositionRange();
  if (n.end_.Offset() == -1) return offset == n.start_.Offset();
  return n.start_.Offset() <= offset && offset <= n.end_.Offset();
}

TTextPositionRange& TTextPositionRange::Normalise() {
  // An unset end is not "before" the start: such a range stays open.
  const bool endFirst = !end_.IsEmpty() && !start_.IsEmpty() &&
                        (end_.Line() < start_.Line() ||
                         (end_.Line() == start_.Line() && end_.Character() < start_.Character()));
  if (endFirst) std::swap(start_, end_);
  // Set even when nothing was swapped; the setters clear it again.
  isNormalised_ = true;
  return *this;
}

TTextPositionRange TTextPositionRange::NormalisedTextPositionRange() const {
  TTextPositionRange copy(*this);
  copy.Normalise();
  return copy;
}

std::string TTextPositionRange::ToString() const { return "[" + start_.ToString() + "," + end_.ToString() + ")"; }

}  // namespace quillon
