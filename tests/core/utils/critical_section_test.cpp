/*
 * Checks the lock's memory layout, its re-entry rules and its use with std::lock_guard. Exclusion
 * is tested from other threads, since the owner may enter again and its own call would prove
 * nothing.
 */
#include "core/utils/critical_section.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace quillon {
namespace {

TEST(CriticalSection, EachOneFillsItsOwnCacheBlock) {
  static_assert(alignof(TCriticalSection) == 128);
  TCriticalSection pair[2];
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&pair[1]) - reinterpret_cast<std::uintptr_t>(&pair[0]), 128u);
  auto shared = std::make_shared<TCriticalSection>();
  auto owned = std::make_unique<TCriticalSection>();
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(shared.get()) % 128, 0u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(owned.get()) % 128, 0u);
}

TEST(CriticalSection, ReentrantForItsOwnerOnly) {
  TCriticalSection section;
  section.Enter();
  ASSERT_TRUE(section.TryEnter());
  bool otherEntered = true;
  std::thread([&] { otherEntered = section.TryEnter(); }).join();
  EXPECT_FALSE(otherEntered);
  // One Leave for Enter and one for TryEnter; after only one the section would still be held.
  section.Leave();
  section.Leave();
  std::thread([&] {
    otherEntered = section.TryEnter();
    if (otherEntered) section.Leave();
  }).join();
  EXPECT_TRUE(otherEntered);
}

TEST(CriticalSection, SerialisesWritersThroughStandardGuards) {
  TCriticalSection section;
  long total = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) {
        std::lock_guard guard(section);
        // A plain long: without the lock, increments would race and some could be lost.
        ++total;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(total, 40000);
}

}  // namespace
}  // namespace quillon
