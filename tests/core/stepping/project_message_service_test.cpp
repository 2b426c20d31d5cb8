/*
 * Exercises the publish and subscribe service for project run messages. A subscriber registers
 * with a mask, each published message goes to the subscribers whose mask takes it, and a recording
 * subscriber keeps the identifiers it was given. Delivery happens inside the send call, so the
 * tests can inspect the recordings right after it, and exceptions from handlers come back to the
 * sender.
 */
#include "core/stepping/project_message_service.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "core/base/exception.h"

namespace quillon {
namespace {

class RecordingSubscriber : public IProjectRunnerMessageSubscriber {
 public:
  void Dispatch(const TProjectRunnerMessage& message) override {
    received.push_back(message.Msg);
    if (message.Msg == kProjectCompletedMessage) {
      // The identifier settles the concrete type, which makes the downcast valid. The result is
      // copied because the message may be a temporary, as in SendBoth.
      completedResult = static_cast<const TProjectCompletedMessage&>(message).Result;
    }
    // Runs after the recording, so a handler that throws or unsubscribes still leaves its message
    // in received.
    if (onMessage) onMessage();
  }
  std::vector<uint32_t> received;
  bool completedResult = false;
  std::function<void()> onMessage;
};

class ProjectMessageService : public ::testing::Test {
 protected:
  void SendBoth() {
    service.SendProjectMessage(TProjectStartedMessage(nullptr, TProjectStartMode::smRun, false));
    service.SendProjectMessage(TProjectCompletedMessage(nullptr, true, false));
  }
  TProjectMessageService service;
};

TEST_F(ProjectMessageService, SubscribingTwiceKeepsTheFirstMask) {
  auto subscriber = std::make_shared<RecordingSubscriber>();
  EXPECT_TRUE(service.SubScribe(subscriber, 0x502));
  // Mask 0 would take both messages. Receiving just the completion, once, shows that the refused
  // call neither replaced the mask nor added a second entry.
  EXPECT_FALSE(service.SubScribe(subscriber, 0));
  SendBoth();
  EXPECT_EQ(subscriber->received, (std::vector<uint32_t>{kProjectCompletedMessage}));
  EXPECT_TRUE(subscriber->completedResult);
}

TEST_F(ProjectMessageService, MasksSelectTheMessages) {
  auto all = std::make_shared<RecordingSubscriber>();
  auto both = std::make_shared<RecordingSubscriber>();
  auto started = std::make_shared<RecordingSubscriber>();
  service.SubScribe(all, 0);
  // 0x503 is 1283; ANDed with 1281 or 1282 it gives the identifier back unchanged, so both
  // messages pass.
  service.SubScribe(both, 0x503);
  service.SubScribe(started, kProjectStartedMessage);
  SendBoth();
  const std::vector<uint32_t> startAndEnd{kProjectStartedMessage, kProjectCompletedMessage};
  EXPECT_EQ(all->received, startAndEnd);
  EXPECT_EQ(both->received, startAndEnd);
  // 1282 AND 1281 is 1280, so the start mask does not take the completion.
  EXPECT_EQ(started->received, (std::vector<uint32_t>{kProjectStartedMessage}));
}

TEST_F(ProjectMessageService, AnIdentifierOf1280IsAnAssertionAndReachesNobody) {
  auto subscriber = std::make_shared<RecordingSubscriber>();
  service.SubScribe(subscriber, 0);
  // Even mask 0, which takes every valid message, sees nothing: the check comes before delivery.
  TProjectRunnerMessage low{1280};
  EXPECT_THROW(service.SendProjectMessage(low), EAssertionFailed);
  EXPECT_TRUE(subscriber->received.empty());
}

TEST_F(ProjectMessageService, AHandlerMayUnsubscribeItselfAndOthersDuringDelivery) {
  auto first = std::make_shared<RecordingSubscriber>();
  auto second = std::make_shared<RecordingSubscriber>();
  // The first handler removes both subscribers during the start message. Both still receive that
  // one, and the completion then finds nobody, hence one message each.
  first->onMessage = [&] {
    service.UnSubScribe(first);
    service.UnSubScribe(second);
  };
  service.SubScribe(first, 0);
  service.SubScribe(second, 0);
  SendBoth();
  EXPECT_EQ(first->received.size(), 1u);
  EXPECT_EQ(second->received.size(), 1u);  // it was registered when the delivery began
  service.UnSubScribe(first);              // no longer registered: ignored
}

TEST_F(ProjectMessageService, ASubscribersExceptionReachesThePublisherAndStopsTheDelivery) {
  auto failing = std::make_shared<RecordingSubscriber>();
  auto later = std::make_shared<RecordingSubscriber>();
  failing->onMessage = [] { throw Exception("handler failed"); };
  // Registration order matters here: the failing subscriber has to come before the one that must
  // not be reached.
  service.SubScribe(failing, 0);
  service.SubScribe(later, 0);
  EXPECT_THROW(service.SendProjectMessage(TProjectCompletedMessage(nullptr, false, false)), Exception);
  EXPECT_TRUE(later->received.empty());
  // The lock was released.
  std::thread other([&] { service.UnSubScribe(failing); });
  // A lock still held by the publishing thread would make this join hang.
  other.join();
}

TEST(ProjectRunnerMessageServiceAccessor, AnswersOneServiceOnEveryThread) {
  std::shared_ptr<IProjectRunnerMessageService> seen[4];
  std::vector<std::thread> threads;
  // Each thread writes its own slot and is joined before the slots are read, so the first calls
  // may race in the accessor but not in the test.
  for (auto& slot : seen) threads.emplace_back([&slot] { slot = ProjectRunnerMessageService(); });
  for (auto& thread : threads) thread.join();
  for (const auto& service : seen) EXPECT_EQ(service, seen[0]);
  EXPECT_NE(seen[0], nullptr);
}

}  // namespace
}  // namespace quillon
