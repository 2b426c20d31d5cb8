// The engine's replace routine over a 10 MB text with a million occurrences: case-sensitive,
// ignoring case with a pattern without letters, and ignoring case over ASCII and non-ASCII text.
#include "core/utils/string_replace.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr std::size_t kTextBytes = 10 * 1024 * 1024;

// Ten-byte units (eleven with the non-ASCII filler), each holding the pattern once.
std::string MakeText(const char* pattern, bool nonAscii) {
  static const char* const kAscii[] = {" alpha ", " beta! ", "-gamma ", " delta "};
  static const char* const kWide[] = {" été ", " €uro ", " ça! ", " ñu "};
  std::string text;
  text.reserve(kTextBytes + 16);
  for (unsigned i = 0; text.size() < kTextBytes; ++i) {
    text += pattern;
    text += nonAscii ? kWide[i % 4] : kAscii[i % 4];
  }
  return text;
}

void Run(benchmark::State& state, const std::string& text, const char* pattern, const char* replacement,
         quillon::TReplaceFlags flags) {
  std::size_t occurrences = 0;
  for (auto _ : state) {
    const std::string out = quillon::SuperFastStringReplace(text, pattern, replacement, flags);
    benchmark::DoNotOptimize(out.data());
    occurrences = text.size() - out.size();  // each replacement is one byte shorter than its pattern
  }
  state.counters["occurrences"] = static_cast<double>(occurrences);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_ReplaceCaseSensitive(benchmark::State& state) {
  static const std::string text = MakeText("foo", false);
  Run(state, text, "foo", "ba", {quillon::rfReplaceAll});
}
BENCHMARK(BM_ReplaceCaseSensitive)->Unit(benchmark::kMillisecond);

void BM_ReplaceIgnoreCaseNoLetters(benchmark::State& state) {
  static const std::string text = MakeText("1:2", false);
  Run(state, text, "1:2", "12", {quillon::rfReplaceAll, quillon::rfIgnoreCase});
}
BENCHMARK(BM_ReplaceIgnoreCaseNoLetters)->Unit(benchmark::kMillisecond);

void BM_ReplaceIgnoreCaseAscii(benchmark::State& state) {
  static const std::string text = MakeText("Foo", false);
  Run(state, text, "fOO", "ba", {quillon::rfReplaceAll, quillon::rfIgnoreCase});
}
BENCHMARK(BM_ReplaceIgnoreCaseAscii)->Unit(benchmark::kMillisecond);

void BM_ReplaceIgnoreCaseNonAscii(benchmark::State& state) {
  static const std::string text = MakeText("Foo", true);
  Run(state, text, "fOO", "ba", {quillon::rfReplaceAll, quillon::rfIgnoreCase});
}
BENCHMARK(BM_ReplaceIgnoreCaseNonAscii)->Unit(benchmark::kMillisecond);

}  // namespace
