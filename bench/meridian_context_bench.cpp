// The CI server's context file is read once per server-started run, before the first action:
// a large file (many change sets with their files, many variables) must not delay the start.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "bench_folder.h"
#include "core/scripting/meridian/meridian_context.h"
#include "core/xml/xml_document.h"

namespace {

// About 1 MB: change sets of ten files each, and as many variables.
std::string ContextText() {
  std::ostringstream xml;
  xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<context context-major-version=\"2\" "
         "context-minor-version=\"3\">\n<build><id>1</id><build-number>2</build-number><version>5.1.2.3</version>"
         "<started-at>2026-03-04 05:06:07</started-at><changesets>\n";
  for (int c = 0; c < 500; ++c) {
    xml << "<changeset><repo-changeset-id>cs" << c << "</repo-changeset-id><comment><![CDATA[Change " << c
        << "]]></comment><triggered-build>true</triggered-build><created>2026-03-01 10:00:00</created><files>";
    for (int f = 0; f < 10; ++f) {
      xml << "<file><changeset-id>cs" << c << "</changeset-id><name>file" << f
          << ".c</name><relative-path>src</relative-path><action>M</action><date>2026-03-01 10:00:00</date></file>";
    }
    xml << "</files><changeset-user><name>user</name><last-name>Doe</last-name></changeset-user></changeset>\n";
  }
  xml << "</changesets></build>\n<variables>\n";
  for (int v = 0; v < 2000; ++v) xml << "<variable name=\"Var" << v << "\">a@@SEMICOLON@@b" << v << "</variable>\n";
  xml << "</variables>\n</context>\n";
  return xml.str();
}

void BM_LoadContextFile(benchmark::State& state) {
  BenchFolder folder;
  const std::string file = folder / "context.xml";
  const std::string text = ContextText();
  std::ofstream(file, std::ios::binary) << text;
  for (auto _ : state) {
    auto context = std::make_shared<quillon::TKWMeridianContext>();
    if (!context->LoadFromFile(file)) state.SkipWithError("not loaded");
    benchmark::DoNotOptimize(context->GetBuild()->GetChangesSet()->GetCount());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["file_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LoadContextFile)->Unit(benchmark::kMillisecond);

// The XML parse alone, to tell the reader's share of the load.
void BM_ParseContextFile(benchmark::State& state) {
  BenchFolder folder;
  const std::string file = folder / "context.xml";
  std::ofstream(file, std::ios::binary) << ContextText();
  for (auto _ : state) {
    quillon::TXmlDocument document;
    if (!document.Load(file)) state.SkipWithError("not parsed");
  }
}
BENCHMARK(BM_ParseContextFile)->Unit(benchmark::kMillisecond);

}  // namespace
