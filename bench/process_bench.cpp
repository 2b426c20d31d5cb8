// Speed of capturing a chatty child: a program printing 1,000,000 short lines, read through
// the pipe threads into the batching callback, every line checked for loss and order.
#include <benchmark/benchmark.h>

#include <atomic>
#include <string>

#include "core/process/process.h"
#include "core/base/string_list.h"

namespace quillon {
namespace {

constexpr int kLines = 1000000;

// Checks, batch by batch, that the lines are 1, 2, 3, ... with nothing missing.
class CountingCallback final : public IStdIOCallback {
 public:
  bool RequiresSync() override { return false; }
  // A batch must hold whole lines with CR LF between them and none after the last: with next_ at
  // 4, a batch of 4 and 5 passes and leaves next_ at 6. A trailing separator would count as an
  // empty line, read as 0, and fail the order check.
  void OnStdOutData(IProcess&, const std::string& text) override {
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = text.find("\r\n", start);
      const std::size_t length = (end == std::string::npos ? text.size() : end) - start;
      long value = 0;
      for (std::size_t i = start; i < start + length; ++i) value = value * 10 + (text[i] - '0');
      if (value != next_) inOrder_ = false;
      // Advances after a mismatch too, so Lines() counts the lines received while inOrder_ stays
      // false.
      ++next_;
      if (end == std::string::npos) break;
      start = end + 2;
    }
  }
  void OnStdErrData(IProcess&, const std::string&) override {}
  long Lines() const { return next_ - 1; }
  bool InOrder() const { return inOrder_; }

 private:
  long next_ = 1;
  bool inOrder_ = true;
};

void BM_CaptureMillionLines(benchmark::State& state) {
  for (auto _ : state) {
    TKWProcess process;
    auto callback = std::make_shared<CountingCallback>();
    process.SetCallBack(callback);
    process.SetExecutable("seq");
    process.SetParams(std::to_string(kLines));
    // The operands are evaluated left to right, so Execute has returned 0 before the callback's
    // count is read.
    if (process.Execute() != 0 || callback->Lines() != kLines || !callback->InOrder()) {
      state.SkipWithError("lines lost or out of order");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
// The child process does part of the work, which this thread's CPU time would leave out, so wall
// time is used.
BENCHMARK(BM_CaptureMillionLines)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CaptureMillionLinesToList(benchmark::State& state) {
  for (auto _ : state) {
    TKWProcess process;
    TStringList output;
    process.SetExecutable("seq");
    process.SetParams(std::to_string(kLines));
    // The count is tested before the last element is read, so a short list is not indexed past its
    // end.
    if (process.ExecuteToOutput(output) != 0 || output.Count() != kLines || output[kLines - 1] != std::to_string(kLines)) {
      state.SkipWithError("lines lost");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_CaptureMillionLinesToList)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartAndWait(benchmark::State& state) {
  for (auto _ : state) {
    TKWProcess process;
    // This program prints nothing and exits at once, leaving little but the cost of starting a
    // process and waiting for it.
    process.SetExecutable("true");
    benchmark::DoNotOptimize(process.Execute());
  }
}
BENCHMARK(BM_StartAndWait)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace quillon
