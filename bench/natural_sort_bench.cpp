// Sorting 100,000 file names in natural order, counting the allocations the comparisons make.
#include "core/utils/natural_sort.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace {
// Initialised at compile time, so it is ready even for allocations made while other globals are
// being constructed.
std::atomic<long> gAllocations{0};
}  // namespace

// Replaces the global operator for the whole program, so the count covers allocations by any
// thread, not just the sort's. malloc may return null for zero bytes, which would look like a
// failure, hence the minimum of 1.
void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

constexpr int kCount = 100000;

// Paths as a file set finds them: shared folders, numbered names, mixed case, some non-ASCII.
std::vector<std::string> FileNames() {
  static const char* const kFolders[] = {"/home/build/project/src/", "/home/build/project/src/core/",
                                         "/home/build/project/assets/images/", "/home/build/Projekt/Übersicht/"};
  static const char* const kStems[] = {"file", "File", "image_", "report-", "Résumé ", "log.", "v"};
  static const char* const kExtensions[] = {".txt", ".cpp", ".png", ".LOG", ""};
  // A fixed seed and plain modulo give the same names on every run, so timings and allocation
  // counts can be compared.
  std::mt19937 random(2024);
  std::vector<std::string> names;
  names.reserve(kCount);
  for (int i = 0; i < kCount; ++i) {
    std::string name = kFolders[random() % 4];
    name += kStems[random() % 7];
    name += std::to_string(random() % 5000);
    // About a third of the names get a second number, such as file12.7.txt, so comparisons also
    // meet several digit runs.
    if (random() % 3 == 0) name += "." + std::to_string(random() % 20);
    name += kExtensions[random() % 5];
    names.push_back(std::move(name));
  }
  return names;
}

void BM_NaturalSort100k(benchmark::State& state) {
  const std::vector<std::string> names = FileNames();
  long allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Each pass sorts a fresh unsorted copy; sorting the previous result again would measure
    // ordered input.
    std::vector<std::string> work = names;
    state.ResumeTiming();
    // Read after the copy, so the copy's own allocations stay out of the difference.
    const long before = gAllocations.load();
    std::sort(work.begin(), work.end(), [](const std::string& a, const std::string& b) {
      // Equal names compare as 0 and give false, as std::sort requires of its ordering.
      return quillon::XPSortCompareStrings(a, b) < 0;
    });
    // Overwritten each pass, so the counter reports the last sort alone, not a sum.
    allocations = gAllocations.load() - before;
    benchmark::DoNotOptimize(work.data());
  }
  state.counters["allocations"] = static_cast<double>(allocations);
  state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
}
BENCHMARK(BM_NaturalSort100k)->Unit(benchmark::kMillisecond);

}  // namespace
