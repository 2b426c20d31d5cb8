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

std::shared_ptr<IMessage> SpentHolding(const std::shared_ptr<int>& token) {
  TSpentTokenRecord record;
  record.token = token;
  return std::make_shared<TQLMessageWrapper<TSpentTokenRecord>>(record);
}

TEST(SpentMessages, HandedBackMessagesLiveUntilReleasedAndTheBatchComesBackEmpty) {
  TSpentMessages spent;
  auto token = std::make_shared<int>(1);
  TSpentMessages::TBatch batch{SpentHolding(token), SpentHolding(token)};
  spent.HandBack(batch);
  EXPECT_TRUE(batch.empty());
  EXPECT_FALSE(spent.Empty());
  EXPECT_EQ(token.use_count(), 3);
  spent.Release();
  EXPECT_TRUE(spent.Empty());
  EXPECT_EQ(token.use_count(), 1);
  spent.Release();  // nothing left: no effect
  EXPECT_EQ(token.use_count(), 1);
}

TEST(SpentMessages, ABatchVectorComesBackToTheConsumerWithItsRoom) {
  TSpentMessages spent;
  auto token = std::make_shared<int>(1);
  TSpentMessages::TBatch batch;
  batch.reserve(20);
  batch.push_back(SpentHolding(token));
  spent.HandBack(batch);
  spent.Release();
  batch.push_back(SpentHolding(token));
  spent.HandBack(batch);  // takes the released vector in exchange
  EXPECT_TRUE(batch.empty());
  EXPECT_GE(batch.capacity(), 20u);
  spent.Release();
  EXPECT_EQ(token.use_count(), 1);
}

TEST(SpentMessages, AnEmptyBatchIsNotKeptAndTheDestructorLetsGoOfTheRest) {
  auto token = std::make_shared<int>(1);
  {
    TSpentMessages spent;
    TSpentMessages::TBatch batch;
    spent.HandBack(batch);
    EXPECT_TRUE(spent.Empty());
    batch.push_back(SpentHolding(token));
    spent.HandBack(batch);
    EXPECT_EQ(token.use_count(), 2);
  }
  EXPECT_EQ(token.use_count(), 1);
}

TEST(SpentMessages, OneConsumerHandsBackWhileOtherThreadsRelease) {
  TSpentMessages spent;
  auto token = std::make_shared<int>(1);
  constexpr int kBatches = 20000;
  std::atomic<bool> done{false};
  std::vector<std::thread> releasers;
  for (int i = 0; i < 3; ++i) {
    releasers.emplace_back([&] {
      while (!done.load()) spent.Release();
    });
  }
  TSpentMessages::TBatch batch;
  for (int i = 0; i < kBatches; ++i) {
    batch.push_back(SpentHolding(token));
    batch.push_back(SpentHolding(token));
    spent.HandBack(batch);
  }
  done.store(true);
  for (auto& thread : releasers) thread.join();
  spent.Release();
  EXPECT_EQ(token.use_count(), 1);
}

}  // namespace
}  // namespace quillon
