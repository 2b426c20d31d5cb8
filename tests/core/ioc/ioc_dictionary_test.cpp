/*
 * Checks the container's key format, its creation on first use by competing threads, and the
 * generation number that changes on clean-up. The tests act on the process-wide container, so they
 * empty it themselves where they need a fresh start.
 */
#include "core/ioc/ioc_dictionary.h"

#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <vector>

#include "core/ioc/core_ioc.h"

namespace quillon {
namespace {

TEST(IoCDictionary, KeyIsTheIidAndTheLowerCasedName) {
  constexpr std::string_view kIid = "{D32E7C08-A4A8-4E00-B834-A7606B6B298F}";
  EXPECT_EQ(IocKey(kIid, ""), kIid);
  EXPECT_EQ(IocKey(kIid, "Build Server"), "{D32E7C08-A4A8-4E00-B834-A7606B6B298F}_build server");
}

TEST(IoCDictionary, ThreadsThatComeFirstShareOne) {
  for (int round = 0; round < 10; ++round) {
    // Without this, later rounds would find the dictionary already made and test no race.
    IocContainerCleanUp();
    constexpr int kThreads = 16;
    std::vector<TIoCDictionary*> seen(kThreads);
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
      threads.emplace_back([&, i] {
        // Holds each thread until all 16 have arrived, so that their first calls overlap.
        start.arrive_and_wait();
        // Each thread writes only its own slot, so no lock is needed; the joins come before the
        // reads.
        seen[i] = &IocContainerInfo();
      });
    }
    for (auto& thread : threads) thread.join();
    for (TIoCDictionary* dictionary : seen) ASSERT_EQ(dictionary, seen[0]);
    EXPECT_EQ(&IocContainerInfo(), seen[0]);
  }
  IocContainerCleanUp();
}

TEST(IoCDictionary, CleanUpInvalidatesRememberedRecords) {
  const std::uint64_t before = IocContainerGeneration();
  IocContainerCleanUp();
  // Only a difference is required, not a particular step.
  EXPECT_NE(IocContainerGeneration(), before);
}

}  // namespace
}  // namespace quillon
