/*
 * Checks that cancelling is a lasting state and not a single event: a source hands out its token,
 * Cancel signals it for every wait and poll, and Reset clears it again. The later tests replace
 * the token class that the factory creates, which is state shared by the whole process.
 */
#include "libs/http/cancellation_token.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <thread>

#include "core/base/exception.h"

namespace quillon::http {
namespace {

TEST(CancellationTokenTest, CancelSignalsUntilReset) {
  const auto source = TCancellationTokenSourceFactory::Create();
  const auto token = source->Token();
  EXPECT_FALSE(token->IsCancelled());
  EXPECT_EQ(token->WaitFor(0), TWaitResult::wrTimeout);

  source->Cancel();
  EXPECT_TRUE(token->IsCancelled());
  // A successful wait does not use up the signal, so repeated waits all succeed.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(token->WaitFor(0), TWaitResult::wrSignaled);
  EXPECT_EQ(token->WaitFor(INFINITE), TWaitResult::wrSignaled);
  source->Cancel();  // twice is still once

  source->Reset();
  EXPECT_FALSE(token->IsCancelled());
  EXPECT_EQ(token->WaitFor(10), TWaitResult::wrTimeout);
}

TEST(CancellationTokenTest, HandlePollsReadableOnlyWhileCancelled) {
  const auto source = TCancellationTokenSourceFactory::Create();
  pollfd fd{source->Token()->GetHandle(), POLLIN, 0};
  // With a zero timeout poll returns at once with the number of ready descriptors, so 0 means not
  // cancelled and 1 cancelled.
  EXPECT_EQ(::poll(&fd, 1, 0), 0);
  source->Cancel();
  EXPECT_EQ(::poll(&fd, 1, 0), 1);
  source->Reset();
  EXPECT_EQ(::poll(&fd, 1, 0), 0);
}

TEST(CancellationTokenTest, CancelFromAnotherThreadWakesAWaiter) {
  const auto source = TCancellationTokenSourceFactory::Create();
  const auto token = source->Token();
  std::thread canceller([&] {
    // The delay makes it likely that the main thread is already waiting. The result does not
    // depend on it, because the signal stays set if Cancel comes first.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    source->Cancel();
  });
  EXPECT_EQ(token->WaitFor(INFINITE), TWaitResult::wrSignaled);
  EXPECT_TRUE(token->IsCancelled());
  // The thread uses source by reference, and destroying a thread that was not joined would end the
  // program.
  canceller.join();
}

// A token class that can be polled but not cancelled.
class ReadOnlyToken : public TCancellationTokenBase, public ICancellationToken {
 public:
  int GetHandle() const override { return -1; }
  bool IsCancelled() const override { return false; }
  TWaitResult WaitFor(uint32_t) const override { return TWaitResult::wrTimeout; }
};

class NoToken : public TCancellationTokenBase {};

class CountingToken : public TCancellationToken {
 public:
  CountingToken() { ++made; }
  static inline int made = 0;
};

// Registration outlives a test, so the default class is put back after each one; otherwise later
// tests would create their tokens from the replaced class.
class TokenClassTest : public ::testing::Test {
 protected:
  void TearDown() override { TCancellationTokenSourceFactory::RegisterTokenClass<TCancellationToken>(); }
};

TEST_F(TokenClassTest, RegisteredClassMustOfferBothInterfaces) {
  TCancellationTokenSourceFactory::RegisterTokenClass<ReadOnlyToken>();
  try {
    TCancellationTokenSourceFactory::Create();
    // FAIL returns from the test instead of throwing, so the handler below does not catch it.
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Registered Token class does not implement required interface ICancellationTokenManage");
  }
  // This class lacks both interfaces, and the message names ICancellationToken, so that one is
  // checked first.
  TCancellationTokenSourceFactory::RegisterTokenClass<NoToken>();
  try {
    TCancellationTokenSourceFactory::Create();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Registered Token class does not implement required interface ICancellationToken");
  }
  // Registering null is accepted; the exception comes only when a source is created.
  TCancellationTokenSourceFactory::RegisterTokenClass(nullptr);
  EXPECT_THROW(TCancellationTokenSourceFactory::Create(), Exception);
}

TEST_F(TokenClassTest, RegisteredClassMakesTheTokens) {
  TCancellationTokenSourceFactory::RegisterTokenClass<CountingToken>();
  const auto source = TCancellationTokenSourceFactory::Create();
  EXPECT_EQ(CountingToken::made, 1);
  EXPECT_NE(std::dynamic_pointer_cast<CountingToken>(source->Token()), nullptr);
}

}  // namespace
}  // namespace quillon::http
