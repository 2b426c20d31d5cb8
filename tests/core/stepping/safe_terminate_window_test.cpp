#include "core/stepping/safe_terminate_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "core/base/event.h"

namespace quillon {
namespace {

TEST(SafeTerminateWindow, ATerminateRunsOnlyWhileTheWindowIsOpen) {
  TSafeTerminateWindow window;
  int runs = 0;
  auto terminate = [&runs] { ++runs; };
  EXPECT_FALSE(window.TryWhileOpen(terminate));
  window.Open();
  EXPECT_TRUE(window.TryWhileOpen(terminate));
  EXPECT_TRUE(window.TryWhileOpen(terminate));
  window.Close();
  EXPECT_FALSE(window.TryWhileOpen(terminate));
  window.Close();
  window.Open();
  window.Open();
  EXPECT_TRUE(window.TryWhileOpen(terminate));
  EXPECT_EQ(runs, 3);
}

// A terminate under way keeps the window open: a second one is turned away, and the run
// thread's closing returns only after the first has finished.
TEST(SafeTerminateWindow, ClosingWaitsForATerminateUnderWay) {
  TSafeTerminateWindow window;
  window.Open();
  TEvent entered(true, false);
  TEvent release(true, false);
  std::atomic<bool> finished{false};
  std::thread terminator([&] {
    EXPECT_TRUE(window.TryWhileOpen([&] {
      entered.SetEvent();
      release.WaitFor();
      finished = true;
    }));
  });
  entered.WaitFor();
  EXPECT_FALSE(window.TryWhileOpen([] { ADD_FAILURE() << "a second terminate ran"; }));

  std::atomic<bool> finishedWhenClosed{false};
  std::thread closer([&] {
    window.Close();
    finishedWhenClosed = finished.load();
  });
  release.SetEvent();
  closer.join();
  terminator.join();
  EXPECT_TRUE(finishedWhenClosed.load());
  EXPECT_FALSE(window.TryWhileOpen([] { ADD_FAILURE() << "a terminate ran after the window closed"; }));
}

// A terminate that fails leaves the window open for the next one, and closable.
TEST(SafeTerminateWindow, AFailingTerminateLeavesTheWindowOpen) {
  TSafeTerminateWindow window;
  window.Open();
  EXPECT_THROW(window.TryWhileOpen([] { throw std::runtime_error("terminate failed"); }), std::runtime_error);
  EXPECT_TRUE(window.TryWhileOpen([] {}));
  window.Close();
  EXPECT_FALSE(window.TryWhileOpen([] {}));
}

}  // namespace
}  // namespace quillon
