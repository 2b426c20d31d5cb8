#include "core/utils/natural_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace quillon {
namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

struct OrderCase {
  const char* left;
  const char* right;
  int expected;  // sign
};

class NaturalSortOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(NaturalSortOrder, ComparesChunkByChunk) {
  const OrderCase& c = GetParam();
  EXPECT_EQ(Sign(XPSortCompareStrings(c.left, c.right)), c.expected) << c.left << " vs " << c.right;
  EXPECT_EQ(Sign(XPSortCompareStrings(c.right, c.left)), -c.expected) << c.right << " vs " << c.left;
  EXPECT_EQ(Sign(XPSortCompareStrings(std::string(c.left), std::string(c.right))), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, NaturalSortOrder,
    ::testing::Values(
        OrderCase{"file2", "file10", -1},
        OrderCase{"file02", "file2", -1},        // equal values: more leading zeros first
        OrderCase{"file2", "filea", -1},         // digits before other characters
        OrderCase{"abc", "ABC", 0},
        OrderCase{"abc1x", "abc1", -1},          // the text that runs out first sorts after
        OrderCase{"00", "0", -1},
        OrderCase{"x9", "x10.5", -1},
        OrderCase{"", "", 0},
        OrderCase{"a", "", -1},
        OrderCase{"1", "", -1},
        OrderCase{"abc", "abd", -1},
        OrderCase{"abc", "abcd", -1},            // a shorter run of letters first
        OrderCase{"abc1", "abcd1", -1},
        OrderCase{"abc", "abc1", 1},
        OrderCase{"a10b", "a10c", -1},
        OrderCase{"a010b", "a10a", -1},          // the zeros decide before the letters
        OrderCase{"a12", "a123", -1},
        OrderCase{"a0012", "a0013", -1},
        OrderCase{"a99999999999999999999999", "a100000000000000000000000", -1},
        OrderCase{"x_1", "xA1", 1},              // letters fold to upper case: "_" after "A"
        OrderCase{"x_1", "xa1", 1},
        OrderCase{"x[", "xZ", 1},
        OrderCase{"é", "É", 1},                  // only ASCII letters ignore case
        OrderCase{"e", "é", -1},
        OrderCase{"z", "é", -1},
        OrderCase{"é1", "é01", 1},
        OrderCase{"€", "é", 1},
        OrderCase{"😀", "\xEF\xBC\xA1", -1},     // UTF-16 order: a surrogate before U+FF21
        OrderCase{"😀", "€", 1},
        OrderCase{"file😀2", "file😀10", -1},
        OrderCase{"a\xff", "a\xfe", 1},          // bad bytes keep a fixed order
        OrderCase{"a\xc3", "a\xc3\xa9", 1}));   // a cut sequence sorts as U+FFFD

TEST(NaturalSort, TextsEndAtANullCharacter) {
  EXPECT_EQ(XPSortCompareStrings(std::string_view("ab\0z", 4), std::string_view("ab\0a", 4)), 0);
  EXPECT_LT(XPSortCompareStrings(std::string_view("ab\0z", 4), "abc"), 0);
  EXPECT_EQ(XPSortCompareStrings(static_cast<const char*>(nullptr), ""), 0);
}

// Names built from a few pieces, so that many share beginnings, digit runs and case forms.
std::vector<std::string> RandomNames(std::size_t count, unsigned seed) {
  static const char* const kPieces[] = {"a", "A", "b", "file", "File", "0", "00", "1", "01", "9", "10",
                                        "123", "_", ".", "-", " ", "é", "É", "€", "😀", "ｚ", "\xff", "\xc3"};
  std::mt19937 random(seed);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < count; ++i) {
    std::string name;
    const int pieces = static_cast<int>(random() % 6);
    for (int p = 0; p < pieces; ++p) name += kPieces[random() % std::size(kPieces)];
    names.push_back(std::move(name));
  }
  return names;
}

TEST(NaturalSort, IsAStrictWeakOrdering) {
  const std::vector<std::string> names = RandomNames(400, 42);
  // Antisymmetry over every pair, and over every triple the transitivity of the order, of
  // equivalence and of the two mixed (a < b and b ~ c give a < c).
  for (const auto& a : names) {
    EXPECT_EQ(XPSortCompareStrings(a, a), 0);
    for (const auto& b : names) {
      ASSERT_EQ(Sign(XPSortCompareStrings(a, b)), -Sign(XPSortCompareStrings(b, a))) << a << " / " << b;
    }
  }
  const std::vector<std::string> few = RandomNames(120, 7);
  for (const auto& a : few) {
    for (const auto& b : few) {
      const int ab = Sign(XPSortCompareStrings(a, b));
      for (const auto& c : few) {
        const int bc = Sign(XPSortCompareStrings(b, c));
        const int ac = Sign(XPSortCompareStrings(a, c));
        if (ab == 0) {
          ASSERT_EQ(ac, bc) << a << " / " << b << " / " << c;
        } else if (bc == 0 || bc == ab) {
          ASSERT_EQ(ac, ab) << a << " / " << b << " / " << c;
        }
      }
    }
  }
}

TEST(NaturalSort, SortsLikeThePairwiseRule) {
  std::vector<std::string> names = RandomNames(5000, 3);
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return XPSortCompareStrings(a, b) < 0; });
  for (std::size_t i = 1; i < names.size(); ++i) {
    ASSERT_LE(XPSortCompareStrings(names[i - 1], names[i]), 0) << names[i - 1] << " / " << names[i];
  }

  std::vector<std::string> files = {"file10.txt", "File2.txt", "file1.txt", "file02.txt", "file.txt", "file2a.txt"};
  std::sort(files.begin(), files.end(),
            [](const std::string& a, const std::string& b) { return XPSortCompareStrings(a, b) < 0; });
  EXPECT_EQ(files, (std::vector<std::string>{"file1.txt", "file02.txt", "File2.txt", "file2a.txt", "file10.txt",
                                             "file.txt"}));
}

}  // namespace
}  // namespace quillon
