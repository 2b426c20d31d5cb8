/*
 * Checks a slot holding one shared object: GetOrMake fills it only when empty, Replace swaps the
 * content and returns the old, and TakeIf removes it only on a pointer match.
 */
#include "core/base/instance_slot.h"

#include <gtest/gtest.h>

#include <memory>

namespace quillon {
namespace {

TEST(InstanceSlot, MakesTheDefaultOnceAndHandsBackWhatItReplaces) {
  TInstanceSlot<int> slot;
  int made = 0;
  auto make = [&] {
    ++made;
    return std::make_shared<int>(1);
  };
  EXPECT_EQ(slot.Get(), nullptr);
  const auto first = slot.GetOrMake(make);
  EXPECT_EQ(slot.GetOrMake(make), first);
  EXPECT_EQ(made, 1);

  const auto replacement = std::make_shared<int>(2);
  EXPECT_EQ(slot.Replace(replacement), first);
  EXPECT_EQ(slot.GetOrMake(make), replacement);
  EXPECT_EQ(slot.Replace(nullptr), replacement);
  EXPECT_EQ(slot.Get(), nullptr);
  // While first still owns the original object, a new one cannot reuse its address, so the
  // inequality is reliable.
  EXPECT_NE(slot.GetOrMake(make), first);
  EXPECT_EQ(made, 2);
}

TEST(InstanceSlot, TakeIfEmptiesTheSlotOnlyForTheObjectItHolds) {
  TInstanceSlot<int> slot;
  const auto held = std::make_shared<int>(1);
  const auto other = std::make_shared<int>(2);
  slot.Replace(held);
  EXPECT_EQ(slot.TakeIf(other.get()), nullptr);
  EXPECT_EQ(slot.Get(), held);
  EXPECT_EQ(slot.TakeIf(held.get()), held);
  EXPECT_EQ(slot.Get(), nullptr);
  // On an empty slot even a matching null yields null.
  EXPECT_EQ(slot.TakeIf(nullptr), nullptr);
}

}  // namespace
}  // namespace quillon
