#include "core/messaging/message_channel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/base/exception.h"
#include "core/messaging/message_dispatcher_factory.h"
#include "core/messaging/messaging_control.h"
#include "core/messaging/threaded_message_dispatcher.h"
#include "core/messaging/messaging_test_support.h"

namespace quillon {
namespace {

using testing::Latch;
using testing::RecordingTarget;
using testing::Title;

// Every test counts on a control of its own, so depths do not leak between tests.
class MessageChannelTest : public ::testing::Test {
 protected:
  std::shared_ptr<TMessagingControl> control = std::make_shared<TMessagingControl>();
  std::shared_ptr<IMessageChannel> channel = TMessageChannelFactory::CreateChannel(control);

  std::shared_ptr<IMessageDispatcher> Subscribe(RecordingTarget& target) {
    auto dispatcher = TMessageDispatcherFactory::CreateDispatcher(control);
    dispatcher->SetTarget(&target);
    dispatcher->SetChannel(channel);
    return dispatcher;
  }

  void Post(const std::string& title) { channel->GetQueue().PostMessage(Title(title)); }
};

TEST_F(MessageChannelTest, EverySubscriberReceivesEveryMessageInPostingOrder) {
  RecordingTarget first, second;
  auto a = Subscribe(first);
  auto b = Subscribe(second);
  for (int i = 0; i < 50; ++i) Post(std::to_string(i));
  channel->GetQueue().PostMessage(TCoreBuildPauseMessage(0));  // no handler: default handler
  ASSERT_TRUE(first.WaitFor(51));
  ASSERT_TRUE(second.WaitFor(51));
  std::vector<std::string> expected;
  for (int i = 0; i < 50; ++i) expected.push_back(std::to_string(i));
  expected.push_back("#5123");
  EXPECT_EQ(first.Received(), expected);
  EXPECT_EQ(second.Received(), expected);
  EXPECT_NE(first.Threads().front(), second.Threads().front());
  EXPECT_NE(first.Threads().front(), std::this_thread::get_id());
}

// The consumer watches its queue for a moment and then sleeps. Posts spaced around that moment
// meet it awake, asleep and falling asleep, from two threads: none may be left waiting.
TEST_F(MessageChannelTest, PostsThatMeetASleepingConsumerWakeIt) {
  RecordingTarget target;
  auto dispatcher = Subscribe(target);
  constexpr int kProducers = 2;
  constexpr int kPerProducer = 200;
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([this, p] {
      std::mt19937 random(p + 1);
      std::uniform_int_distribution<int> pause(0, 150);
      for (int i = 0; i < kPerProducer; ++i) {
        Post(std::to_string(p) + ":" + std::to_string(i));
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
      }
    });
  }
  for (auto& producer : producers) producer.join();
  ASSERT_TRUE(target.WaitFor(kProducers * kPerProducer, std::chrono::seconds(10)));
  std::vector<std::vector<std::string>> byProducer(kProducers);
  for (const std::string& title : target.Received()) byProducer[title[0] - '0'].push_back(title);
  for (int p = 0; p < kProducers; ++p) {
    ASSERT_EQ(byProducer[p].size(), static_cast<std::size_t>(kPerProducer));
    for (int i = 0; i < kPerProducer; ++i) {
      EXPECT_EQ(byProducer[p][i], std::to_string(p) + ":" + std::to_string(i));
    }
  }
  EXPECT_EQ(control->GetGlobalQueueDepth(), 0);
}

// Between bursts a busy consumer dozes, for as long as its last doze suggests: bursts of every
// size, past the gate's closing mark too, with pauses shorter and longer than a doze, end some
// dozes early and let others run out. Nothing may be lost, held back or reordered.
TEST_F(MessageChannelTest, BurstsBetweenDozesArriveWholeAndInOrder) {
  RecordingTarget target;
  auto dispatcher = Subscribe(target);
  constexpr int kBursts = 40;
  int posted = 0;
  std::thread producer([&] {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> size(1, 3 * control->Limits().CloseAt);
    std::uniform_int_distribution<int> pause(0, 800);
    for (int burst = 0; burst < kBursts; ++burst) {
      for (int i = size(random); i > 0; --i) Post(std::to_string(posted++));
      std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
    }
  });
  producer.join();
  ASSERT_TRUE(target.WaitFor(static_cast<std::size_t>(posted), std::chrono::seconds(10)));
  const std::vector<std::string> received = target.Received();
  ASSERT_EQ(received.size(), static_cast<std::size_t>(posted));
  for (int i = 0; i < posted; ++i) ASSERT_EQ(received[i], std::to_string(i));
  EXPECT_EQ(control->GetGlobalQueueDepth(), 0);
}

// A record handed over is moved into the message; one the producer keeps is copied, and the
// producer may change it at once.
TEST_F(MessageChannelTest, APostedRecordIsCopiedUnlessHandedOver) {
  RecordingTarget target;
  auto dispatcher = Subscribe(target);
  auto queue = channel->GetQueue();
  TCoreBuildSetLogTitleMessage kept = Title("kept");
  queue.PostMessage(kept);
  kept.LogTitle = "changed after posting";
  const TCoreBuildSetLogTitleMessage constant = Title("constant");
  queue.PostMessage(constant);
  TCoreBuildSetLogTitleMessage handedOver = Title(std::string(100, 'h'));
  queue.PostMessage(std::move(handedOver));
  ASSERT_TRUE(target.WaitFor(3));
  EXPECT_EQ(target.Received(), (std::vector<std::string>{"kept", "constant", std::string(100, 'h')}));
  EXPECT_EQ(kept.LogTitle, "changed after posting");
}

TEST_F(MessageChannelTest, PostingWithoutSubscribersDoesNothing) {
  Post("nobody");
  EXPECT_EQ(control->GetGlobalQueueDepth(), 0);
}

TEST_F(MessageChannelTest, HasSubscribersFollowsSubscriptionsDisabledOnesIncluded) {
  auto& own = dynamic_cast<TQuillonMessageChannel&>(*channel);
  EXPECT_FALSE(own.HasSubscribers());
  RecordingTarget first, second;
  auto a = Subscribe(first);
  auto b = Subscribe(second);
  a->SetEnabled(false);
  EXPECT_TRUE(own.HasSubscribers());
  a->SetChannel(nullptr);
  EXPECT_TRUE(own.HasSubscribers());
  b->SetChannel(nullptr);
  EXPECT_FALSE(own.HasSubscribers());
}

TEST_F(MessageChannelTest, ADispatcherSubscribedTwiceReceivesEachMessageOnce) {
  RecordingTarget target;
  auto dispatcher = Subscribe(target);
  channel->Subscribe(dispatcher);
  Post("once");
  Post("end");
  ASSERT_TRUE(target.WaitFor(2));
  EXPECT_EQ(target.Received(), (std::vector<std::string>{"once", "end"}));
}

// A record that holds a token, so a test sees when the message is let go.
struct TChannelTokenRecord : TMessageHead {
  static constexpr uint32_t ID = 64001;
  std::shared_ptr<int> token;
  explicit TChannelTokenRecord(std::shared_ptr<int> held) : token(std::move(held)) { MsgID = ID; }
};

// Handled messages are let go on a posting thread, or by the dispatcher once it is idle: none
// is kept for long, with or without further posts.
TEST_F(MessageChannelTest, HandledMessagesAreLetGoByTheNextPostOrOnceTheDispatcherIsIdle) {
  RecordingTarget target;
  auto dispatcher = Subscribe(target);
  auto token = std::make_shared<int>(1);
  channel->GetQueue().PostMessage(TChannelTokenRecord(token));
  ASSERT_TRUE(target.WaitFor(1));
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (token.use_count() > 1 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
  EXPECT_EQ(token.use_count(), 1);

  // A stream of posts finds the dispatcher awake: the posts themselves let go of the handled.
  for (int i = 0; i < 200; ++i) channel->GetQueue().PostMessage(TChannelTokenRecord(token));
  Post("last");
  ASSERT_TRUE(target.WaitFor(202));
  while (token.use_count() > 1 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
  EXPECT_EQ(token.use_count(), 1);
  dispatcher.reset();
}

TEST_F(MessageChannelTest, DisabledChannelsAndDispatchersDropWhatIsPosted) {
  RecordingTarget on, off;
  auto a = Subscribe(on);
  auto b = Subscribe(off);
  b->SetEnabled(false);
  channel->SetEnabled(false);
  Post("dropped by the channel");
  channel->SetEnabled(true);
  Post("kept");
  ASSERT_TRUE(on.WaitFor(1));
  b->SetEnabled(true);
  Post("both");
  ASSERT_TRUE(on.WaitFor(2));
  ASSERT_TRUE(off.WaitFor(1));
  EXPECT_EQ(on.Received(), (std::vector<std::string>{"kept", "both"}));
  EXPECT_EQ(off.Received(), (std::vector<std::string>{"both"}));
}

TEST_F(MessageChannelTest, ADispatcherWithoutTargetDiscardsWhatItDequeues) {
  RecordingTarget target;
  auto dispatcher = Subscribe(target);
  dispatcher->SetTarget(nullptr);
  Post("discarded");
  auto* threaded = dynamic_cast<TThreadedMessageDispatcher*>(dispatcher.get());
  ASSERT_NE(threaded, nullptr);
  // The message leaves the queue (and the depth) without reaching anybody.
  while (threaded->HasQueuedMessages() || control->GetGlobalQueueDepth() != 0) std::this_thread::yield();
  dispatcher->SetTarget(&target);
  Post("delivered");
  ASSERT_TRUE(target.WaitFor(1));
  EXPECT_EQ(target.Received(), (std::vector<std::string>{"delivered"}));
}

TEST_F(MessageChannelTest, AHandlerThatRaisesIsReportedOnceAndDeliveryGoesOn) {
  std::mutex mutex;
  std::vector<std::string> errors;
  channel->SetOnError([&](const std::string& text) {
    std::lock_guard lock(mutex);
    errors.push_back(text);
  });
  RecordingTarget target;
  target.beforeHandle = [](const std::string& title) {
    if (title == "engine") throw EConvertError("engine failure");
    if (title == "library") throw std::runtime_error("library failure");
    if (title == "other") throw 42;
  };
  auto dispatcher = Subscribe(target);
  for (const char* title : {"a", "engine", "b", "library", "other", "c"}) Post(title);
  ASSERT_TRUE(target.WaitFor(3));
  dispatcher->SetTarget(nullptr);  // returns once no handler runs: the hook calls are done
  EXPECT_EQ(target.Received(), (std::vector<std::string>{"a", "b", "c"}));
  std::lock_guard lock(mutex);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0], "engine failure");
  EXPECT_EQ(errors[1], "library failure");
  EXPECT_FALSE(errors[2].empty());
}

TEST_F(MessageChannelTest, ARaiseWithoutErrorHookOrLiveChannelIsDropped) {
  RecordingTarget target;
  target.beforeHandle = [](const std::string& title) {
    if (title == "bad") throw Exception("nobody hears this");
  };
  auto dispatcher = Subscribe(target);
  Post("bad");
  Post("good");
  ASSERT_TRUE(target.WaitFor(1));
  EXPECT_EQ(target.Received(), (std::vector<std::string>{"good"}));
}

TEST_F(MessageChannelTest, SetChannelMovesTheSubscriptionAndHoldsTheChannelWeakly) {
  RecordingTarget target;
  auto dispatcher = Subscribe(target);
  EXPECT_EQ(dispatcher->GetChannel(), channel);
  auto other = TMessageChannelFactory::CreateChannel(control);
  dispatcher->SetChannel(other);
  Post("old channel");
  other->GetQueue().PostMessage(Title("new channel"));
  ASSERT_TRUE(target.WaitFor(1));
  EXPECT_EQ(target.Received(), (std::vector<std::string>{"new channel"}));

  // The channel holds the dispatcher; the dispatcher does not keep the channel alive.
  std::weak_ptr<IMessageDispatcher> weakDispatcher = dispatcher;
  dispatcher.reset();
  EXPECT_FALSE(weakDispatcher.expired());
  auto helper = other->GetQueue();
  other.reset();
  EXPECT_TRUE(weakDispatcher.expired());
  helper.PostMessage(Title("after the channel died"));  // dropped, no crash
  EXPECT_EQ(control->GetGlobalQueueDepth(), 0);
}

TEST_F(MessageChannelTest, GetChannelIsEmptyOnceTheChannelDied) {
  RecordingTarget target;
  auto dispatcher = TMessageDispatcherFactory::CreateDispatcher(control);
  dispatcher->SetChannel(channel);
  channel->UnSubscribe(dispatcher);  // so that the test's reference is not the last but one
  channel.reset();
  EXPECT_EQ(dispatcher->GetChannel(), nullptr);
  dispatcher->SetChannel(nullptr);
}

// Subscriptions change while other threads post: every post reaches the subscriber that stays,
// in each producer's order, and a dispatcher unsubscribed is held by no post once UnSubscribe
// has returned.
TEST_F(MessageChannelTest, SubscriptionsChangeWhilePostsAreUnderWay) {
  RecordingTarget steady;
  auto kept = Subscribe(steady);
  constexpr int kProducers = 2;
  constexpr int kPerProducer = 2000;
  std::atomic<bool> go{false};
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&, p] {
      while (!go.load()) std::this_thread::yield();
      for (int i = 0; i < kPerProducer; ++i) Post(std::to_string(p) + ":" + std::to_string(i));
    });
  }
  go.store(true);
  for (int round = 0; round < 200; ++round) {
    // No target: what it is handed, it discards.
    auto passing = TMessageDispatcherFactory::CreateDispatcher(control);
    channel->Subscribe(passing);
    std::this_thread::yield();
    channel->UnSubscribe(passing);
    std::weak_ptr<IMessageDispatcher> watch = passing;
    passing.reset();
    EXPECT_TRUE(watch.expired());
  }
  for (std::thread& producer : producers) producer.join();
  ASSERT_TRUE(steady.WaitFor(kProducers * kPerProducer));
  std::vector<int> next(kProducers, 0);
  for (const std::string& title : steady.Received()) {
    const std::size_t colon = title.find(':');
    ASSERT_NE(colon, std::string::npos);
    const int producer = std::stoi(title.substr(0, colon));
    EXPECT_EQ(std::stoi(title.substr(colon + 1)), next.at(producer)++);
  }
  EXPECT_EQ(next, std::vector<int>(kProducers, kPerProducer));
}

