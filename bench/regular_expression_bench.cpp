// Regular expressions over 10 MB texts: replacing a million occurrences, and collecting every
// match with its UTF-16 position, for ASCII text and for text full of é, € and emoji.
#include "core/utils/regular_expression.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr std::size_t kTextBytes = 10 * 1024 * 1024;

// 10 MB of words and numbers, one number every ten bytes or so.
std::string MakeText(bool nonAscii) {
  static const char* const kAscii[] = {"alpha ", "beta ", "gamma ", "delta "};
  static const char* const kWide[] = {"été ", "€uro ", "😀 ", "ça "};
  std::string text;
  text.reserve(kTextBytes + 64);
  for (unsigned i = 0; text.size() < kTextBytes; ++i) {
    text += nonAscii ? kWide[i % 4] : kAscii[i % 4];
    text += std::to_string(i % 1000);
    text += ' ';
  }
  return text;
}

const std::string& AsciiText() {
  static const std::string text = MakeText(false);
  return text;
}

const std::string& WideText() {
  static const std::string text = MakeText(true);
  return text;
}

// 10 MiB of ten-byte units, each holding "foo" once: 1,048,576 occurrences.
const std::string& FooText() {
  static const std::string text = [] {
    static const char* const kFiller[] = {" alpha ", " beta! ", "-gamma ", " delta "};
    std::string result;
    result.reserve(kTextBytes);
    for (unsigned i = 0; result.size() < kTextBytes; ++i) {
      result += "foo";
      result += kFiller[i % 4];
    }
    return result;
  }();
  return text;
}

void BM_ReplaceLiteral(benchmark::State& state) {
  const std::string& text = FooText();
  const auto re = quillon::RegEx::NewRegularExpression("foo");
  for (auto _ : state) {
    const std::string out = re->Replace(text, "bar");
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["occurrences"] = static_cast<double>(re->Matches(text)->Count());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ReplaceLiteral)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);

void BM_ReplaceWithGroup(benchmark::State& state) {
  const std::string& text = FooText();
  const auto re = quillon::RegEx::NewRegularExpression("f(o+)");
  for (auto _ : state) {
    const std::string out = re->Replace(text, "<$1>");
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["occurrences"] = static_cast<double>(re->Matches(text)->Count());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ReplaceWithGroup)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);

// Every match is collected and asked for its position and length. One expression serves
// every pass, as an output monitor's does, so later passes reuse the memory of the first;
// with a fresh expression each pass starts from fresh memory.
void RunMatches(benchmark::State& state, const std::string& text, bool freshExpression = false) {
  auto re = quillon::RegEx::NewRegularExpression("\\d+");
  int count = 0;
  for (auto _ : state) {
    if (freshExpression) re = quillon::RegEx::NewRegularExpression("\\d+");
    const auto matches = re->Matches(text);
    int64_t sum = 0;
    for (const auto& m : *matches) sum += m->Index() + m->Length();
    benchmark::DoNotOptimize(sum);
    count = matches->Count();
  }
  state.counters["matches"] = count;
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_MatchesAscii(benchmark::State& state) { RunMatches(state, AsciiText()); }
BENCHMARK(BM_MatchesAscii)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);

void BM_MatchesNonAscii(benchmark::State& state) { RunMatches(state, WideText()); }
BENCHMARK(BM_MatchesNonAscii)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);

void BM_MatchesAsciiFreshExpression(benchmark::State& state) { RunMatches(state, AsciiText(), true); }
BENCHMARK(BM_MatchesAsciiFreshExpression)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);

}  // namespace
