/*
 * Drives a UI dispatcher from end to end: worker threads post messages to a channel's queue, and
 * the test's own thread pumps the MainThreadQueue, which runs the handlers of a RecordingTarget.
 * Channel and dispatcher share one TMessagingControl, whose queue depth and gate show how much is
 * still undelivered. Since nothing is handled before a pump, a test can look at the state between
 * posting and handling. Most tests then pump until Count() is zero.
 */
#include "core/messaging/ui_message_dispatcher.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/base/main_thread_queue.h"
#include "core/messaging/message_channel.h"
#include "core/messaging/message_segment.h"
#include "core/messaging/message_dispatcher_factory.h"
#include "core/messaging/messaging_control.h"
#include "core/messaging/messaging_test_support.h"
#include "core/messaging/spent_messages.h"

namespace quillon {
namespace {

using testing::RecordingTarget;
using testing::Title;

// The test's thread is the main thread: it owns the queue that it pumps.
class UIMessageDispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dispatcher = TMessageDispatcherFactory::CreateUIDispatcher(control, &mainThread);
    dispatcher->SetTarget(&target);
    dispatcher->SetChannel(channel);
  }
  // A test that has reset the dispatcher itself leaves a null pointer here.
  void TearDown() override {
    if (dispatcher) dispatcher->SetChannel(nullptr);
  }

  // Joins the worker, so all count messages are posted, in order, when it returns. The count must
  // stay below the gate: a worker held there would wait for a drain that cannot come while this
  // thread sits in join.
  void PostFromWorker(int count, const std::string& prefix = "") {
    std::thread worker([&] {
      auto queue = channel->GetQueue();
      for (int i = 0; i < count; ++i) queue.PostMessage(Title(prefix + std::to_string(i)));
    });
    worker.join();
  }

  // Declared first and so destroyed last: the dispatcher was given its address, and the control's
  // predicate calls it.
  MainThreadQueue mainThread;
  std::shared_ptr<TMessagingControl> control = std::make_shared<TMessagingControl>(
      TMessagingLimits{}, [this] { return mainThread.IsMainThread(); });
  std::shared_ptr<IMessageChannel> channel = TMessageChannelFactory::CreateChannel(control);
  RecordingTarget target;
  std::shared_ptr<IMessageDispatcher> dispatcher;
};

TEST_F(UIMessageDispatcherTest, HandlersRunOnlyInsidePumpOnThePumpingThreadTwentyAtATime) {
  PostFromWorker(45);
  EXPECT_TRUE(target.Received().empty());
  EXPECT_EQ(control->GetGlobalQueueDepth(), 45);
  // Running totals, not batch sizes: 45 messages come out as 20, 20 and 5, which gives 20, 40 and
  // 45.
  std::vector<std::size_t> delivered;
  while (mainThread.Count() > 0) {
    mainThread.Pump();
    delivered.push_back(target.Received().size());
  }
  EXPECT_EQ(delivered, (std::vector<std::size_t>{20, 40, 45}));
  const auto received = target.Received();
  for (int i = 0; i < 45; ++i) EXPECT_EQ(received[i], std::to_string(i));
  for (auto id : target.Threads()) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_EQ(control->GetGlobalQueueDepth(), 0);
}

// Notes the thread that lets go of it, with its label.
struct TNotingRecord : TMessageHead {
  // RecordingTarget has no handler for this ID, so these records end up in its DefaultHandler,
  // which records them as "#32513".
  static constexpr uint32_t ID = 0x7F01;
  struct Log {
    std::mutex mutex;
    std::vector<std::pair<std::string, std::thread::id>> released;
  };
  std::shared_ptr<Log> log;  // empty once moved from
  std::string label;

  TNotingRecord(std::shared_ptr<Log> target, std::string text) : log(std::move(target)), label(std::move(text)) {
    MsgID = ID;
  }
  // Moving empties log in the source, so a record passed along by moves notes its release once,
  // where the last holder dies. Declaring the move also rules out copies, each of which would add
  // a note of its own.
  TNotingRecord(TNotingRecord&&) noexcept = default;
  ~TNotingRecord() {
    if (!log) return;
    // Records may die on the poster's thread or on the main thread, so the list needs the lock.
    std::lock_guard lock(log->mutex);
    log->released.emplace_back(label, std::this_thread::get_id());
  }
};