TEST_F(MessageChannelTest, OwnerIdAndFlagsAreStoredAsGiven) {
  EXPECT_TRUE(channel->GetEnabled());
  EXPECT_EQ(channel->GetOwnerID(), "");
  EXPECT_FALSE(channel->GetIncludeParentID());
  EXPECT_FALSE(channel->GetOnError());
  channel->SetOwnerID("{owner}");
  channel->SetIncludeParentID(true);
  EXPECT_EQ(channel->GetOwnerID(), "{owner}");
  EXPECT_TRUE(channel->GetIncludeParentID());
  channel->HandleError("no hook: dropped");
}

// A dispatcher that answers to IMessageDispatcher only.
class MuteDispatcher : public IMessageDispatcher {
 public:
  void SetChannel(const std::shared_ptr<IMessageChannel>&) override {}
  std::shared_ptr<IMessageChannel> GetChannel() const override { return nullptr; }
  void SetTarget(TMessageTarget*) override {}
  TMessageTarget* GetTarget() const override { return nullptr; }
  bool GetEnabled() const override { return true; }
  void SetEnabled(bool) override {}
};

TEST_F(MessageChannelTest, ASubscriberThatCannotBePostedToRaisesTheInterfaceCastError) {
  channel->Subscribe(std::make_shared<MuteDispatcher>());
  EXPECT_THROW(Post("x"), EIntfCastError);
}

