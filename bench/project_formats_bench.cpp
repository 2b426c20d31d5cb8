// Loading and saving a 10,000-action project in the text and XML formats, and the text
// lexer's throughput. The project's classes stand in for the engine's: a project with ten
// action lists of 1,000 actions, each action with texts, a script, numbers and Booleans.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "../tests/core/project/fake_project.h"
#include "bench_folder.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/stream.h"
#include "core/expr/text_reader.h"
#include "core/project/formats/dsl_lexer.h"
#include "core/project/formats/dsl_reader.h"
#include "core/project/formats/dsl_writer.h"
#include "core/project/formats/xml_reader.h"
#include "core/project/formats/xml_writer.h"
#include "core/serialization/serializable_object.h"
#include "core/serialization/serialization_registry.h"
#include "platform/atomic_file.h"

namespace {

using namespace quillon;

class TBenchNode : public TSerializableObject {
  QUILLON_CLASS(TBenchNode, TSerializableObject)

 public:
  void GetChildren(const TSerializeChildProc& proc) override {
    for (const auto& child : children) proc(child);
  }
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override { children.push_back(child); }

  std::string Name, Description, Condition, Script;
  bool Enabled = true, IgnoreFailure = false;
  int Retries = 0, Timeout = 0;
  std::vector<std::shared_ptr<ISerializable>> children;
};

QUILLON_IMPLEMENT_CLASS(TBenchNode) {
  c.Property("ActionID", &TBenchNode::GetObjectID, &TBenchNode::SetObjectID);
  c.Property("Name", &TBenchNode::Name);
  c.Property("Description", &TBenchNode::Description);
  c.Property("Condition", &TBenchNode::Condition);
  c.Property("Script", &TBenchNode::Script).TypeName("TScriptProperty");
  c.Property("Enabled", &TBenchNode::Enabled).Default(true);
  c.Property("IgnoreFailure", &TBenchNode::IgnoreFailure).Default(false);
  c.Property("Retries", &TBenchNode::Retries).Default(0);
  c.Property("Timeout", &TBenchNode::Timeout).Default(0);
}

class TBenchProject : public TSerializableObject, public testing::FakeProject {
  QUILLON_CLASS(TBenchProject, TSerializableObject)

 public:
  void GetChildren(const TSerializeChildProc& proc) override {
    for (const auto& child : children) proc(child);
  }
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override { children.push_back(child); }

  std::string Title;
  std::vector<std::shared_ptr<ISerializable>> children;
};

QUILLON_IMPLEMENT_CLASS(TBenchProject) { c.Property("Title", &TBenchProject::Title); }

std::shared_ptr<TBenchProject> MakeProject() {
  static const bool registered = [] {
    TSerializationRegistry::RegisterClass<TBenchProject>("project");
    TSerializationRegistry::RegisterClass<TBenchNode>("action.bench");
    return true;
  }();
  (void)registered;
  auto project = std::make_shared<TBenchProject>();
  project->Title = "Benchmark project";
  for (int list = 0; list < 10; ++list) {
    auto target = std::make_shared<TBenchNode>();
    target->Name = "List " + std::to_string(list);
    for (int i = 0; i < 1000; ++i) {
      auto action = std::make_shared<TBenchNode>();
      action->Name = "Copy files " + std::to_string(i);
      action->Description = "Copies the build output\r\nto the drop folder = %DROP%";
      action->Condition = "%BUILD_OK% = True";
      if (i % 10 == 0) action->Script = "Sub Before\r\n  Log \"starting\"\r\nEnd Sub";
      action->Retries = i % 3;
      action->IgnoreFailure = i % 2 == 0;
      target->children.push_back(action);
    }
    project->children.push_back(target);
  }
  return project;
}

const BenchFolder& Folder() {
  static BenchFolder folder;
  return folder;
}

void BM_TextSave(benchmark::State& state) {
  const auto project = MakeProject();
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
    TTextReader reader(text);
    TDSLLexer lexer(reader);
    int tokens = 0;
    while (!lexer.Next().IsTokenKind(TDSLTokenKind::tkEOF)) ++tokens;
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_TextLexer)->Unit(benchmark::kMillisecond);

void BM_XmlSave(benchmark::State& state) {
  const auto project = MakeProject();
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
