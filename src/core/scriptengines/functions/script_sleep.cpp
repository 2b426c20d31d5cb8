/*
 * Keeps one interrupt token per thread and lets a sleep on that thread end early through it. A
 * scope installs its token and puts the former one back when destroyed, so scopes must end on
 * their own thread, in reverse order.
 */
#include "core/scriptengines/functions/script_sleep.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace quillon {

namespace {

thread_local CancellationTokenPtr currentInterrupt;

}  // namespace

TScriptInterruptScope::TScriptInterruptScope(CancellationTokenPtr token) : previous_(std::move(currentInterrupt)) {
  currentInterrupt = std::move(token);
}

TScriptInterruptScope::~TScriptInterruptScope() { currentInterrupt = std::move(previous_); }

CancellationTokenPtr CurrentScriptInterrupt() { return currentInterrupt; }

void ScriptSleep(int64_t milliseconds) { ScriptSleep(milliseconds, {}); }

void ScriptSleep(int64_t milliseconds, const std::function<bool()>& stopped) {
  if (milliseconds <= 0) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  // Taken once, so the whole wait listens to the same token and keeps it alive.
  const CancellationTokenPtr interrupt = currentInterrupt;
  // Slices, so that other stop signals can join the wait without a new waiting primitive.
  constexpr int64_t kSliceMs = 50;
  for (;;) {
    if (stopped && stopped()) return;
    // Rounded down to whole milliseconds: a rest below 1 ms ends the wait. A sleep of 120 takes
    // slices of about 50, 50 and 20.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    const auto slice = static_cast<uint32_t>(std::min<int64_t>(left.count(), kSliceMs));
    if (interrupt) {
      if (interrupt->WaitFor(slice) == wrSignaled) return;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(slice));
    }
  }
}

}  // namespace quillon
