// Loading and saving a 10,000-action project in the text and XML formats, and the text
// lexer's throughput. The project is the engine's own: ten action lists of 1,000 list actions,
// each with texts over several lines, numbers and Booleans, every tenth with a script.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_folder.h"
#include "ten_list_project.h"
#include "core/actions/action_script.h"
#include "core/actions/action_script_interfaces.h"
#include "core/actions/action_service.h"
#include "core/actions/lists/list_actions.h"
#include "core/actions/root_action.h"
#include "core/base/stream.h"
#include "core/ioc/ioc_exceptions.h"
#include "core/project/formats/dsl_scanner.h"
#include "core/project/formats/dsl_reader.h"
#include "core/project/formats/dsl_writer.h"
#include "core/project/formats/xml_reader.h"
#include "core/project/formats/xml_writer.h"
#include "core/project/project.h"
#include "core/project/target_collection.h"
#include "core/project/target_dependency.h"
#include "core/project/validation_error_list.h"
#include "core/variables/filesets/fileset_list.h"
#include "core/variables/namespace.h"
#include "core/variables/target_param_values.h"
#include "core/variables/variable.h"

namespace {

using namespace quillon;

void RegisterProjectTypes() {
  static const bool registered = [] {
    RegisterNamespaceTypes();
    RegisterVariableTypes();
    RegisterFileSetListTypes();
    RegisterTargetTypes();
    RegisterTargetDependencyTypes();
    RegisterTargetParamValueTypes();
    RegisterRootAction();
    RegisterActionScriptTypes();
    TKWActionValidateErrorList::RegisterTypes();
    TKWProject::RegisterTypes();
    action_service::RegisterTypes();
    RegisterListActions();
    return true;
  }();
  (void)registered;
}

std::shared_ptr<TKWProject> MakeProject() {
  RegisterProjectTypes();
  return bench::MakeTenListProject();
}

// An action makes its standard scripts the first time its children are walked, once per
// action in a session (a load does it too): that is kept out of the timed saves.
std::shared_ptr<TKWProject> MakeWalkedProject() {
  auto project = MakeProject();
  benchmark::DoNotOptimize(TDSLWriter().WriteToString(project));
  return project;
}

const BenchFolder& Folder() {
  static BenchFolder folder;
  return folder;
}

void BM_TextSave(benchmark::State& state) {
  const auto project = MakeWalkedProject();
  const std::string file = Folder() / "save.tqp5";
  for (auto _ : state) TDSLWriter().WriteToFile(project, file, UTF16);
}
BENCHMARK(BM_TextSave)->Unit(benchmark::kMillisecond);

void BM_TextLoad(benchmark::State& state) {
  const std::string file = Folder() / "load.tqp5";
  TDSLWriter().WriteToFile(MakeProject(), file, UTF16);
  for (auto _ : state) benchmark::DoNotOptimize(TDSLReaderFactory::CreateReader()->LoadFromFile(file));
}
BENCHMARK(BM_TextLoad)->Unit(benchmark::kMillisecond);

void BM_TextLexer(benchmark::State& state) {
  const std::string text = TDSLWriter().WriteToString(MakeProject());
  for (auto _ : state) {
    TDSLScanner scanner(text);
    int tokens = 0;
    while (scanner.Next().kind != TDSLTokenKind::tkEOF) ++tokens;
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_TextLexer)->Unit(benchmark::kMillisecond);

void BM_XmlSave(benchmark::State& state) {
  const auto project = MakeWalkedProject();
  const std::string file = Folder() / "save.tqx5";
  for (auto _ : state) {
    TXMLWriter writer;
    writer.WriteProject(project);
    writer.SetPrettyFormat(true);
    if (!writer.WriteToFile(file, UTF16)) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_XmlSave)->Unit(benchmark::kMillisecond);

void BM_XmlLoad(benchmark::State& state) {
  const std::string file = Folder() / "load.tqx5";
  TXMLWriter writer;
  writer.WriteProject(MakeProject());
  writer.SetPrettyFormat(true);
  writer.WriteToFile(file, UTF16);
  for (auto _ : state) {
    TXMLReader reader;
    if (!reader.LoadFile(file)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(reader.Deserialize(nullptr));
  }
}
BENCHMARK(BM_XmlLoad)->Unit(benchmark::kMillisecond);

}  // namespace
