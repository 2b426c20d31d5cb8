#include "core/base/cancellation_token.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace quillon {
namespace {

TEST(CancellationToken, SignalAndClear) {
  CancellationToken token;
  EXPECT_FALSE(token.IsSignalled());
  EXPECT_EQ(token.WaitFor(0), wrTimeout);

  token.Signal();
  EXPECT_TRUE(token.IsSignalled());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(token.WaitFor(0), wrSignaled);  // stays signalled
  token.Signal();
  EXPECT_TRUE(token.IsSignalled());

  token.Clear();
  EXPECT_FALSE(token.IsSignalled());
  EXPECT_EQ(token.WaitFor(0), wrTimeout);
  EXPECT_FALSE(token.Event().IsSet());
}

TEST(CancellationToken, EndsAnUnlimitedWaitOnAnotherEventAtOnce) {
  CancellationToken token;
  TEvent work(false, false);
  std::promise<std::size_t> woke;
  std::thread waiter([&] {
    TEvent* events[] = {&work, &token.Event()};
    std::size_t index = 99;
    WaitForAny(events, INFINITE, &index);
    woke.set_value(index);
  });
  std::future<std::size_t> index = woke.get_future();
  EXPECT_EQ(index.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
  token.Signal();
  ASSERT_EQ(index.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(index.get(), 1u);
  waiter.join();
  EXPECT_FALSE(work.IsSet());
}

TEST(CancellationToken, AlreadySignalledEndsEveryLaterWait) {
  CancellationToken token;
  token.Signal();
  TEvent work;
  TEvent* events[] = {&work, &token.Event()};
  std::size_t index = 99;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(WaitForAny(events, INFINITE, &index), wrSignaled);
    EXPECT_EQ(index, 1u);
  }
}

TEST(CancellationToken, ThreadWokenByTheEventSeesTheFlag) {
  // Signal sets the flag before the event, so no woken thread reads a stale flag.
  for (int round = 0; round < 200; ++round) {
    auto token = std::make_shared<CancellationToken>();
    std::atomic<bool> sawFlag{false};
    std::thread waiter([&] {
      token->WaitFor(INFINITE);
      sawFlag = token->IsSignalled();
    });
    token->Signal();
    waiter.join();
    ASSERT_TRUE(sawFlag) << "round " << round;
  }
}

bool Readable(int fd) {
  pollfd entry{fd, POLLIN, 0};
  return ::poll(&entry, 1, 0) == 1;
}

TEST(CancellationToken, WaitHandleIsReadableExactlyWhileSignalled) {
  CancellationToken token;
  const int fd = token.WaitHandle();
  ASSERT_GE(fd, 0);
  EXPECT_EQ(token.WaitHandle(), fd);  // one descriptor a token
  EXPECT_FALSE(Readable(fd));
  token.Signal();
  token.Signal();
  EXPECT_TRUE(Readable(fd));
  token.Clear();
  EXPECT_FALSE(Readable(fd));
}

TEST(CancellationToken, AWaitHandleAskedForAfterTheSignalIsReadableAtOnce) {
  CancellationToken token;
  token.Signal();
  const int fd = token.WaitHandle();
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(Readable(fd));
}

TEST(CancellationToken, ASignalFromAnotherThreadWakesAPollOnTheWaitHandle) {
  CancellationToken token;
  pollfd entry{token.WaitHandle(), POLLIN, 0};
  std::thread signaller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    token.Signal();
  });
  EXPECT_EQ(::poll(&entry, 1, 10'000), 1);
  signaller.join();
}

}  // namespace
}  // namespace quillon
