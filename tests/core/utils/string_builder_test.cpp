/*
 * Checks a text buffer that takes and returns ordinary strings but counts positions and lengths in
 * UTF-16 units. The tests chain edits on one builder and compare the whole text after them, so
 * each expectation depends on the edits before it. Insert and Remove cut bad positions to fit,
 * whereas Replace, Chars and ToString throw for a range outside the text.
 */
#include "core/utils/string_builder.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(StringBuilderTest, AppendsInsertsAndReads) {
  StringBuilder b;
  b.Append("abc");
  EXPECT_EQ(b.ToString(), "abc");
  b.Insert(1, "X");
  EXPECT_EQ(b.ToString(), "aXbc");
  EXPECT_EQ(StringBuilder("abcd").ToString(1, 2), "bc");
  EXPECT_EQ(b.Length(), 4);
  EXPECT_EQ(b.Capacity(), 4);
  // Asking for 100 still returns 4, the current length.
  EXPECT_EQ(b.EnsureCapacity(100), 4);
  EXPECT_EQ(b.MaxCapacity(), 2147483647);
}

TEST(StringBuilderTest, AppendsEveryKindOfValue) {
  StringBuilder b;
  // Start 1 with count 5 is cut to "yz". In the last call the start of -3 counts as 0, giving
  // "ab", and the null pointer before it adds nothing.
  b.Append("xyz", 1, 5)
      .Append('-')
      .Append(u'€', 2)
      .Append(int32_t{-5})
      .Append(int64_t{1} << 40)
      .Append(uint32_t{4000000000u})
      .Append(uint64_t{18446744073709551615u})
      .Append(true)
      .Append(1.5)
      .Append(static_cast<const char*>(nullptr))
      .Append("abcdef", -3, 2);
  EXPECT_EQ(b.ToString(), "yz-€€-5" "1099511627776" "4000000000" "18446744073709551615" "True1.5ab");
}

TEST(StringBuilderTest, InsertsEveryKindOfValueAndCutsIndexes) {
  StringBuilder b("ac");
  // The text grows from "ac" to "abc", then "abc€" as 100 is cut to the end, then "Falseabc€" as
  // -4 is cut to 0. Two copies of "ab" follow at the front, and last the one unit at index 1 of
  // "xyz".
  b.Insert(1, 'b').Insert(100, u'€').Insert(-4, false).Insert(0, "ab", 2).Insert(0, "xyz", 1, 1);
  EXPECT_EQ(b.ToString(), "yababFalseabc€");
  // Each value goes in front of the one before: "7", "0.257", "90.257".
  b.Clear().Insert(0, 7).Insert(0, 0.25).Insert(0, uint64_t{9});
  EXPECT_EQ(b.ToString(), "90.257");
}

TEST(StringBuilderTest, RemoveCutsAtTheEnd) {
  StringBuilder b("abcdef");
  b.Remove(4, 100);
  EXPECT_EQ(b.ToString(), "abcd");
  b.Remove(1, 2);
  EXPECT_EQ(b.ToString(), "ad");
  // A start past the end and a negative count both leave the text alone.
  b.Remove(10, 1).Remove(0, -1);
  EXPECT_EQ(b.ToString(), "ad");
}

TEST(StringBuilderTest, ReplaceWithinARange) {
  StringBuilder b("bbb");
  b.Replace(u'b', u'z', 0, 2);
  EXPECT_EQ(b.ToString(), "zzb");
  // Start 2 plus count 2 reaches 4, past the length of 3.
  EXPECT_THROW(b.Replace(u'b', u'z', 2, 2), ArgumentOutOfRangeException);
  EXPECT_THROW(b.Replace(u'b', u'z', -1, 1), ArgumentOutOfRangeException);
  EXPECT_THROW(b.Replace("b", "z", 0, -1), ArgumentOutOfRangeException);
  try {
    b.Replace(u'b', u'z', 2, 2);
  } catch (const ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.Message(), "Argument out of range");
  }

  StringBuilder t("a.b.c.d");
  t.Replace(".", "::", 0, 5);  // the occurrence at 5 lies outside the range
  EXPECT_EQ(t.ToString(), "a::b::c.d");
  t.Replace("::", ":");
  EXPECT_EQ(t.ToString(), "a:b:c.d");
  t.Replace("a", "aa");  // inserted text is not matched again
  EXPECT_EQ(t.ToString(), "aa:b:c.d");
  // An empty pattern matches nothing, so the text stays.
  t.Replace("", "x");
  EXPECT_EQ(t.ToString(), "aa:b:c.d");
}

TEST(StringBuilderTest, IndexesCountUtf16Units) {
  // The emoji takes two units and the other characters one each, so the length is 4 and the euro
  // sign sits at index 3.
  StringBuilder b("é😀€");
  EXPECT_EQ(b.Length(), 4);
  EXPECT_EQ(b.Chars(0), u'é');
  EXPECT_EQ(b.Chars(3), u'€');
  b.SetChars(3, u'$');
  EXPECT_EQ(b.ToString(1, 2), "😀");
  EXPECT_EQ(b.ToString(), "é😀$");
  EXPECT_THROW(b.Chars(4), ArgumentOutOfRangeException);
  EXPECT_THROW(b.ToString(3, 2), ArgumentOutOfRangeException);
  // The two units of the emoji must keep their order; reversed one by one they would no longer
  // form a character.
  b.Reverse();
  EXPECT_EQ(b.ToString(), "$😀é");
  b.UpperCase();
  EXPECT_EQ(b.ToString(), "$😀É");
  b.LowerCase();
  EXPECT_EQ(b.ToString(), "$😀é");
}

TEST(StringBuilderTest, LengthEqualsAndFromString) {
  StringBuilder b("abc");
  b.SetLength(1);
  EXPECT_EQ(b.ToString(), "a");
  // Growing the length fills the new place with a null character.
  b.SetLength(2);
  EXPECT_EQ(b.Length(), 2);
  EXPECT_EQ(b.Chars(1), u'\0');
  b.FromString("same");
  StringBuilder other("same");
  EXPECT_TRUE(b.Equals(&other));
  EXPECT_FALSE(b.Equals(nullptr));
  other.Append("!");
  EXPECT_FALSE(b.Equals(&other));
  EXPECT_EQ(StringBuilder("abcdef", 2, 3, 0).ToString(), "cde");
}

}  // namespace
}  // namespace quillon
