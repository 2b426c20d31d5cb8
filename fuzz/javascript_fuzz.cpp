// Feeds text through the script host's JavaScript syntax check and a time-bounded run (a
// watchdog interrupts it): no input may crash the host or leak.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/base/exception.h"
#include "core/scriptengines/host/active_scripting_control.h"
#include "core/scriptengines/javascript/js_engine.h"

namespace {

using quillon::TQuillonActiveScriptingEngine;

// Opening an engine builds every built-in object, some ten milliseconds under the sanitizers:
// one engine serves many inputs, or the target would run a hundred inputs a second.
constexpr int kRunsPerEngine = 128;
constexpr auto kRunLimit = std::chrono::milliseconds(50);

// One thread for the whole session: starting a thread per input costs as much as a short run.
class TWatchdog {
 public:
  explicit TWatchdog(TQuillonActiveScriptingEngine& control) : control_(control), thread_([this] { Watch(); }) {}
  ~TWatchdog() {
    {
      std::lock_guard guard(lock_);
      stopping_ = true;
    }
    changed_.notify_one();
    thread_.join();
  }

  void Arm() {
    {
      std::lock_guard guard(lock_);
      armed_ = true;
      deadline_ = std::chrono::steady_clock::now() + kRunLimit;
    }
    changed_.notify_one();
  }

  // Holds the lock the interrupt is sent under, so no interrupt meant for this run reaches the next.
  void Disarm() {
    std::lock_guard guard(lock_);
    armed_ = false;
  }

 private:
  void Watch() {
    std::unique_lock guard(lock_);
    while (!stopping_) {
      if (!armed_) {
        changed_.wait(guard);
        continue;
      }
      const auto deadline = deadline_;
      if (changed_.wait_until(guard, deadline) == std::cv_status::timeout && armed_ && deadline_ == deadline) {
        control_.InterruptScript();
        armed_ = false;
      }
    }
  }

  TQuillonActiveScriptingEngine& control_;
  std::mutex lock_;
  std::condition_variable changed_;
  bool armed_ = false;
  bool stopping_ = false;
  std::chrono::steady_clock::time_point deadline_;
  std::thread thread_;
};

struct TFuzzHost {
  TFuzzHost() {
    quillon::javascript::RegisterJavaScriptEngine();
    control.SetLanguage("JavaScript");
  }
  TQuillonActiveScriptingEngine control;
  TWatchdog watchdog{control};
  int runs = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quillon;
  static TFuzzHost* host = new TFuzzHost;  // never destroyed: libFuzzer may exit from any thread
  TQuillonActiveScriptingEngine& control = host->control;
  if (host->runs++ % kRunsPerEngine == 0) {
    control.Reset();
    control.SetScriptText("function fuzzMain() { return 1; }\n");
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  int32_t line = 0;
  int32_t column = 0;
  std::string message;
  try {
    if (!control.CheckSyntax(text, line, column, message)) return 0;
    // A function body keeps the input's declarations out of the engine the next inputs share;
    // what it does to the built-ins lasts until the engine is opened anew.
    host->watchdog.Arm();
    try {
      control.Evaluate("(function () {\n" + text + "\n})(); fuzzMain()");
    } catch (const Exception&) {
    }
    host->watchdog.Disarm();
  } catch (const Exception&) {
  }
  return 0;
}
