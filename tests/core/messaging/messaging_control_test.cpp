#include "core/messaging/messaging_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "core/messaging/message_channel.h"
#include "core/messaging/message_dispatcher_factory.h"
#include "core/messaging/messaging_test_support.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;
using testing::Latch;
using testing::RecordingTarget;
using testing::Title;

// The test's own thread plays the main thread.
TMessagingControl::MainThreadTest ThisThreadIsMain() {
  const auto main = std::this_thread::get_id();
  return [main] { return std::this_thread::get_id() == main; };
}

// A worker's post at the gate: runs PushbackIfNeeded on its own thread.
class Poster {
 public:
  explicit Poster(TMessagingControl& control)
      : thread_([this, &control] {
          control.PushbackIfNeeded();
          passed_ = true;
        }) {}
  ~Poster() { Join(); }
  // Not yet through after a while: it waits at the gate. (Passing through would show.)
  bool StillWaiting() const {
    std::this_thread::sleep_for(50ms);
    return !passed_;
  }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  bool Passed() const { return passed_; }

 private:
  std::atomic<bool> passed_{false};
  std::thread thread_;
};

TEST(MessagingControl, TheGateClosesAtTheUpperDepthAndOpensAtTheLowerOne) {
  TMessagingControl control({4, 2, 600000}, ThisThreadIsMain());
  for (int i = 0; i < 3; ++i) control.Increment();
  EXPECT_TRUE(control.IsGateOpen());
  control.Increment();
  EXPECT_FALSE(control.IsGateOpen());
  EXPECT_EQ(control.GetGlobalQueueDepth(), 4);
  control.Increment();  // past the mark: still closed
  control.Decrement(2);
  EXPECT_FALSE(control.IsGateOpen());  // 3: between the marks the gate keeps its state
  control.Decrement();
  EXPECT_TRUE(control.IsGateOpen());
  control.Increment();
  EXPECT_TRUE(control.IsGateOpen());  // 3 again, rising: still open
  control.Decrement(3);
  EXPECT_EQ(control.GetGlobalQueueDepth(), 0);
}

// Posters count messages in on a line of their own and look at the consumers' count only
// when their bound on the depth reaches the mark: a stale look must neither close the gate
// early nor let it stay open at the mark.
TEST(MessagingControl, AStaleLookAtTheConsumersCountNeverMovesTheMarks) {
  TMessagingControl control({4, 2, 600000}, ThisThreadIsMain());
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 3; ++i) control.Increment();
    control.Decrement(3);  // by a consumer; no poster has looked since
    EXPECT_TRUE(control.IsGateOpen());
  }
  for (int i = 0; i < 3; ++i) control.Increment();
  EXPECT_TRUE(control.IsGateOpen()) << "closed at depth 3";
  EXPECT_EQ(control.GetGlobalQueueDepth(), 3);
  control.Increment();
  EXPECT_FALSE(control.IsGateOpen());
  control.Decrement(2);
  EXPECT_TRUE(control.IsGateOpen());
  control.Decrement(2);
  EXPECT_EQ(control.GetGlobalQueueDepth(), 0);
}

// A poster asks whether the depth has reached a mark without the gate's help: its answer
// follows the consumers' count although no poster looked at it since it moved.
TEST(MessagingControl, DepthReachesFollowsTheConsumersCount) {
  TMessagingControl control({100, 50, 600000}, ThisThreadIsMain());
  for (int i = 0; i < 10; ++i) control.Increment();
  EXPECT_TRUE(control.DepthReaches(10));
  EXPECT_FALSE(control.DepthReaches(11));
  control.Decrement(4);
  EXPECT_FALSE(control.DepthReaches(10));
  EXPECT_TRUE(control.DepthReaches(6));
  control.Increment();
  EXPECT_TRUE(control.DepthReaches(7));
  EXPECT_FALSE(control.DepthReaches(8));
}

