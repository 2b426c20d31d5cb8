/*
 * Checks a stack of names that refuses a name it already holds, whatever its case, and gives names
 * back last in, first out.
 */
#include "core/utils/anti_recursion_stack.h"

#include <gtest/gtest.h>

#include "core/ioc/core_ioc.h"

namespace quillon {
namespace {

TEST(AntiRecursionStack, RefusesANameAlreadyOnItInAnyCase) {
  TKWAntiRecursionStack stack;
  EXPECT_TRUE(stack.TryPushName("Alpha"));
  EXPECT_FALSE(stack.TryPushName("ALPHA"));
  EXPECT_EQ(stack.Count(), 1u);
}

TEST(AntiRecursionStack, PopsInReverseOrderAndEmptyGivesEmptyText) {
  TKWAntiRecursionStack stack;
  ASSERT_TRUE(stack.TryPushName("a"));
  ASSERT_TRUE(stack.TryPushName("b"));
  // The old text shows that popping an empty stack overwrites the argument with empty text and
  // does not leave it alone.
  std::string name = "stale";
  stack.PopName(name);
  EXPECT_EQ(name, "b");
  stack.PopName(name);
  EXPECT_EQ(name, "a");
  stack.PopName(name);
  EXPECT_EQ(name, "");
  EXPECT_EQ(stack.Count(), 0u);
  EXPECT_TRUE(stack.TryPushName("a"));  // popped names may come again
  stack.ClearNames();
  EXPECT_EQ(stack.Count(), 0u);
}

TEST(AntiRecursionStack, EveryCreateGivesANewStack) {
  TCoreIoC::ReleaseSingletons();
  // The types are registered before the first CreateStack call.
  TAntiRecursionStack::RegisterTypes();
  auto first = TAntiRecursionStack::CreateStack();
  auto second = TAntiRecursionStack::CreateStack();
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);
  EXPECT_TRUE(first->TryPushName("x"));
  // The same name is accepted by both objects, which shows that they share no names.
  EXPECT_TRUE(second->TryPushName("x"));
  TCoreIoC::ReleaseSingletons();
}

}  // namespace
}  // namespace quillon
