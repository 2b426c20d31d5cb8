/*
 * Checks that a script's sleep ends early once its interrupt token is signalled, and that
 * installed tokens nest like a stack. The sleep call is given no token, so the
 * TScriptInterruptScope alive around it is what ties the two together.
 */
#include "core/scriptengines/functions/script_sleep.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace quillon {
namespace {

TEST(ScriptSleep, ReturnsWhenTheEngineInterrupts) {
  auto token = std::make_shared<CancellationToken>();
  std::promise<void> sleeping;
  auto done = std::async(std::launch::async, [&] {
    TScriptInterruptScope scope(token);
    sleeping.set_value();
    ScriptSleep(60000);
  });
  // Waits until the scope is in place; the short pause then lets the other thread get into its
  // sleep before the signal comes.
  sleeping.get_future().wait();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  token->Signal();
  // A watchdog, not a timing assertion: a sleep that ignores the interrupt fails here.
  ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

TEST(ScriptSleep, ScopesNestAndEnd) {
  EXPECT_EQ(CurrentScriptInterrupt(), nullptr);
  auto outer = std::make_shared<CancellationToken>();
  auto inner = std::make_shared<CancellationToken>();
  {
    TScriptInterruptScope a(outer);
    {
      TScriptInterruptScope b(inner);
      EXPECT_EQ(CurrentScriptInterrupt(), inner);
    }
    EXPECT_EQ(CurrentScriptInterrupt(), outer);
  }
  EXPECT_EQ(CurrentScriptInterrupt(), nullptr);
  // Zero and negative durations must simply return, here with no token installed.
  ScriptSleep(0);
  ScriptSleep(-5);
}

}  // namespace
}  // namespace quillon