TEST_F(UIMessageDispatcherTest, WhatTheMainThreadHandledIsLetGoOfByTheNextPostsOfItsPoster) {
  auto log = std::make_shared<TNotingRecord::Log>();
  // A segment and a half: one read through, one in part; and below the messaging gate, which
  // would hold a poster that nobody drains.
  constexpr int kCount = 3 * static_cast<int>(TMessageSegment::kSlots) / 2;
  // The two promises fix the order: all first posts, then the pumping, then the second posts.
  // posterID needs no lock, as it is written before firstPosted is set and read after the join.
  std::promise<void> firstPosted;
  std::promise<void> pumped;
  std::thread::id posterID;
  std::thread poster([&] {
    posterID = std::this_thread::get_id();
    auto queue = channel->GetQueue();
    for (int i = 0; i < kCount; ++i) queue.PostMessage(TNotingRecord(log, "first"));
    firstPosted.set_value();
    pumped.get_future().wait();
    for (int i = 0; i < kCount; ++i) queue.PostMessage(TNotingRecord(log, "second"));
  });
  firstPosted.get_future().wait();
  while (mainThread.Count() > 0) mainThread.Pump();
  EXPECT_EQ(target.Received().size(), static_cast<std::size_t>(kCount));
  pumped.set_value();
  poster.join();
  {
    // The segment read through went with the second posts; the part still being read waits.
    std::lock_guard lock(log->mutex);
    // kCount is one and a half segments, so one segment has been read through and at least its
    // kSlots records must be gone. More may be gone, hence no exact count.
    EXPECT_GE(log->released.size(), TMessageSegment::kSlots);
    for (const auto& [label, thread] : log->released) {
      EXPECT_EQ(label, "first");
      // The main thread handled these messages, but a release there would carry its id and fail
      // this check.
      EXPECT_EQ(thread, posterID);
    }
  }
  dispatcher->SetChannel(nullptr);
  dispatcher.reset();  // lets go of the rest, delivered or not, with the drain still queued
  while (mainThread.Count() > 0) mainThread.Pump();
  std::lock_guard lock(log->mutex);
  // Both rounds together: a record that leaked or was noted twice would change the sum.
  EXPECT_EQ(log->released.size(), static_cast<std::size_t>(2 * kCount));
}

TEST_F(UIMessageDispatcherTest, ADozingMainThreadIsWokenOnlyByABacklog) {
  mainThread.SetDozing(true);
  // Exactly kDozeBacklog messages are still too few to wake the main thread; the single post
  // further down is the one that tips it.
  PostFromWorker(TUIMessageDispatcher::kDozeBacklog);
  EXPECT_FALSE(mainThread.Pending().IsSet());  // the drain waits for the doze to end
  PostFromWorker(1, "last");
  EXPECT_TRUE(mainThread.Pending().IsSet());
  while (mainThread.Count() > 0) mainThread.Pump();
  const auto received = target.Received();
  ASSERT_EQ(received.size(), TUIMessageDispatcher::kDozeBacklog + 1);
  for (uint32_t i = 0; i < TUIMessageDispatcher::kDozeBacklog; ++i) EXPECT_EQ(received[i], std::to_string(i));
  // The second worker counts from 0 again, so its only title is the prefix "last" followed by 0.
  EXPECT_EQ(received.back(), "last0");
  EXPECT_EQ(control->GetGlobalQueueDepth(), 0);
}

TEST_F(UIMessageDispatcherTest, TheMainThreadPostsPastTheGateWithoutWaiting) {
  auto queue = channel->GetQueue();
  for (int i = 0; i < 150; ++i) queue.PostMessage(Title("m"));  // would hang if it waited
  // The 150 posts have shut the gate, which would hold a worker; pumping the queue down opens it
  // again.
  EXPECT_FALSE(control->IsGateOpen());
  while (mainThread.Count() > 0) mainThread.Pump();
  EXPECT_EQ(target.Received().size(), 150u);
  EXPECT_TRUE(control->IsGateOpen());
}

TEST_F(UIMessageDispatcherTest, AHandlerThatRaisesIsReportedOnceAndTheBatchGoesOn) {
  std::vector<std::string> errors;
  channel->SetOnError([&](const std::string& text) { errors.push_back(text); });
  // The hook runs before the title is recorded, so the message that raises leaves no entry: of 0,
  // 1 and 2, the target keeps 0 and 2. One pump is enough, as three messages fit into a batch of
  // twenty.
  target.beforeHandle = [](const std::string& title) {
    if (title == "1") throw Exception("handler failed");
  };
  PostFromWorker(3);
  mainThread.Pump();
  EXPECT_EQ(target.Received(), (std::vector<std::string>{"0", "2"}));
  EXPECT_EQ(errors, (std::vector<std::string>{"handler failed"}));
}

TEST_F(UIMessageDispatcherTest, DeliveryPausesWhileDisabledAndResumesWhenEnabled) {
  PostFromWorker(3);
  // Messages queued before the pause are kept, while those posted during it are lost, so enabling
  // brings out 0, 1 and 2 only.
  dispatcher->SetEnabled(false);
  PostFromWorker(2, "dropped");
  while (mainThread.Count() > 0) mainThread.Pump();
  EXPECT_TRUE(target.Received().empty());
  dispatcher->SetEnabled(true);
  while (mainThread.Count() > 0) mainThread.Pump();
  EXPECT_EQ(target.Received(), (std::vector<std::string>{"0", "1", "2"}));
}

TEST_F(UIMessageDispatcherTest, ADestroyedDispatcherDeliversNothingMoreAndCountsDown) {
  PostFromWorker(30);
  dispatcher->SetChannel(nullptr);
  dispatcher.reset();
  // The depth is held in the shared control, so messages that die undelivered have to be taken off
  // it too.
  EXPECT_EQ(control->GetGlobalQueueDepth(), 0);
  while (mainThread.Count() > 0) mainThread.Pump();  // the drain already queued finds nothing
  EXPECT_TRUE(target.Received().empty());
}

}  // namespace
}  // namespace quillon
