// VBScript interpreter: parse and run of a small loop, a long For loop, host method calls and
// the time from an interrupt request to the end of the run.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/base/names.h"
#include "core/scriptengines/vbscript/interpreter.h"
#include "platform/dispatch/dispatch_object.h"

namespace {

using quillon::vbscript::Interpreter;
using quillon::vbscript::ScriptInterrupted;

// Times the interpreter on script text, on calls into a host object and on its reaction to a stop
// flag. NullHost knows a single name, compared without regard to case, and answers every call with
// 1, so the host-call figure is almost wholly the interpreter's own dispatch. The interrupt
// benchmark runs a script on a second thread and shares two atomic flags with it.
class NullHost : public quillon::TDispatchObject {
 protected:
  quillon::DISPID GetIDOfName(std::string_view name) override {
    return quillon::SameText(name, "Touch") ? 1 : quillon::DISPID_UNKNOWN;
  }
  bool InvokeMethodOrGet(quillon::DISPID, quillon::TVariant& result, const std::vector<quillon::TVariant>&) override {
    result = quillon::TVariant(1);
    return true;
  }
};

void BM_ParseAndRun100Iterations(benchmark::State& state) {
  for (auto _ : state) {
    // A fresh interpreter per iteration puts its construction and destruction into the measured
    // time, along with the parse.
    Interpreter interpreter;
    interpreter.AddCode("total = 0\nFor i = 1 To 100\n  total = total + i\nNext\n");
  }
}
BENCHMARK(BM_ParseAndRun100Iterations)->Unit(benchmark::kMicrosecond);

void BM_MillionIterationForLoop(benchmark::State& state) {
  Interpreter interpreter;
  // The interpreter is reused, so the script sets x back to 0 itself. The text is parsed in every
  // iteration too, which is tiny beside a million passes.
  for (auto _ : state) interpreter.AddCode("x = 0\nFor i = 1 To 1000000\n  x = x + i\nNext\n");
}
BENCHMARK(BM_MillionIterationForLoop)->Unit(benchmark::kMillisecond);

void BM_HostMethodCall(benchmark::State& state) {
  Interpreter interpreter;
  interpreter.AddNamedItem("Host", std::make_shared<NullHost>(), false);
  // This only defines Run, so parsing stays outside the timing. Each CallGlobal then makes 1000
  // host calls, the factor used for the item count.
  interpreter.AddCode("Sub Run()\n  For i = 1 To 1000\n    Host.Touch 1\n  Next\nEnd Sub\n");
  for (auto _ : state) interpreter.CallGlobal("Run", {});
  // Items are host calls: the time per item includes its share of the loop.
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_HostMethodCall)->Unit(benchmark::kMicrosecond);

void BM_InterruptLatency(benchmark::State& state) {
  for (auto _ : state) {
    std::atomic<bool> stop{false};
    std::atomic<bool> running{false};
    Interpreter interpreter;
    interpreter.SetInterruptFlag(&stop);
    interpreter.AddCode("Sub Spin()\n  Do : Loop\nEnd Sub\n");
    std::chrono::steady_clock::time_point asked;
    std::thread runner([&] {
      running = true;
      try {
        // The interrupt ends the script with an exception that has to be caught on this thread,
        // since one leaving a thread's function would terminate the process.
        interpreter.CallGlobal("Spin", {});
      } catch (const ScriptInterrupted&) {
      }
    });
    while (!running) std::this_thread::yield();
    // The running flag is set before the script is entered, so this pause gives the thread time to
    // reach the endless loop.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    asked = std::chrono::steady_clock::now();
    stop = true;
    runner.join();
    const auto latency = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked);
    state.SetIterationTime(latency.count());
  }
}
// Manual time counts only the span from the request to the join, leaving out thread start and the
// pause.
BENCHMARK(BM_InterruptLatency)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