TEST(ChannelHelper, RequiresAPostRoutine) {
  try {
    [[maybe_unused]] TChannelHelper helper{TPostMessageProc()};
    FAIL();
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.Message(), "proc cannot be nil!");
  }
}

TEST_F(MessageChannelTest, SetTargetReturnsOnlyWhenTheOldTargetIsIdle) {
  Latch entered, release;
  std::atomic<bool> handlerDone{false};
  RecordingTarget target;
  target.beforeHandle = [&](const std::string&) {
    entered.Open();
    release.Wait();
    handlerDone = true;
  };
  auto dispatcher = Subscribe(target);
  Post("slow");
  entered.Wait();
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release.Open();
  });
  dispatcher->SetTarget(nullptr);
  EXPECT_TRUE(handlerDone);
  opener.join();
}

TEST_F(MessageChannelTest, ADispatcherReleasedInsideItsOwnHandlerEndsCleanly) {
  RecordingTarget target;
  auto dispatcher = Subscribe(target);
  Latch posted, done;
  std::weak_ptr<IMessageDispatcher> watch = dispatcher;
  // The handler drops the last references, its own and the channel's: the dispatcher dies
  // on its own thread, inside its own handler.
  std::shared_ptr<IMessageDispatcher> held = std::move(dispatcher);
  target.beforeHandle = [&](const std::string&) {
    posted.Wait();
    auto self = std::move(held);
    channel->UnSubscribe(self);
    self.reset();
    done.Open();
  };
  Post("last");
  posted.Open();
  ASSERT_TRUE(done.WaitFor(std::chrono::seconds(30)));
  EXPECT_TRUE(watch.expired());
  // The handler records the message after it released the dispatcher; waiting for that
  // record under the target's lock is what lets the target go safely.
  ASSERT_TRUE(target.WaitFor(1));
  // The detached thread holds the dispatcher's shared state, and through it the control,
  // until it has left the handler; the target must outlive that.
  while (control.use_count() > 2) std::this_thread::yield();
}