TEST(MessagingControl, AWorkerWaitsUntilTheDepthFallsToTheLowerMark) {
  TMessagingControl control({4, 2, 600000}, ThisThreadIsMain());
  for (int i = 0; i < 4; ++i) control.Increment();
  Poster worker(control);
  EXPECT_TRUE(worker.StillWaiting());
  control.Decrement();
  EXPECT_TRUE(worker.StillWaiting());
  control.Decrement();
  worker.Join();
  EXPECT_TRUE(worker.Passed());
}

TEST(MessagingControl, TheMainThreadNeverWaits) {
  TMessagingControl control({4, 2, 600000}, ThisThreadIsMain());
  for (int i = 0; i < 10; ++i) control.Increment();
  ASSERT_FALSE(control.IsGateOpen());
  control.PushbackIfNeeded();  // returns at once (the test would hang otherwise)
  SUCCEED();
}

TEST(MessagingControl, ATimeOutOpensTheGateForAll) {
  TMessagingControl control({4, 2, 100}, ThisThreadIsMain());
  for (int i = 0; i < 6; ++i) control.Increment();
  {
    std::vector<std::unique_ptr<Poster>> workers;
    for (int i = 0; i < 4; ++i) workers.push_back(std::make_unique<Poster>(control));
  }  // every one of them passed: the destructors joined them
  EXPECT_TRUE(control.IsGateOpen());
  // Consumers still make no progress: posting goes on instead of waiting once more.
  control.Increment();
  EXPECT_TRUE(control.IsGateOpen());
  { Poster late(control); }
  // Once the depth has fallen below the upper mark, the gate works as before.
  control.Decrement(4);
  EXPECT_EQ(control.GetGlobalQueueDepth(), 3);
  control.Increment();
  EXPECT_FALSE(control.IsGateOpen());
  control.Decrement(4);
  EXPECT_TRUE(control.IsGateOpen());
}

TEST(MessagingControl, RacingCountersNeverLeaveTheGateClosedOverALowDepth) {
  TMessagingControl control({100, 50, 600000}, ThisThreadIsMain());
  for (int round = 0; round < 20; ++round) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
      threads.emplace_back([&] {
        for (int i = 0; i < 200; ++i) control.Increment();
        for (int i = 0; i < 200; ++i) control.Decrement();
      });
    }
    for (auto& thread : threads) thread.join();
    ASSERT_EQ(control.GetGlobalQueueDepth(), 0);
    ASSERT_TRUE(control.IsGateOpen()) << "round " << round;
  }
}

// Racing producers against a slow consumer, through a channel and a threaded dispatcher:
// every producer that passed the gate adds at most one message before it closes.
TEST(MessagingControl, RacingProducersNeverPushTheDepthPastTheMarkPlusOnePerProducer) {
  auto control = std::make_shared<TMessagingControl>(TMessagingLimits{100, 50, 600000}, ThisThreadIsMain());
  auto channel = TMessageChannelFactory::CreateChannel(control);
  RecordingTarget target;
  std::atomic<int32_t> peak{0};
  auto notePeak = [&] {
    int32_t depth = control->GetGlobalQueueDepth();
    int32_t seen = peak.load();
    while (depth > seen && !peak.compare_exchange_weak(seen, depth)) {
    }
  };
  std::atomic<bool> producersDone{false};
  bool engaged = false;  // consumer thread only
  target.beforeHandle = [&](const std::string&) {
    notePeak();
    // Held at first until the producers have closed the gate, so the test exercises it
    // however the threads are scheduled; slow afterwards.
    while (!engaged && control->IsGateOpen() && !producersDone) std::this_thread::yield();
    engaged = true;
    std::this_thread::sleep_for(20us);
  };
  auto dispatcher = TMessageDispatcherFactory::CreateDispatcher(control);
  dispatcher->SetTarget(&target);
  dispatcher->SetChannel(channel);

  constexpr int kProducers = 8;
  constexpr int kPerProducer = 400;
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&] {
      auto queue = channel->GetQueue();
      for (int i = 0; i < kPerProducer; ++i) {
        queue.PostMessage(Title("m"));
        notePeak();
      }
    });
  }
  for (auto& producer : producers) producer.join();
  producersDone = true;
  ASSERT_TRUE(target.WaitFor(kProducers * kPerProducer));
  EXPECT_LE(peak.load(), 100 + kProducers);
  EXPECT_GE(peak.load(), 100);
  dispatcher->SetChannel(nullptr);
  EXPECT_EQ(control->GetGlobalQueueDepth(), 0);
  EXPECT_TRUE(control->IsGateOpen());
}

