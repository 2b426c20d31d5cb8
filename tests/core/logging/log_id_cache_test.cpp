// The run's map from identifier to row keeps the rows of the identifiers used lately only, and
// the highest instance of every identifier: a start still knows that an instance it has seen
// may be in the log, however long ago, while the map stays small.
#include "core/logging/log_id_cache.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <utility>

namespace quillon::testing {
namespace {

constexpr std::size_t kGeneration = 4;

std::string Id(int i) { return "{ID-" + std::to_string(i) + "}"; }

TEST(LogIdCacheTest, FindsTheLatestInstanceOfEachIdentifier) {
  TLogIdCache cache(kGeneration);
  cache.Add(Id(1), 1, 10);
  cache.Add(Id(1), 2, 11);
  cache.Add(Id(2), 1, 12);
  EXPECT_EQ(cache.TestCache(Id(1), 2), 11);
  EXPECT_EQ(cache.TestCache(Id(1), 1), -1);
  EXPECT_EQ(cache.TestCache(Id(2), 1), 12);
  EXPECT_EQ(cache.TestCache(Id(3), 1), -1);
  EXPECT_FALSE(cache.IsNewInstance(Id(1), 2));
  EXPECT_TRUE(cache.IsNewInstance(Id(1), 3));
  EXPECT_TRUE(cache.IsNewInstance(Id(3), 1));
  cache.Clear();
  EXPECT_EQ(cache.TestCache(Id(1), 2), -1);
  EXPECT_TRUE(cache.IsNewInstance(Id(1), 1));
}

// The identifiers used last answer as TestCache would; any other text is left to it.
TEST(LogIdCacheTest, TheIdentifiersUsedLastAnswerWithoutALookUp) {
  TLogIdCache cache(kGeneration);
  cache.Add(Id(1), 1, 11);
  cache.Add(Id(2), 1, 12);
  cache.Add(Id(3), 2, 13);
  EXPECT_EQ(cache.TestRecent(Id(3), 2), 13);
  EXPECT_EQ(cache.TestRecent(Id(3), 1), -1);
  EXPECT_EQ(cache.TestRecent(Id(2), 1), 12);
  EXPECT_EQ(cache.TestRecent(Id(1), 1), std::nullopt);
  EXPECT_EQ(cache.TestRecent(Id(4), 1), std::nullopt);
  EXPECT_EQ(cache.TestCache(Id(1), 1), 11);
  EXPECT_EQ(cache.TestRecent(Id(1), 1), 11);
  EXPECT_EQ(cache.TestRecent(Id(3), 2), std::nullopt);  // the least used of the two went
  cache.Clear();
  EXPECT_EQ(cache.TestRecent(Id(1), 1), std::nullopt);
}

TEST(LogIdCacheTest, ARowNotUsedForTwoGenerationsIsLetGoButItsInstancesAreKnown) {
  TLogIdCache cache(kGeneration);
  cache.Add(Id(0), 3, 100);
  for (int i = 1; i <= int(2 * kGeneration); ++i) cache.Add(Id(i), 1, 100 + i);
  EXPECT_EQ(cache.TestCache(Id(0), 3), -1);
  EXPECT_FALSE(cache.IsNewInstance(Id(0), 3));
  EXPECT_FALSE(cache.IsNewInstance(Id(0), 2));
  EXPECT_TRUE(cache.IsNewInstance(Id(0), 4));
  // The latest ones are still kept.
  EXPECT_EQ(cache.TestCache(Id(int(2 * kGeneration)), 1), 100 + int(2 * kGeneration));
}

// Far more identifiers than the table of highest instances starts with: each stays known.
TEST(LogIdCacheTest, EveryInstanceAddedStaysKnownAsTheRunGrows) {
  TLogIdCache cache(kGeneration);
  constexpr int kIdentifiers = 20000;
  for (int i = 0; i < kIdentifiers; ++i) cache.Add(Id(i), 1 + i % 3, i);
  for (int i = 0; i < kIdentifiers; ++i) {
    ASSERT_FALSE(cache.IsNewInstance(Id(i), 1 + i % 3)) << i;
    ASSERT_TRUE(cache.IsNewInstance(Id(i), 2 + i % 3)) << i;
  }
  EXPECT_TRUE(cache.IsNewInstance(Id(kIdentifiers), 1));
}

TEST(LogIdCacheTest, ARowLookedUpAtEachStartStaysAndTheMapStaysSmall) {
  TLogIdCache cache(kGeneration);
  cache.Add("{LIST}", 1, 2);
  for (int i = 1; i <= 100; ++i) {
    ASSERT_EQ(cache.TestCache("{LIST}", 1), 2) << "after " << i - 1 << " actions";
    cache.Add(Id(i), 1, 2 + i);
    EXPECT_LE(cache.KeptRows(), 2 * kGeneration);
  }
}

// Random adds and look-ups over a few identifiers, against the latest row of each: an answer is
// that row or, for a row let go, -1; the two identifiers added or found last are always
// answered, and the map stays small.
TEST(LogIdCacheTest, AnswersAreTheLatestRowsAndTheIdentifiersUsedLastAreAlwaysKept) {
  TLogIdCache cache(kGeneration);
  std::map<std::string, std::pair<int32_t, int64_t>> latest;
  std::mt19937 random(57);
  std::string last, beforeLast;
  int64_t nextRow = 1;
  for (int step = 0; step < 20000; ++step) {
    const std::string id = Id(int(random() % 13));
    const auto instance = int32_t(random() % 3);
    bool used = true;
    if (random() % 3 == 0) {
      cache.Add(id, instance, nextRow);
      latest[id] = {instance, nextRow++};
    } else {
      const auto known = latest.find(id);
      const int64_t expected =
          known != latest.end() && known->second.first == instance ? known->second.second : -1;
      const int64_t answer = cache.TestCache(id, instance);
      if (answer != -1 || id == last || id == beforeLast) ASSERT_EQ(answer, expected) << "step " << step;
      used = answer != -1;
    }
    if (step % 1000 == 999) {
      cache.Clear();
      latest.clear();
      last.clear();
      beforeLast.clear();
      continue;
    }
    if (used && id != last) beforeLast = std::exchange(last, id);
    ASSERT_LE(cache.KeptRows(), 2 * kGeneration);
  }
}

}  // namespace
}  // namespace quillon::testing
