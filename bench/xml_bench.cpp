// Loading, saving and re-indenting large XML documents: a 10 MB project-like document, and an
// element with 50,000 children.
#include <benchmark/benchmark.h>

#include <string>

#include "core/xml/xml_document.h"
#include "core/xml/xml_helpers.h"

namespace {

// Action lists of actions with attributes, text and a few non-ASCII characters, about 10 MB.
const std::string& TenMegabyteDocument() {
  static const std::string text = [] {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project xmlns=\"urn:quillon:project\">\n";
    for (int target = 0; xml.size() < (10u << 20); ++target) {
      xml += "  <target name=\"Target" + std::to_string(target) + "\" enabled=\"true\">\n";
      for (int action = 0; action < 20; ++action) {
        xml += "    <action class=\"TCopyFileAction\" id=\"" + std::to_string(target * 20 + action) +
               "\">\n      <property name=\"Source\">%BUILD_DIR%\\bin\\Release\\app-é€.exe</property>\n"
               "      <property name=\"Destination\">&lt;dist&gt; &amp; archive</property>\n"
               "      <script event=\"AfterAction\"><![CDATA[if (x < 1) log(\"done\");]]></script>\n    </action>\n";
      }
      xml += "  </target>\n";
    }
    xml += "</project>\n";
    return xml;
  }();
  return text;
}

void BM_LoadTenMegabytes(benchmark::State& state) {
  const std::string& xml = TenMegabyteDocument();
  // One load first: the process's first document of this size pays for fresh memory pages,
  // which says more about the machine than about loading.
  { quillon::TXmlDocument warm; warm.LoadXML(xml); }
  for (auto _ : state) {
    quillon::TXmlDocument doc;
    if (!doc.LoadXML(xml)) state.SkipWithError("the document did not load");
    benchmark::DoNotOptimize(doc.DocumentElement());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
  state.counters["MB"] = static_cast<double>(xml.size()) / (1 << 20);
}
BENCHMARK(BM_LoadTenMegabytes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SaveTenMegabytes(benchmark::State& state) {
  quillon::TXmlDocument doc;
  doc.LoadXML(TenMegabyteDocument());
  for (auto _ : state) benchmark::DoNotOptimize(doc.Xml());
}
BENCHMARK(BM_SaveTenMegabytes)->Unit(benchmark::kMillisecond);

void BM_PrettyFormatManyChildren(benchmark::State& state) {
  std::string xml = "<r>";
  for (int64_t i = 0; i < state.range(0); ++i) xml += "<c/>";
  xml += "</r>";
  for (auto _ : state) {
    state.PauseTiming();
    quillon::TXmlDocument doc;
    doc.LoadXML(xml);
    state.ResumeTiming();
    int depth = 0;
    quillon::PrettyFormatXML(doc.DocumentElement(), 2, depth);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PrettyFormatManyChildren)->Arg(12500)->Arg(50000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
