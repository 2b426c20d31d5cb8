#include "core/base/names.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

namespace quillon {
namespace {

TEST(Names, FoldsOnlyAsciiLetters) {
  EXPECT_EQ(LowerAscii("IProcess_X"), "iprocess_x");
  EXPECT_EQ(LowerAscii("ÉCOLE"), "École");  // the UTF-8 bytes of É are left alone
  EXPECT_EQ(UpperAscii("a-z[]"), "A-Z[]");
}

TEST(Names, CompareAndHashAgree) {
  EXPECT_TRUE(SameText("Project", "PROJECT"));
  EXPECT_FALSE(SameText("Project", "Projects"));
  EXPECT_EQ(NameHash("Target"), NameHash("tArGeT"));
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  EXPECT_GT(CompareText("b", "A"), 0);
  EXPECT_LT(CompareText("ab", "ABC"), 0);
  // Letters fold to upper case, so "_" (0x5F) sorts after every letter.
  EXPECT_EQ(CompareText("A_", "a_"), 0);
  EXPECT_GT(CompareText("_", "a"), 0);
  EXPECT_GT(CompareText("Name_2", "NameX"), 0);

  NameMap<int> map;
  map["Variables"] = 1;
  EXPECT_EQ(map.count("VARIABLES"), 1u);
  EXPECT_EQ(map.find(std::string_view("variables"))->second, 1);
}

struct FoldCase {
  std::string a;
  std::string b;
};

class NamesFold : public ::testing::TestWithParam<FoldCase> {};

// Names are compared eight bytes at a time: every byte position of a word, the bytes on
// either side of the letters, bytes of 0x80 and above, and lengths around eight must still
// fold exactly as one byte at a time does.
TEST_P(NamesFold, AgreesWithFoldingByteByByte) {
  const std::string& a = GetParam().a;
  const std::string& b = GetParam().b;
  bool same = a.size() == b.size();
  for (std::size_t i = 0; same && i < a.size(); ++i) same = ToLowerAscii(a[i]) == ToLowerAscii(b[i]);
  EXPECT_EQ(SameText(a, b), same);
  EXPECT_EQ(SameText(b, a), same);
  if (same) EXPECT_EQ(NameHash(a), NameHash(b));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NamesFold,
    ::testing::Values(FoldCase{"", ""}, FoldCase{"A", "a"}, FoldCase{"@", "`"}, FoldCase{"[", "{"},
                      FoldCase{"Z", "z"}, FoldCase{"\xC1", "\xE1"}, FoldCase{"\xDA", "\xFA"},
                      FoldCase{"NewValu", "newvalu"}, FoldCase{"NewValue", "newvalue"},
                      FoldCase{"VariableName", "variablename"}, FoldCase{"VariableName", "variablenamf"},
                      FoldCase{"ACTION.VARIABLE.SET", "action.variable.set"},
                      FoldCase{"ACTION.VARIABLE.SET", "action.variable.seT "},
                      FoldCase{"abcdefgh@", "ABCDEFGH`"}, FoldCase{"abcdefghZ", "ABCDEFGHz"},
                      FoldCase{std::string("a\0b", 3), std::string("A\0B", 3)},
                      FoldCase{std::string("ab", 2), std::string("ab\0", 3)},
                      FoldCase{"_Name_2_", "_NAME_2_"}, FoldCase{"_Name_2_", "_NAME_3_"},
                      // Tails of every length up to seven, told apart in each of their loads.
                      FoldCase{"Ab", "aB"}, FoldCase{"Ab", "aC"}, FoldCase{"bas", "BAT"}, FoldCase{"base", "BASE"},
                      FoldCase{"base", "basf"}, FoldCase{"Vari5", "vARI5"}, FoldCase{"vari5", "vari6"},
                      FoldCase{"abcdeF", "ABCDEf"}, FoldCase{"abcdeF", "abcdeG"}, FoldCase{"abcdEfg", "abcdEfh"},
                      FoldCase{"abcdefghIJKLMN", "ABCDEFGHijklmn"}, FoldCase{"abcdefghIJKLMN", "ABCDEFGHijklmo"}));

TEST(Names, HashSpreadsNamesThatDifferLate) {
  // Buckets are chosen by the low bits: names that differ only in their last byte, or only
  // in length, must not share them all.
  std::unordered_set<std::size_t> low;
  for (char c = 'a'; c <= 'z'; ++c) low.insert(NameHash(std::string("variable.set.") + c) & 0xFF);
  for (int n = 1; n <= 16; ++n) low.insert(NameHash(std::string(std::size_t(n), 'x')) & 0xFF);
  EXPECT_GT(low.size(), 30u);
}

}  // namespace
}  // namespace quillon
