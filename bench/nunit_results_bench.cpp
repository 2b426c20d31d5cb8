// The NUnit 3.0 result reader on a file of 20,000 test cases (about 10 MB): within 1 s, with
// the heap (the engine's and the XML library's) rising less than ten times the file's size.
#include <benchmark/benchmark.h>
#include <libxml/xmlmemory.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "heap_counter.h"
#include "plugins/dotnet/nunit/nunit_results.h"

namespace {

// The XML library's blocks counted with the engine's, so the peak covers the document too.
void* CountedMalloc(std::size_t size) { return heap_counter::Count(std::malloc(size ? size : 1)); }
void CountedFree(void* block) { heap_counter::Release(block); }
// Follows realloc's contract: a null block is a plain allocation, and a failed move leaves the old
// block alive. For that reason the counter is touched only after success, when the old size is
// taken off and the new block counted.
void* CountedRealloc(void* block, std::size_t size) {
  if (block == nullptr) return CountedMalloc(size);
  // The old size has to be read here, because the block may no longer exist once realloc returns.
  const std::size_t before = malloc_usable_size(block);
  // A size of zero is raised to one, since realloc with zero may free the block and return null,
  // which would look like a failure.
  void* moved = std::realloc(block, size ? size : 1);
  if (moved == nullptr) return nullptr;
  heap_counter::inUse.fetch_sub(before);
  return heap_counter::Count(moved);
}
// The copy includes the terminating zero and comes from CountedMalloc, so that CountedFree can
// release it and the counter stays balanced.
char* CountedStrdup(const char* text) {
  const std::size_t size = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(CountedMalloc(size));
  std::memcpy(copy, text, size);
  return copy;
}
// Set during static initialisation, ahead of the benchmark's first use of the library, since a
// block made by one allocator must not be freed by another. The call returns 0 on success.
const bool kXmlCounted = xmlMemSetup(CountedFree, CountedMalloc, CountedRealloc, CountedStrdup) == 0;

// Keep this a multiple of 100: the writer makes kCases / 100 whole fixtures, while the header's
// testcasecount and the final check use kCases itself.
constexpr int kCases = 20000;
// Test names as real suites spell them, fully qualified.
constexpr const char* kNamespace = "Contoso.Inventory.Warehouse.Integration.Tests";

// A run of nested fixtures of 100 cases each (about 10 MB); every tenth case failed with a message and a
// stack trace, every twentieth ignored.
std::string WriteResultFile() {
  const std::string path = (std::filesystem::temp_directory_path() / "quillon-nunit-bench.xml").string();
  std::ofstream out(path, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<test-run id=\"2\" testcasecount=\"" << kCases
      << "\" result=\"Failed\" start-time=\"2020-01-02 03:04:05Z\" duration=\"100.5\">\n"
         "<test-suite type=\"Assembly\" name=\"bench.dll\" runstate=\"Runnable\">\n";
  for (int fixture = 0; fixture < kCases / 100; ++fixture) {
    out << " <test-suite type=\"TestFixture\" name=\"Fixture" << fixture << "\" fullname=\"" << kNamespace << ".Fixture"
        << fixture << "\" runstate=\"Runnable\">\n";
    for (int i = 0; i < 100; ++i) {
      // Numbers run on across fixtures: fixture 2 with i = 13 gives 213, which fails because it
      // ends in 3, and i = 7 gives 207, which is ignored because 207 % 20 is 7. A number ending in
      // 3 cannot also end in 7, so no case is both. In all 2,000 cases fail and 1,000 are ignored.
      const int n = fixture * 100 + i;
      const bool failed = n % 10 == 3;
      const bool ignored = n % 20 == 7;
      out << "  <test-case id=\"0-" << n << "\" name=\"Case" << n << "\" fullname=\"" << kNamespace << ".Fixture"
          << fixture << ".Case" << n << "\" methodname=\"Case" << n << "\" classname=\"" << kNamespace << ".Fixture"
          << fixture << "\" runstate=\"" << (ignored ? "Ignored" : "Runnable") << "\" seed=\"" << 1000 + n
          << "\" result=\""
          << (failed    ? "Failed"
              : ignored ? "Skipped"
                        : "Passed")
          << "\" start-time=\"2020-01-02 03:04:05Z\" end-time=\"2020-01-02 03:04:05Z\" duration=\"0.00" << n % 10
          << "\" asserts=\"1\">";
      if (failed) {
        out << "\n   <failure>\n    <message><![CDATA[Expected: " << n << "\n  But was:  " << n + 1
            << "\n]]></message>\n    <stack-trace><![CDATA[at " << kNamespace << ".Fixture" << fixture << ".Case" << n
            << " () in /src/Bench/Fixture.cs:line " << 10 + i
            << "\nat System.RuntimeMethodHandle.InvokeMethod (System.Object target, System.Object[] arguments)\n"
               "]]></stack-trace>\n   </failure>\n   <output><![CDATA[some output of the test]]></output>\n  ";
      } else {
        out << "<properties><property name=\"Category\" value=\"Bench\" /></properties>";
      }
      out << "</test-case>\n";
    }
    out << " </test-suite>\n";
  }
  out << "</test-suite>\n</test-run>\n";
  // The stream is flushed and closed as it goes out of scope here, so the caller can take the
  // file's full size straight away.
  return path;
}

void BM_ReadVersion30Results(benchmark::State& state) {
  // Without the replaced allocator the heap figure would leave out the document's blocks, so the
  // run stops before the file is written.
  if (!kXmlCounted) {
    state.SkipWithError("the XML library's allocator could not be replaced");
    return;
  }
  const std::string path = WriteResultFile();
  const double fileBytes = static_cast<double>(std::filesystem::file_size(path));
  double heapRatio = 0;
  for (auto _ : state) {
    const std::size_t base = heap_counter::StartHeapWatch();
    auto results = quillon::TNUnitUtils::LoadNUnitResultsFile(quillon::TNUnitVersion::Version30, path, 1);
    // Read while the results are still alive, against a base taken anew in each pass. The counter
    // reports the last pass's ratio, not an average.
    heapRatio = static_cast<double>(heap_counter::HeapGrowthSince(base)) / fileBytes;
    // One entry is expected for each test case; the suites around them must not add entries of
    // their own.
    if (results.size() != kCases) state.SkipWithError("not every test case was read");
    benchmark::DoNotOptimize(results);
  }
  state.counters["file_MB"] = fileBytes / 1e6;
  state.counters["heap_per_file_byte"] = heapRatio;
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReadVersion30Results)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
