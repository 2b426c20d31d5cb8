// Loading speed of configuration-like YAML (target: 20 MB/s or more), measured beside
// libyaml loading the same text in the same run.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "libs/yaml/yaml.h"
#include "yaml_config_text.h"

#ifdef QUILLON_HAVE_LIBYAML
#include <yaml.h>
#endif

namespace {

using quillon::bench::ConfigText;

// Parses the same configuration text in each benchmark, through the project's own loader from a
// string and from a stream, and, where libyaml is available, through its document loader and its
// bare event parser. The text is fetched before each loop, so building it is not measured. Every
// benchmark reports iterations times text size as bytes processed, which makes the rates directly
// comparable.
void BM_QuillonLoadString(benchmark::State& state) {
  const std::string& text = ConfigText();
  for (auto _ : state) {
    auto document = quillon::yaml::TYAML::LoadFromString(text);
    benchmark::DoNotOptimize(document);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_QuillonLoadString)->Unit(benchmark::kMillisecond);

void BM_QuillonLoadStream(benchmark::State& state) {
  const std::string& text = ConfigText();
  for (auto _ : state) {
    // Loading consumes the stream, so each iteration needs a new one, and copying the text into it
    // is part of the measured time.
    std::istringstream stream(text);
    auto document = quillon::yaml::TYAML::LoadFromStream(stream);
    benchmark::DoNotOptimize(document);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_QuillonLoadStream)->Unit(benchmark::kMillisecond);

#ifdef QUILLON_HAVE_LIBYAML
// libyaml's document loader: the tree it builds is the nearest match to ours.
void BM_LibYamlLoad(benchmark::State& state) {
  const std::string& text = ConfigText();
  for (auto _ : state) {
    yaml_parser_t parser;
    yaml_parser_initialize(&parser);
    // The parser reads straight from this buffer without taking a copy, so the text must outlive
    // it; the static string does.
    yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    yaml_document_t document;
    if (!yaml_parser_load(&parser, &document)) state.SkipWithError("libyaml failed");
    benchmark::DoNotOptimize(yaml_document_get_root_node(&document));
    // Freeing the tree is timed here as well, matching the benchmarks above, whose document is
    // released at the end of each iteration.
    yaml_document_delete(&document);
    yaml_parser_delete(&parser);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LibYamlLoad)->Unit(benchmark::kMillisecond);

// libyaml's event parser alone, without building any tree.
void BM_LibYamlEvents(benchmark::State& state) {
  const std::string& text = ConfigText();
  for (auto _ : state) {
    yaml_parser_t parser;
    yaml_parser_initialize(&parser);
    yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    yaml_event_t event;
    bool done = false;
    while (!done) {
      if (!yaml_parser_parse(&parser, &event)) {
        state.SkipWithError("libyaml failed");
        // Leaves only the event loop, so the parser is still deleted below. A failed parse yields
        // no event to free.
        break;
      }
      // The type is read before the event is deleted, because deleting clears the structure. The
      // stream end event is the last one, so it ends the loop.
      done = event.type == YAML_STREAM_END_EVENT;
      yaml_event_delete(&event);
    }
    yaml_parser_delete(&parser);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LibYamlEvents)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
