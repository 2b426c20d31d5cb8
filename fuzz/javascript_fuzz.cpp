// Feeds text through the script host's JavaScript syntax check and a time-bounded run (a
// watchdog interrupts it): no input may crash the host or leak.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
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
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
      while (!done && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (!done) control.InterruptScript();
    });
    TVariant result;
    try {
      control.DispatchMethod("fuzzMain", {}, result);
    } catch (const Exception&) {
    }
    done = true;
    watchdog.join();
  } catch (const Exception&) {
  }
  return 0;
}