// Through the bus: a consumer that is stuck in a handler holds a worker's post at the gate;
// the main thread posts on; the worker's message arrives once the consumer drains.
TEST(MessagingControl, ABlockedConsumerHoldsAWorkersPostUntilTheDepthFalls) {
  auto control = std::make_shared<TMessagingControl>(TMessagingLimits{4, 2, 600000}, ThisThreadIsMain());
  auto channel = TMessageChannelFactory::CreateChannel(control);
  RecordingTarget target;
  Latch entered, release;
  target.beforeHandle = [&](const std::string& title) {
    if (title != "first") return;
    entered.Open();
    release.Wait();
  };
  auto dispatcher = TMessageDispatcherFactory::CreateDispatcher(control);
  dispatcher->SetTarget(&target);
  dispatcher->SetChannel(channel);
  auto queue = channel->GetQueue();

  queue.PostMessage(Title("first"));
  entered.Wait();
  for (const char* title : {"m1", "m2", "m3", "m4", "m5"}) queue.PostMessage(Title(title));
  EXPECT_FALSE(control->IsGateOpen());

  std::atomic<bool> workerPosted{false};
  std::thread worker([&] {
    channel->GetQueue().PostMessage(Title("worker"));
    workerPosted = true;
  });
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(workerPosted);
  EXPECT_EQ(control->GetGlobalQueueDepth(), 5);

  release.Open();
  worker.join();
  ASSERT_TRUE(target.WaitFor(7));
  EXPECT_EQ(target.Received(),
            (std::vector<std::string>{"first", "m1", "m2", "m3", "m4", "m5", "worker"}));
}

TEST(MessagingControl, AHandlerThatPostsNeverWaitsForItsOwnQueue) {
  // The consumer's queue alone holds the depth above the lower mark; were its handler to
  // wait at the gate, it would wait for itself.
  auto control = std::make_shared<TMessagingControl>(TMessagingLimits{4, 2, 600000}, ThisThreadIsMain());
  auto channel = TMessageChannelFactory::CreateChannel(control);
  auto echoChannel = TMessageChannelFactory::CreateChannel(control);
  RecordingTarget target, echoes;
  Latch entered, release;
  target.beforeHandle = [&](const std::string& title) {
    if (title == "first") {
      entered.Open();
      release.Wait();
    }
    echoChannel->GetQueue().PostMessage(Title(title));
  };
  auto dispatcher = TMessageDispatcherFactory::CreateDispatcher(control);
  dispatcher->SetTarget(&target);
  dispatcher->SetChannel(channel);
  auto echo = TMessageDispatcherFactory::CreateDispatcher(control);
  echo->SetTarget(&echoes);
  echo->SetChannel(echoChannel);

  channel->GetQueue().PostMessage(Title("first"));
  entered.Wait();
  for (int i = 0; i < 10; ++i) channel->GetQueue().PostMessage(Title("x"));
  release.Open();
  ASSERT_TRUE(echoes.WaitFor(11));
  // The channels hold the dispatchers, and the targets die first: end delivery here.
  ASSERT_TRUE(target.WaitFor(11));
  dispatcher->SetChannel(nullptr);
  echo->SetChannel(nullptr);
}

}  // namespace
}  // namespace quillon
