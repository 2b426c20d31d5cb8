// Generate Random Number: the range's ends, equal and reversed bounds, reals, and eight
// branches drawing at once (run under the tsan preset to see that they share nothing).
#include "plugins/file/system/random_number_action.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "plugins/file/text/text_action_fixture.h"

namespace quillon {
namespace {

// Draws numbers through the action and checks that the lower bound can come up and the upper one
// cannot. Random defines the variable N and answers an action that stores into it; each successful
// Run overwrites N, which the tests read back as text or as a real. The last test leaves the
// action out and calls RandomInRange from several threads.
class RandomTest : public TextActionTest {
 protected:
  std::shared_ptr<TKWRandomNumberAction> Random() {
    Define("N", "", btVariant);
    auto action = Make<TKWRandomNumberAction>();
    Set(*action, "Variable", "N");
    return action;
  }
};

TEST_F(RandomTest, TheDefaultsRunFromZeroToNinetyNine) {
  auto action = Random();
  int lowest = 1000;
  int highest = -1;
  // A given number out of 100 is missed by all 10000 draws with a chance of 0.99^10000, about 2 in
  // 10^44, so in practice both ends show up.
  for (int i = 0; i < 10000; ++i) {
    ASSERT_TRUE(Run(*action));
    const int value = std::stoi(Value("N").ToString());
    lowest = std::min(lowest, value);
    highest = std::max(highest, value);
  }
  EXPECT_EQ(lowest, 0);
  EXPECT_EQ(highest, 99);
  EXPECT_EQ(Messages().back(), "Success: N set to " + Value("N").ToString());
}

TEST_F(RandomTest, EqualBoundsGiveTheBoundAndReversedOnesFail) {
  auto action = Random();
  // From 7 up to but not including 7 there is no number, so equal bounds are a case of their own
  // and give 7.
  Set(*action, "LowerRange", "7");
  Set(*action, "Range", "7");
  ASSERT_TRUE(Run(*action));
  EXPECT_EQ(Value("N").ToString(), "7");
  Set(*action, "LowerRange", "10");
  Set(*action, "Range", "5");
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(Messages().back(), "Error: Lower range cannot be greater than Upper range");
}

TEST_F(RandomTest, RealsLieInTheUnitInterval) {
  auto action = Random();
  Set(*action, "RandInt", "False");
  EXPECT_EQ(action->GetDescription(), "Generate Random Number [ 0.0 to 1.0 -> N ]");
  for (int i = 0; i < 1000; ++i) {
    ASSERT_TRUE(Run(*action));
    const double value = Value("N").ToDouble();
    ASSERT_GE(value, 0.0);
    ASSERT_LT(value, 1.0);
  }
}

TEST_F(RandomTest, NoVariableFails) {
  auto action = Make<TKWRandomNumberAction>();
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(Messages().back(), "Error: Variable has not been set");
  EXPECT_EQ(action->GetDescription(), "Generate Random Number [ 0 to 100 ->  ]");
}

TEST(RandomDraws, EightBranchesDrawAtOnce) {
  // Sized before the threads start and not resized after, so the references they hold stay valid
  // and each thread writes to its own vector.
  std::vector<std::vector<int32_t>> drawn(8);
  std::vector<std::thread> branches;
  for (auto& values : drawn) {
    branches.emplace_back([&values] {
      for (int i = 0; i < 5000; ++i) values.push_back(RandomInRange(-5, 5));
    });
  }
  for (std::thread& branch : branches) branch.join();
  for (const auto& values : drawn) {
    EXPECT_EQ(*std::min_element(values.begin(), values.end()), -5);
    // 5 is excluded, so the ten possible values run from -5 to 4.
    EXPECT_EQ(*std::max_element(values.begin(), values.end()), 4);
  }
  EXPECT_NE(drawn[0], drawn[1]);  // each branch has its own seed
}

}  // namespace
}  // namespace quillon
