// MSBuild's output and the AssemblyInfo files as a build sees them: the logger's tagged lines and
// MSBuild's plain summary read line by line, 1,000 AssemblyInfo files of 50 lines rewritten, and
// a cached look-up of msbuild.exe.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "plugins/dotnet/assemblyinfo/assembly_info.h"
#include "plugins/dotnet/msbuild/msbuild_locator.h"
#include "plugins/dotnet/msbuild/msbuild_output.h"

namespace quillon {
namespace {

// Stores no text, just running totals, so memory stays flat however many passes the benchmark
// library chooses to run.
class TMSBuildBenchSink : public IMSBuildLogSink {
 public:
  void LogLine(const std::string& text, TStatusTag) override { bytes += text.size(); }
  void OpenGroup(const std::string& title) override { bytes += title.size(); }
  void CloseGroup(TStatusTag) override { ++closes; }
  std::size_t bytes = 0;
  int closes = 0;
};

// A project's build as the logger writes it: a group per project, messages, a warning.
std::vector<std::string> MSBuildBenchLoggerLines() {
  return {"|13|Project \"/src/app/app.csproj\" (Build target(s)):",
          "|10|  CoreCompile: /usr/lib/mono/4.5/csc.exe /noconfig /nowarn:1701,1702 /out:obj/app.dll",
          "|11|Program.cs(12,5): warning CS0168: The variable 'e' is declared but never used",
          "|05|",
          "|10|  Copying file from \"obj/app.dll\" to \"bin/app.dll\".",
          "|16|"};
}

// Sends the logger's tagged lines through ProcessLine. The sink is declared before the helper that
// is built on it, so it is destroyed after it. One helper serves the whole benchmark, and any
// state it keeps carries over from one pass to the next.
void BM_MSBuildStructuredLines(benchmark::State& state) {
  TMSBuildBenchSink sink;
  TKWMSBuildStructuredOutputHelper helper(sink);
  helper.Start("/src/app/app.csproj", true);
  const std::vector<std::string> lines = MSBuildBenchLoggerLines();
  int64_t processed = 0;
  for (auto _ : state) {
    for (const std::string& line : lines) helper.ProcessLine(line);
    // Each pass adds 6, so 1,000 iterations count 6,000 items and the reported rate reads as lines
    // per second, not passes per second.
    processed += static_cast<int64_t>(lines.size());
  }
  benchmark::DoNotOptimize(sink.bytes);
  state.SetItemsProcessed(processed);
}
BENCHMARK(BM_MSBuildStructuredLines);

// Plain MSBuild text goes straight to CheckForErrorsAndWarnings instead of ProcessLine, and Start
// gets false where the structured benchmark passes true. The six lines mix a compiler warning, the
// summary's two counts and lines that are neither, so matching and non-matching input are both
// paid for.
void BM_MSBuildSummaryScanner(benchmark::State& state) {
  TMSBuildBenchSink sink;
  TKWMSBuildStructuredOutputHelper helper(sink);
  helper.Start("/src/app/app.csproj", false);
  const std::vector<std::string> lines = {
      "  app -> /src/app/bin/Debug/app.dll",
      "Program.cs(12,5): warning CS0168: The variable 'e' is declared but never used [/src/app/app.csproj]",
      "Build succeeded.",
      "    1 Warning(s)",
      "    0 Error(s)",
      "Time Elapsed 00:00:01.52"};
  int64_t processed = 0;
  for (auto _ : state) {
    for (const std::string& line : lines) helper.CheckForErrorsAndWarnings(line);
    processed += static_cast<int64_t>(lines.size());
  }
  // Reading the count after the loop gives the scanner's work a use, so it can't be dropped as
  // dead code.
  benchmark::DoNotOptimize(helper.WarningCount());
  state.SetItemsProcessed(processed);
}
BENCHMARK(BM_MSBuildSummaryScanner);

// The entries to write are added by the benchmark loop itself, which is why OnProcessFile does
// nothing.
class TAssemblyInfoBenchCallBack : public IQuillonAssemblyInfoCallBack {
 public:
  void OnProcessFile(const std::string&, IQuillonAssemblyInfoUpdater&) override {}
  void AssemblyInfoProcessMessage(const std::string& message) override { bytes += message.size(); }
  // The value arrives as a writable reference; it is measured and left unchanged, so the callback
  // alters no entry.
  void AssemblyInfoProcessEntry(const std::string&, const std::string&, std::string& value) override {
    bytes += value.size();
  }
  std::size_t bytes = 0;
};

// 1,000 files of 50 lines, each run giving every file a new version, as a release build does.
void BM_AssemblyInfoThousandFiles(benchmark::State& state) {
  BenchFolder folder;
  // Without a folder the 1,000 files would have nowhere to go, so the benchmark is skipped before
  // it writes anything.
  if (folder.Path().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::string text = "using System.Reflection;\r\nusing System.Runtime.InteropServices;\r\n\r\n";
  for (int i = 0; i < 40; ++i) text += "// General Information about an assembly is controlled through the following\r\n";
  // These eight attribute lines follow three header lines and 40 comment lines, so an updater
  // reads through mostly text it has no entry for. Two of the eight, the versions, are the ones
  // the loop rewrites.
  text += "[assembly: AssemblyTitle(\"App\")]\r\n[assembly: AssemblyDescription(\"\")]\r\n"
          "[assembly: AssemblyCompany(\"Maker\")]\r\n[assembly: AssemblyProduct(\"App\")]\r\n"
          "[assembly: ComVisible(false)]\r\n[assembly: Guid(\"d6b0b1c2-6e0f-4b7a-9c1d-3f2e1a0b9c8d\")]\r\n"
          "[assembly: AssemblyVersion(\"1.0.0.0\")]\r\n[assembly: AssemblyFileVersion(\"1.0.0.0\")]\r\n";
  std::vector<std::string> files;
  for (int i = 0; i < 1000; ++i) {
    files.push_back(folder / ("AssemblyInfo" + std::to_string(i) + ".cs"));
    // The stream is a temporary, so each file is flushed and closed at the end of this statement,
    // before the updater opens it.
    std::ofstream(files.back(), std::ios::binary) << text;
  }
  // Declared before the updater, which is given its raw address, so the callback outlives it.
  TAssemblyInfoBenchCallBack callBack;
  auto updater = NewAssemblyInfoUpdater();
  updater->SetCallBack(&callBack);
  int build = 0;
  for (auto _ : state) {
    const std::string version = "2.0." + std::to_string(++build) + ".0";
    for (const std::string& file : files) {
      // Both entries are added again for each file, so their cost is part of the measured time,
      // 2,000 additions a pass.
      updater->AddEntry("AssemblyVersion", version, true);
      updater->AddEntry("AssemblyFileVersion", version, true);
      updater->ProcessFile(file, false, false, false);
    }
  }
  benchmark::DoNotOptimize(callBack.bytes);
}
BENCHMARK(BM_AssemblyInfoThousandFiles)->Unit(benchmark::kMillisecond);

void BM_MSBuildCachedLocate(benchmark::State& state) {
  BenchFolder folder;
  const std::string exe = folder / "MSBuild.exe";
  std::ofstream(exe) << "x";
  // The seams are set through static calls and so are shared by the whole program, not tied to
  // this benchmark.
  TMSBuildLocator::SetSeams({{folder.Path()}, [&](const std::string& path) { return path.find("Community") != std::string::npos; }, {}});
  // This first look-up stays outside the timing; the loop then repeats it with the same arguments
  // and measures repeat calls alone.
  TMSBuildLocator::Locate(ta32, v16);
  for (auto _ : state) benchmark::DoNotOptimize(TMSBuildLocator::Locate(ta32, v16));
  // Undoes the settings, so that benchmarks run later in the same program don't look in this one's
  // folder.
  TMSBuildLocator::ResetSeams();
}
BENCHMARK(BM_MSBuildCachedLocate);

}  // namespace
}  // namespace quillon
