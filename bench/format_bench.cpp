/*
 * Times a three-argument Format, FloatToStr and FormatDateTime, one conversion per pass. Each
 * result goes to DoNotOptimize, so the compiler cannot drop the work as unused.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "core/base/convert.h"
#include "core/base/datetime.h"
#include "core/base/format.h"

namespace {

void BM_Format3Args(benchmark::State& state) {
  const std::string name = "CopyFiles";
  int count = 0;
  for (auto _ : state) {
    // The mask keeps the number between 0 and 1023, so it varies between passes but stays within
    // four digits.
    std::string text = quillon::Format("Action %s copied %d files (%.2f%%)", {name, ++count & 1023, 87.5});
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_Format3Args);

void BM_FloatToStr(benchmark::State& state) {
  const double values[] = {0.1, 1234.5678, 1.0 / 3.0, 6.02214076e23, 42.0, -1.5e-7, 100.25, 9.99};
  std::size_t i = 0;
  for (auto _ : state) {
    // Masking with 7 cycles through the eight values: i = 9 picks 1234.5678 again.
    std::string text = quillon::FloatToStr(values[i++ & 7]);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_FloatToStr);

void BM_FormatDateTime(benchmark::State& state) {
  const quillon::TDateTime value = quillon::EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
  for (auto _ : state) {
    std::string text = quillon::FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", value);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_FormatDateTime);

}  // namespace
