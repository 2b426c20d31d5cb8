#include "core/base/names.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quillon
