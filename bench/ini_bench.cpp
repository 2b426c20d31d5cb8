// The in-memory ini file: loading a settings file of 20,000 keys, and look-ups whose cost
// must not grow with the size of the file or of the section.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/utils/encodings.h"
#include "core/utils/ini/mem_ini_file.h"
#include "bench_folder.h"

namespace {

using Folder = BenchFolder;

// keys values spread over sections of at most 1,000 keys; "Section0" .. and "Key0" ..
std::string WriteIni(const Folder& folder, int keys, int keysPerSection) {
  std::string text = "\xEF\xBB\xBF";
  for (int i = 0; i < keys; ++i) {
    if (i % keysPerSection == 0) text += "[Section" + std::to_string(i / keysPerSection) + "]\r\n";
    text += "Key" + std::to_string(i) + "=a value of some length, " + std::to_string(i) + "\r\n";
  }
  const std::string file = folder.Path() + "/settings" + std::to_string(keys) + ".ini";
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

}  // namespace

// Load of a whole file with UTF-8 encoding, as the settings store does at first use.
static void BM_IniLoad(benchmark::State& state) {
  Folder folder;
  const std::string file = WriteIni(folder, int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    quillon::TMemIniFile ini(file, &quillon::TEncoding::Utf8());
    benchmark::DoNotOptimize(ini.SectionExists("Section0"));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IniLoad)->Args({20000, 100})->Args({20000, 20000})->Unit(benchmark::kMillisecond);

// Look-ups after loading, spread over all keys: the time per look-up stays flat from 1,000
// to 100,000 keys, and with everything in one section.
static void BM_IniLookup(benchmark::State& state) {
  Folder folder;
  const int keys = int(state.range(0));
  const int perSection = int(state.range(1));
  quillon::TMemIniFile ini(WriteIni(folder, keys, perSection), &quillon::TEncoding::Utf8());
  std::vector<std::pair<std::string, std::string>> names;
  for (int i = 0; i < 1024; ++i) {
    const int key = int((uint64_t(i) * 2654435761u) % uint64_t(keys));
    names.emplace_back("section" + std::to_string(key / perSection), "KEY" + std::to_string(key));
  }
  ini.ReadString(names[0].first, names[0].second, "");  // builds the section's dictionary
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& [section, name] = names[i++ & 1023];
    benchmark::DoNotOptimize(ini.ReadString(section, name, ""));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IniLookup)
    ->Args({1000, 100})
    ->Args({20000, 100})
    ->Args({100000, 100})
    ->Args({1000, 1000})
    ->Args({20000, 20000})
    ->Args({100000, 100000});

// Writing one value and saving the whole image, as a settings commit does.
static void BM_IniWriteAndSaveToBytes(benchmark::State& state) {
  Folder folder;
  quillon::TMemIniFile ini(WriteIni(folder, int(state.range(0)), 100), &quillon::TEncoding::Utf8());
  int i = 0;
  for (auto _ : state) {
    ini.WriteString("Section3", "Key" + std::to_string(i++ % 100), "changed");
    benchmark::DoNotOptimize(ini.SaveToBytes());
  }
}
BENCHMARK(BM_IniWriteAndSaveToBytes)->Arg(20000)->Unit(benchmark::kMillisecond);
