/*
 * Checks offset ranges, line and column positions, and ranges made of two such positions. A range
 * may be given backwards: it keeps its ends as given, while containment, comparison and union work
 * on the lower and higher end. Normalising puts the ends in order, either in place or as a new
 * range. An end that was never set is a special case with a length of zero.
 */
#include "core/expr/text_range.h"

#include <gtest/gtest.h>

#include "core/expr/text_position.h"

namespace quillon {
namespace {

TEST(TextRange, ReversedRangeKeepsItsOffsets) {
  const TTextRange range(5, 2);
  EXPECT_EQ(range.Length(), -3);
  EXPECT_EQ(range.AbsoluteLength(), 3);
  EXPECT_EQ(range.FirstOffset(), 2);
  EXPECT_EQ(range.LastOffset(), 5);
  // Containment includes both ends whatever their order, so (5,2) covers 2 to 5 and 6 is the first
  // offset outside.
  EXPECT_TRUE(range.Contains(3));
  EXPECT_TRUE(range.Contains(5));
  EXPECT_FALSE(range.Contains(6));
  EXPECT_EQ(range.StartOffset(), 5);
  EXPECT_EQ(range.EndOffset(), 2);
  EXPECT_FALSE(range.IsNormalised());
  EXPECT_EQ(range.NormalisedTextRange().ToString(), "(2,5)");
  EXPECT_EQ(range.ToString(), "(5,2)");
}

TEST(TextRange, ConstructionAndLengths) {
  // Normalised needs the start to be strictly below the end, so a zero-length range does not
  // count.
  EXPECT_FALSE(TTextRange(4, 4).IsNormalised());
  EXPECT_TRUE(TTextRange(4, 4).IsZeroLength());
  EXPECT_TRUE(TTextRange(3, 4).IsNormalised());
  EXPECT_EQ(TTextRange::WithLength(3, 4).ToString(), "(3,7)");
  EXPECT_EQ(TTextRange::FromSpan(3, 0).Length(), 0);
  EXPECT_EQ(TTextRange().ToString(), "(-1,-1)");

  // With only a start the end stays at -1. The lengths are then 0 rather than the plain difference
  // of -1 - 7 = -8, and only the start offset itself is contained.
  const TTextRange open(7);
  EXPECT_EQ(open.EndOffset(), -1);
  EXPECT_EQ(open.Length(), 0);
  EXPECT_EQ(open.AbsoluteLength(), 0);
  EXPECT_TRUE(open.Contains(7));
  EXPECT_FALSE(open.Contains(6));
}

TEST(TextRange, ComparisonAndUnion) {
  EXPECT_TRUE(TTextRange(2, 5).IsEqualTo(TTextRange(5, 2)));
  EXPECT_FALSE(TTextRange(2, 5).IsEqualTo(TTextRange(2, 6)));
  // The sign is the reverse of the usual convention: 1 means that the other range begins later.
  EXPECT_EQ(TTextRange(2, 5).CompareTo(TTextRange(3, 9)), 1);
  EXPECT_EQ(TTextRange(3, 9).CompareTo(TTextRange(2, 5)), -1);
  // Only the lower offsets are compared. Both are 2 here, so the different far ends, 5 and 8, do
  // not matter.
  EXPECT_EQ(TTextRange(5, 2).CompareTo(TTextRange(2, 8)), 0);
  EXPECT_TRUE(TTextRange(2, 5).BordersOn(TTextRange(5, 9)));
  EXPECT_TRUE(TTextRange(5, 9).BordersOn(TTextRange(2, 5)));
  EXPECT_FALSE(TTextRange(2, 5).BordersOn(TTextRange(6, 9)));
  EXPECT_TRUE(TTextRange(2, 5).BordersOn(5));
  // (9,4) is taken as 4 to 9, which shares offsets 4 and 5 with the first range.
  EXPECT_TRUE(TTextRange(2, 5).IntersectsWith(TTextRange(9, 4)));
  EXPECT_FALSE(TTextRange(2, 5).IntersectsWith(TTextRange(6, 9)));
  EXPECT_EQ(TTextRange::Union(TTextRange(9, 4), TTextRange(2, 3)).ToString(), "(2,9)");

  TTextRange range(8, 3);
  EXPECT_EQ(range.Normalise().ToString(), "(3,8)");
  EXPECT_TRUE(range.IsNormalised());
}

TEST(TextPosition, ComparesLineAndColumnOnly) {
  EXPECT_TRUE(TTextPosition(1, 2, 3).IsEqualTo(TTextPosition(9, 2, 3)));
  EXPECT_EQ(TTextPosition(1, 2, 3).CompareTo(TTextPosition(1, 2, 4)), 1);
  EXPECT_EQ(TTextPosition(1, 3, 1).CompareTo(TTextPosition(1, 2, 9)), -1);
  EXPECT_EQ(TTextPosition(1, 2, 3).CompareTo(TTextPosition(7, 2, 3)), 0);
  EXPECT_TRUE(TTextPosition::Empty().IsEmpty());
  EXPECT_FALSE(TTextPosition::Zero().IsEmpty());
  EXPECT_EQ(TTextPosition(4, 2, 3).ToString(), "( Char :3, Line:2, Offset:4) ");

  const TTextPosition a(1, 1, 5), b(2, 1, 5), c(3, 2, 1);
  EXPECT_EQ(&TTextPosition::First(a, b), &a);  // a tie goes to the first for First
  EXPECT_EQ(&TTextPosition::Last(a, b), &b);   // and to the second for Last
  EXPECT_EQ(&TTextPosition::First(c, a), &a);
  EXPECT_EQ(&TTextPosition::Last(a, c), &c);
}

TEST(TextPositionRange, NormalisesByLineThenColumn) {
  TTextPositionRange range(TTextPosition(20, 3, 2), TTextPosition(5, 1, 5));
  // Lines is the difference of the line numbers, 3 - 1 = 2, not the count of lines touched; Length
  // is the distance between offsets 20 and 5.
  EXPECT_EQ(range.Lines(), 2);
  EXPECT_EQ(range.Length(), 15);
  EXPECT_TRUE(range.Contains(5));
  EXPECT_TRUE(range.Contains(20));
  EXPECT_FALSE(range.Contains(21));
  EXPECT_FALSE(range.IsNormalised());
  EXPECT_EQ(range.StartPosition().Offset(), 20);  // the range itself is left as given
  range.Normalise();
  EXPECT_EQ(range.StartPosition().Offset(), 5);
  EXPECT_TRUE(range.IsNormalised());
  range.SetEndPosition(TTextPosition(30, 4, 1));
  EXPECT_FALSE(range.IsNormalised());

  EXPECT_TRUE(TTextPositionRange().IsEmpty());
  EXPECT_TRUE(TTextPositionRange(TTextPosition(3, 1, 3)).IsZeroLength());
  EXPECT_EQ(TTextPositionRange(1, 1, 1, 4, 1, 3).ToString(),
            "[( Char :1, Line:1, Offset:1) ,( Char :3, Line:1, Offset:4) )");
  const TTextPositionRange joined = TTextPositionRange::Union(TTextPositionRange(1, 1, 1, 4, 1, 3),
                                                              TTextPositionRange(9, 2, 2, 6, 1, 5));
  EXPECT_EQ(joined.StartPosition().Offset(), 1);
  EXPECT_EQ(joined.EndPosition().Offset(), 9);
}

TEST(TextPositionRange, AnOpenEndStaysOpen) {
  TTextPositionRange range;
  range.SetStartPosition(TTextPosition(4, 1, 4));
  EXPECT_TRUE(range.Contains(4));
  EXPECT_FALSE(range.Contains(5));
  EXPECT_EQ(range.NormalisedTextPositionRange().StartPosition().Offset(), 4);
}

}  // namespace
}  // namespace quillon
