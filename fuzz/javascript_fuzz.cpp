// Feeds text through the script host's JavaScript syntax check and a time-bounded run (a
// watchdog interrupts it): no input may crash the host or leak.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "core/base/exception.h"
#include "core/scriptengines/host/active_scripting_control.h"
#include "core/scriptengines/javascript/js_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quillon;
  static const bool registered = [] {
    javascript::RegisterJavaScriptEngine();
    return true;
  }();
  (void)registered;
  const std::string text(reinterpret_cast<const char*>(data), size);
  TQuillonActiveScriptingEngine control;
  control.SetLanguage("JavaScript");
  int32_t line = 0;
  int32_t column = 0;
  std::string message;
  try {
    control.CheckSyntax(text, line, column, message);
    // The text's global code runs when the call opens the engine, under the watchdog.
    control.SetScriptText(text + "\nfunction fuzzMain() { return 1; }\n");
    // The watchdog waits on a condition rather than polling, so a run that ends at once costs
    // no sleep: the target then runs well over a thousand inputs a second.
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    std::thread watchdog([&] {
      std::unique_lock guard(lock);
      if (!finished.wait_for(guard, std::chrono::milliseconds(50), [&] { return done; })) control.InterruptScript();
    });
    TVariant result;
    try {
      control.DispatchMethod("fuzzMain", {}, result);
    } catch (const Exception&) {
    }
    {
      std::lock_guard guard(lock);
      done = true;
    }
    finished.notify_one();
    watchdog.join();
  } catch (const Exception&) {
  }
  return 0;
}
