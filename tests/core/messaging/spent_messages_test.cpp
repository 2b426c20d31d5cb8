#include "core/messaging/spent_messages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace quillon {
namespace {

struct TSpentTokenRecord : TMessageHead {
  std::shared_ptr<int> token;
};

TQueuedMessage SpentHolding(const std::shared_ptr<int>& token) {
  TSpentTokenRecord record;
  record.token = token;
  return TQueuedMessage(std::make_shared<TQLMessageWrapper<TSpentTokenRecord>>(record));
}

void Fill(TSpentMessages::TBatch& batch, const std::shared_ptr<int>& token, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) batch.push_back(SpentHolding(token));
}

TEST(SpentMessages, TheConsumerGathersUntilAHandOverAndKeepsWhatItGatheredUntilReleaseAll) {
  TSpentMessages spent;
  auto token = std::make_shared<int>(1);
  TSpentMessages::TBatch batch;
  Fill(batch, token, TSpentMessages::kHandOverAt - 1);
  spent.HandBack(batch);
  EXPECT_TRUE(batch.empty());
  EXPECT_TRUE(spent.Empty());  // still the consumer's: nothing handed over yet
  spent.Release();
  EXPECT_EQ(token.use_count(), static_cast<long>(TSpentMessages::kHandOverAt));
  spent.ReleaseAll();
  EXPECT_EQ(token.use_count(), 1);
}

TEST(SpentMessages, APosterLetsGoOfAFewWithEachPostAndReleaseOfTheRest) {
  TSpentMessages spent;
  auto token = std::make_shared<int>(1);
  TSpentMessages::TBatch batch;
  Fill(batch, token, TSpentMessages::kHandOverAt);
  spent.HandBack(batch);
  EXPECT_FALSE(spent.Empty());
  const long handedOver = static_cast<long>(TSpentMessages::kHandOverAt);
  spent.ReleaseSome();
  EXPECT_EQ(token.use_count(), 1 + handedOver - static_cast<long>(TSpentMessages::kReleasedPerPost));
  EXPECT_FALSE(spent.Empty());  // the rest of the hand-over still waits
  spent.Release();
  EXPECT_TRUE(spent.Empty());
  EXPECT_EQ(token.use_count(), 1);
  spent.Release();  // nothing left: no effect
  spent.ReleaseSome();
  EXPECT_EQ(token.use_count(), 1);
}

TEST(SpentMessages, PostsThatKeepPostingLetGoOfEveryHandOver) {
  TSpentMessages spent;
  auto token = std::make_shared<int>(1);
  TSpentMessages::TBatch batch;
  // Four hand-overs waiting at once (posters skipped their turns), then as many posts as
  // they hold messages: the posts catch up.
  for (int i = 0; i < 4; ++i) {
    Fill(batch, token, TSpentMessages::kHandOverAt);
    spent.HandBack(batch);
  }
  const std::size_t posts = 4 * TSpentMessages::kHandOverAt / TSpentMessages::kReleasedPerPost;
  for (std::size_t i = 0; i < posts; ++i) spent.ReleaseSome();
  EXPECT_TRUE(spent.Empty());
  EXPECT_EQ(token.use_count(), 1);
}

TEST(SpentMessages, TheDestructorLetsGoOfEverythingHandedOverGatheredOrHalfReleased) {
  auto token = std::make_shared<int>(1);
  {
    TSpentMessages spent;
    TSpentMessages::TBatch batch;
    spent.HandBack(batch);  // an empty batch is nothing to keep
    EXPECT_TRUE(spent.Empty());
    Fill(batch, token, TSpentMessages::kHandOverAt);
    spent.HandBack(batch);
    spent.ReleaseSome();
    Fill(batch, token, 3);
    spent.HandBack(batch);
    EXPECT_GT(token.use_count(), 1);
  }
  EXPECT_EQ(token.use_count(), 1);
}

TEST(SpentMessages, OneConsumerHandsBackWhilePostersAndOtherThreadsRelease) {
  TSpentMessages spent;
  auto token = std::make_shared<int>(1);
  constexpr int kBatches = 20000;
  std::atomic<bool> done{false};
  std::vector<std::thread> releasers;
  for (int i = 0; i < 3; ++i) {
    releasers.emplace_back([&, i] {
      while (!done.load()) {
        if (i == 0) {
          spent.Release();
        } else {
          spent.ReleaseSome();
        }
      }
    });
  }
  TSpentMessages::TBatch batch;
  for (int i = 0; i < kBatches; ++i) {
    Fill(batch, token, 3);
    spent.HandBack(batch);
  }
  done.store(true);
  for (auto& thread : releasers) thread.join();
  spent.ReleaseAll();
  EXPECT_EQ(token.use_count(), 1);
}

}  // namespace
}  // namespace quillon
