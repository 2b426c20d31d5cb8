/*
 * Does the arithmetic of offset ranges whose ends may be reversed or open. Union, IntersectsWith
 * and CompareTo work on normalised copies, while the other tests read the offsets as they stand.
 */
#include "core/expr/text_range.h"

#include <algorithm>
#include <cstdlib>

#include "core/base/convert.h"

namespace quillon {

TTextRange TTextRange::Union(const TTextRange& a, const TTextRange& b) {
  const TTextRange na = a.NormalisedTextRange();
  const TTextRange nb = b.NormalisedTextRange();
  // A gap between the two is covered as well: (9,4) and (12,15) give (4,15).
  return TTextRange(std::min(na.start_, nb.start_), std::max(na.end_, nb.end_));
}

int TTextRange::AbsoluteLength() const { return end_ == -1 ? 0 : std::abs(end_ - start_); }

bool TTextRange::BordersOn(const TTextRange& other) const {
  return other.start_ == end_ || other.end_ == start_;
}

bool TTextRange::Contains(int offset) const {
  // Tested first because -1 would otherwise act as the lower bound: an open range at 5 would
  // contain 0 to 5.
  if (end_ == -1) return offset == start_;
  return FirstOffset() <= offset && offset <= LastOffset();
}

bool TTextRange::IsEqualTo(const TTextRange& other) const {
  return (start_ == other.start_ && end_ == other.end_) || (start_ == other.end_ && end_ == other.start_);
}

bool TTextRange::IntersectsWith(const TTextRange& other) const {
  const TTextRange a = NormalisedTextRange();
  const TTextRange b = other.NormalisedTextRange();
  // Ends are inclusive, so (1,4) and (4,8) intersect at 4.
  return a.start_ <= b.end_ && b.start_ <= a.end_;
}

int TTextRange::CompareTo(const TTextRange& other) const {
  // The larger ends play no part: (3,5) and (3,9) compare equal.
  const int a = NormalisedTextRange().start_;
  const int b = other.NormalisedTextRange().start_;
  if (a == b) return 0;
  return a < b ? 1 : -1;
}

TTextRange& TTextRange::Normalise() {
  if (end_ < start_) std::swap(start_, end_);
  isNormalised_ = true;
  return *this;
}

TTextRange TTextRange::NormalisedTextRange() const {
  TTextRange copy(*this);
  // An already normalised range keeps its offsets untouched, whatever they are.
  if (!isNormalised_) copy.Normalise();
  return copy;
}

std::string TTextRange::ToString() const { return "(" + IntToStr(start_) + "," + IntToStr(end_) + ")"; }

}  // namespace quillon
