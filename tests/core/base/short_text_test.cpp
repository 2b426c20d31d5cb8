#include "core/base/short_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>

namespace quillon {
namespace {

// Around the edge of what stays in place, and well past it.
class ShortTextTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ShortTextTest, KeepsTheTextExactlyThroughCopiesAndMoves) {
  const std::string& text = GetParam();
  const TShortText held(text);
  EXPECT_EQ(held.View(), text);
  EXPECT_EQ(held.Str(), text);
  EXPECT_EQ(held.size(), text.size());
  EXPECT_EQ(held.empty(), text.empty());

  TShortText copy = held;
  EXPECT_EQ(copy, held);
  TShortText moved = std::move(copy);
  EXPECT_EQ(moved.View(), text);

  // Assigned over texts of either kind, in place and in a block.
  for (const std::string& before : {std::string("x"), std::string(80, 'b')}) {
    TShortText target(before);
    target = held;
    EXPECT_EQ(target.View(), text);
    TShortText movedOver(before);
    movedOver = TShortText(text);
    EXPECT_EQ(movedOver.View(), text);
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, ShortTextTest,
                         ::testing::Values(std::string(), std::string("{815A85E8-701B-407D-8EB2-BA4AC8F57FBE}"),
                                           std::string("{815A85E8-701B-407D-8EB2-BA4AC8F57FBE}2147483647"),
                                           std::string(TShortText::kCapacity, 'a'),
                                           std::string(TShortText::kCapacity + 1, 'a'), std::string(300, 'z'),
                                           std::string("nul\0inside", 10)));

TEST(ShortText, AssignsAPartOfItself) {
  TShortText inPlace("{815A85E8-701B-407D-8EB2-BA4AC8F57FBE}");
  inPlace = inPlace.View().substr(1, 8);
  EXPECT_EQ(inPlace, "815A85E8");

  const std::string longText = std::string(60, 'a') + std::string(60, 'b');
  TShortText inBlock(longText);
  inBlock = inBlock.View().substr(60);
  EXPECT_EQ(inBlock, std::string(60, 'b'));
  inBlock = inBlock.View().substr(50);
  EXPECT_EQ(inBlock, std::string(10, 'b'));
}

TEST(ShortText, ComparesWithEverySpellingOfAText) {
  const TShortText id("Action 7");
  const std::string same = "Action 7";
  EXPECT_TRUE(id == "Action 7");
  EXPECT_TRUE("Action 7" == id);
  EXPECT_TRUE(id == same);
  EXPECT_TRUE(id == std::string_view(same));
  EXPECT_TRUE(id == TShortText(same));
  EXPECT_FALSE(id == "Action 8");
  EXPECT_FALSE(id == "Action 7 ");
  std::ostringstream out;
  out << id;
  EXPECT_EQ(out.str(), same);
}

}  // namespace
}  // namespace quillon
