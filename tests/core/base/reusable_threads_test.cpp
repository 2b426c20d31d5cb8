#include "core/base/reusable_threads.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <vector>

#include "core/base/error_info.h"
#include "core/base/event.h"

namespace quillon {
namespace {

std::size_t OwnStackSize() {
  pthread_attr_t attributes;
  pthread_getattr_np(pthread_self(), &attributes);
  std::size_t size = 0;
  pthread_attr_getstacksize(&attributes, &size);
  pthread_attr_destroy(&attributes);
  return size;
}

// A size no other test asks for, so its threads are this test's own.
constexpr std::size_t kSize = (std::size_t(3) << 20) + 4096 * 7;

TEST(ReusableThreads, AJobRunsOnAThreadOfItsSizeAndTheThreadIsReused) {
  std::size_t stack = 0;
  pthread_t first{};
  TReusableThreadHandle handle = RunOnReusableThread(kSize, [&] {
    stack = OwnStackSize();
    first = pthread_self();
  });
  handle.Wait();
  handle.Wait();  // waiting again returns at once
  EXPECT_GE(stack, kSize);

  pthread_t second{};
  RunOnReusableThread(kSize, [&] { second = pthread_self(); }).Wait();
  EXPECT_TRUE(pthread_equal(first, second));
}

TEST(ReusableThreads, JobsRunSideBySideAndWaitForTheirEnd) {
  TEvent release(true, false);
  std::atomic<int> started{0};
  std::atomic<int> finished{0};
  std::vector<TReusableThreadHandle> handles;
  for (int i = 0; i < 8; ++i) {
    handles.push_back(RunOnReusableThread(kSize, [&] {
      ++started;
      release.WaitFor();
      ++finished;
    }));
  }
  while (started.load() < 8) std::this_thread::yield();  // all eight at once: eight threads
  EXPECT_EQ(finished.load(), 0);
  release.SetEvent();
  for (auto& handle : handles) handle.Wait();
  EXPECT_EQ(finished.load(), 8);
  EXPECT_GE(IdleReusableThreadCount(), 1u);
}

TEST(ReusableThreads, AJobStartsWithoutWhatTheLastOneLeft) {
  RunOnReusableThread(kSize, [] { SetErrorInfo(TErrorInfo{}); }).Wait();
  bool leftOver = true;
  RunOnReusableThread(kSize, [&] {
    TErrorInfo info;
    leftOver = GetErrorInfo(info);
  }).Wait();
  EXPECT_FALSE(leftOver);
}

}  // namespace
}  // namespace quillon