TEST_F(MessageChannelTest, ADestroyedDispatcherCountsItsUndeliveredMessagesDown) {
  Latch entered, release;
  RecordingTarget target;
  target.beforeHandle = [&](const std::string&) {
    entered.Open();
    release.Wait();
  };
  auto dispatcher = Subscribe(target);
  Post("blocking");
  entered.Wait();
  for (int i = 0; i < 30; ++i) Post("queued");
  EXPECT_EQ(control->GetGlobalQueueDepth(), 30);
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release.Open();
  });
  channel->UnSubscribe(dispatcher);
  dispatcher.reset();
  opener.join();
  EXPECT_EQ(control->GetGlobalQueueDepth(), 0);
  EXPECT_EQ(target.Received(), (std::vector<std::string>{"blocking"}));
}

// Two threads post while dispatchers subscribe and leave, and the channel goes away while
// they still post: the dispatcher subscribed throughout gets every message of each poster in
// its order, the others a part of it, nothing is counted twice or kept, and late posts are
// dropped.
TEST_F(MessageChannelTest, SubscribersComingAndGoingWhilePostersPostChangeNothingForTheOthers) {
  RecordingTarget steady;
  auto dispatcher = Subscribe(steady);
  auto token = std::make_shared<int>(1);
  constexpr int kPosters = 2;
  constexpr int kPerPoster = 3000;
  std::atomic<int> finished{0};
  std::vector<std::thread> posters;
  for (int p = 0; p < kPosters; ++p) {
    posters.emplace_back([&, p, queue = channel->GetQueue()] {
      for (int i = 0; i < kPerPoster; ++i) {
        queue.PostMessage(Title(std::to_string(p) + ":" + std::to_string(i)));
        if (i % 7 == 0) queue.PostMessage(TChannelTokenRecord(token));
      }
      finished.fetch_add(1);
      // The channel dies under these.
      while (finished.load() <= kPosters) queue.PostMessage(TChannelTokenRecord(token));
    });
  }
  std::vector<std::unique_ptr<RecordingTarget>> targets;
  while (finished.load() < kPosters) {
    targets.push_back(std::make_unique<RecordingTarget>());
    auto passing = Subscribe(*targets.back());
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    passing->SetChannel(nullptr);  // the channel lets go of it, and it dies here
  }
  // Token records arrive too (as "#" ids), also after the titles: wait for the titles.
  auto titlesOf = [](const RecordingTarget& target) {
    std::vector<std::string> titles;
    for (std::string& title : target.Received()) {
      if (title[0] != '#') titles.push_back(std::move(title));
    }
    return titles;
  };
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (titlesOf(steady).size() < kPosters * kPerPoster && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  channel->UnSubscribe(dispatcher);
  std::weak_ptr<IMessageChannel> watch = channel;
  channel.reset();  // a post under way holds it for that post only
  finished.fetch_add(1);
  for (auto& poster : posters) poster.join();
  EXPECT_TRUE(watch.expired());

  std::vector<int> next(kPosters, 0);
  for (const std::string& title : titlesOf(steady)) {
    const int p = title[0] - '0';
    EXPECT_EQ(title, std::to_string(p) + ":" + std::to_string(next[p]));
    ++next[p];
  }
  EXPECT_EQ(next, std::vector<int>(kPosters, kPerPoster));
  for (const auto& target : targets) {
    std::vector<int> seen(kPosters, -1);
    for (const std::string& title : titlesOf(*target)) {
      const int p = title[0] - '0';
      const int i = std::stoi(title.substr(2));
      if (seen[p] >= 0) {
        EXPECT_EQ(i, seen[p] + 1) << "a passing subscriber missed one in the middle";
      }
      seen[p] = i;
    }
  }
  dispatcher.reset();
  EXPECT_EQ(control->GetGlobalQueueDepth(), 0);
  EXPECT_EQ(token.use_count(), 1);
}

}  // namespace
}  // namespace quillon
