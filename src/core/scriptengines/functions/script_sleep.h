// Sleeping inside a script without holding up Terminate: the engine running a script on a
// thread lends that thread its interrupt token for the call, and a script's Sleep waits on it.
#pragma once

#include <cstdint>
#include <functional>

#include "core/base/cancellation_token.h"

namespace quillon {

// Makes token the calling thread's script interrupt until the scope ends (scopes nest).
class TScriptInterruptScope {
 public:
  explicit TScriptInterruptScope(CancellationTokenPtr token);
  ~TScriptInterruptScope();
  TScriptInterruptScope(const TScriptInterruptScope&) = delete;
  TScriptInterruptScope& operator=(const TScriptInterruptScope&) = delete;

 private:
  CancellationTokenPtr previous_;
};

// The calling thread's script interrupt; none outside a scope.
CancellationTokenPtr CurrentScriptInterrupt();

// Waits milliseconds (none when not positive), returning at once when the thread's script
// interrupt is signalled.
void ScriptSleep(int64_t milliseconds);
// The same, also returning once stopped answers true (asked between short slices).
void ScriptSleep(int64_t milliseconds, const std::function<bool()>& stopped);

}  // namespace quillon
