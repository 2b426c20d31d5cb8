// The object actions at the sizes build projects reach: a property set of 100 properties saved
// to an ini file, a file set of 600,000 files logged and written to a variable, 100,000 files
// in 1,000 folders deleted, and a queue of 100,000 items iterated.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "../tests/core/actions/fake_action_context.h"
#include "../tests/core/project/fake_project.h"
#include "../tests/core/serialization/fake_project_objects.h"
#include "bench_folder.h"
#include "core/actions/lists/list_object.h"
#include "core/actions/objects/fileset_actions.h"
#include "core/actions/objects/fileset_define_action.h"
#include "core/actions/objects/fileset_delete_action.h"
#include "core/actions/objects/list_iterator_action.h"
#include "core/actions/objects/property_set_store_actions.h"
#include "core/actions/root_action.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/variant.h"
#include "core/ioc/core_ioc.h"
#include "core/serialization/serializable_object.h"
#include "core/variables/filesets/fileset_list.h"
#include "core/variables/filesets/fileset_object.h"
#include "core/variables/namespace.h"
#include "core/variables/propertysets/version_property_sets.h"

namespace quillon {
namespace {

// Runs object actions against made-up projects and measures their time, and for one of them the
// growth of resident memory. Each benchmark builds a Project, places the object under test where
// the action can find it by name or as a child, and configures the action once. Most then call Run
// in the loop, while the last one follows the chain of next actions itself. The context gathers
// messages across passes and is therefore cleared in each of them. Benchmarks on file sets also
// hold a FileSets, which sets up the registrations shared by the process.
class TBenchProject : public TSerializableObject, public testing::FakeProject {};

struct Project {
  // The members below carry initialisers, so the project, its object service and its variables all
  // exist before this body links them.
  Project() {
    project->SetProjectObjectService(objects);
    project->SetVariables(variables);
    variables->AddVariable("OUT", "", TVariableType::btString, "", "", false, false, false, "", "");
    variables->AddVariable("ITEM", "", TVariableType::btString, "", "", false, false, false, "", "");
  }
  template <class A>
  std::shared_ptr<A> Make() {
    auto action = std::make_shared<A>();
    // The root object is the action's way to the project, and so to its variables and named
    // objects; an action made without this step would have neither.
    action->SetRootObject(project);
    return action;
  }
  std::shared_ptr<testing::TFakeProjectObjects> objects = std::make_shared<testing::TFakeProjectObjects>();
  std::shared_ptr<TBenchProject> project = std::make_shared<TBenchProject>();
  std::shared_ptr<TVariableNamespace> variables = std::make_shared<TVariableNamespace>();
  std::shared_ptr<TFakeActionContext> context = std::make_shared<TFakeActionContext>();
};

// One full life of an action: start, execute, end. The end is told the result of the execution,
// and the action can be run again afterwards.
bool Run(TKWAction& action, const std::shared_ptr<TFakeActionContext>& context) {
  action.StartAction(context);
  const bool result = action.DoExecute();
  action.EndAction(result);
  return result;
}

int64_t PeakRssKiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  // On Linux this is a high-water mark in KiB that never falls, so a difference shows only growth
  // beyond the highest peak so far, including that of benchmarks run earlier in the process.
  return usage.ru_maxrss;
}

// ---- 100 properties to an ini file.

class THundredProperties : public TKWWin32VersionInfoPropertySet {
 public:
  std::string GetPropertyList() override {
    std::string list;
    // The comma goes before each name but the first, giving P0,P1 and so on up to P99.
    for (int i = 0; i < 100; ++i) list += (i ? ",P" : "P") + std::to_string(i);
    return list;
  }
  std::string GetPropertyAsString(const std::string& name, bool) override { return "value of " + name; }
};

void BM_PropertySetSave100ToIni(benchmark::State& state) {
  BenchFolder folder;
  Project p;
  auto set = std::make_shared<THundredProperties>();
  set->SetName("Ver");
  p.objects->objects.push_back(set);
  auto action = p.Make<TKWPropertySetSaveToINIAction>();
  action->SetPropertySetName("Ver");
  action->INIFilename = folder / "set.ini";
  action->Section = "Version";
  for (auto _ : state) {
    if (!Run(*action, p.context)) state.SkipWithError("save failed");
    p.context->Clear();
  }
}
BENCHMARK(BM_PropertySetSave100ToIni)->Unit(benchmark::kMillisecond);

// ---- 600,000 files, made up: nothing is walked.

class TMadeUpSet : public TKWFileSetObject {
 public:
  explicit TMadeUpSet(int count, const std::string& prefix = "/data/build/output/file") {
    for (int i = 0; i < count; ++i) files_.Add(prefix + std::to_string(i) + ".obj");
  }
  // Does nothing, so the list filled by the constructor or the caller stays as it is when an
  // action asks for a refresh.
  void RefreshFileSet(const std::shared_ptr<IKWActionInternal>&) override {}
  TStringList& GetFileList() override { return files_; }
  int GetCount() override { return files_.Count(); }
  TFileRec GetFileDetails(int index) override { return {.Time = 0x5A8C6000, .Size = 4096 + index, .OriginalOrder = index}; }
  using TKWFileSetObject::GetFileListAsString;
  // Separators stand between names only, and an empty set gives an empty string. Two files a and b
  // with double quotes and a semicolon become "a";"b". A quote type other than double or single
  // adds no quotes.
  std::string GetFileListAsString(TFileSetQuoteType quote, const std::string& separator) override {
    const std::string q = quote == qtDouble ? "\"" : quote == qtSingle ? "'" : "";
    std::string out;
    for (int i = 0; i < files_.Count(); ++i) {
      if (i > 0) out += separator;
      out += q + files_[i] + q;
    }
    return out;
  }

 private:
  TStringList files_;
};

struct FileSets {
  FileSets() {
    // Singletons left by an earlier benchmark are dropped before the file sets are registered, so
    // each one starts from the same state. The object is declared first in its benchmarks and thus
    // destroyed last, after the project and the action.
    TCoreIoC::ReleaseSingletons();
    RegisterCoreFileSets();
  }
  ~FileSets() { TCoreIoC::ReleaseSingletons(); }
};

void BM_FileSetDefineLogs600000(benchmark::State& state) {
  FileSets container;
  Project p;
  auto action = p.Make<TKWFileSetDefineAction>();
  action->SetFileSetName("Big");
  action->AddChildObject(std::make_shared<TMadeUpSet>(600000));
  // Taken once the 600,000 names exist, so the growth covers running the action and not building
  // its input.
  const int64_t before = PeakRssKiB();
  for (auto _ : state) {
    if (!Run(*action, p.context)) state.SkipWithError("define failed");
    state.PauseTiming();
    p.context->Clear();
    state.ResumeTiming();
  }
  state.counters["peak_rss_growth_MiB"] = static_cast<double>(PeakRssKiB() - before) / 1024.0;
}
BENCHMARK(BM_FileSetDefineLogs600000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FileSetToVariable600000(benchmark::State& state) {
  FileSets container;
  Project p;
  auto set = std::make_shared<TMadeUpSet>(600000);
  set->Set_Name("Big");
  p.objects->objects.push_back(set);
  auto action = p.Make<TKWFileSetToVariableAction>();
  action->SetFileSetName("Big");
  action->KWVariable = "OUT";
  for (auto _ : state) {
    if (!Run(*action, p.context)) state.SkipWithError("to variable failed");
    p.context->Clear();
  }
}
BENCHMARK(BM_FileSetToVariable600000)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- 100,000 files in 1,000 folders, purged folder by folder.

constexpr int kFolders = 1000;
// Together with kFolders this makes the 100,000 files that the expected message in the delete
// benchmark spells out; change them together.
constexpr int kFilesEach = 100;

bool MakeTree(const std::string& base) {
  for (int f = 0; f < kFolders; ++f) {
    const std::string folder = base + "/d" + std::to_string(f);
    // Fails when the folder already exists, so a pass that leaves folders behind is noticed when
    // the next tree is made.
    if (::mkdir(folder.c_str(), 0755) != 0) return false;
    for (int i = 0; i < kFilesEach; ++i) {
      // The files are empty and closed at once, which keeps a single descriptor open at a time.
      const int fd = ::open((folder + "/f" + std::to_string(i)).c_str(), O_CREAT | O_WRONLY, 0644);
      if (fd < 0) return false;
      ::close(fd);
    }
  }
  return true;
}

void BM_FileSetDelete100000FilesIn1000Folders(benchmark::State& state) {
  FileSets container;
  BenchFolder folder;
  Project p;
  auto set = std::make_shared<TMadeUpSet>(0);
  // The set starts empty and lists the folders, not the files in them. The names must match those
  // MakeTree creates, such as d0 to d999 under the same base.
  for (int f = 0; f < kFolders; ++f) set->GetFileList().Add(folder / ("d" + std::to_string(f)));
  set->Set_Name("Tree");
  p.objects->objects.push_back(set);
  auto action = p.Make<TKWFileSetDeleteAction>();
  action->SetFileSetName("Tree");
  action->PurgeFolders = true;
  for (auto _ : state) {
    // A delete uses up its tree, so each pass makes a new one with the timer stopped.
    state.PauseTiming();
    if (!MakeTree(folder.Path())) state.SkipWithError("cannot make the tree");
    state.ResumeTiming();
    if (!Run(*action, p.context)) state.SkipWithError("delete failed");
    state.PauseTiming();
    // The count is checked on the last message, which has to be read before the context is
    // cleared.
    if (p.context->Messages().back() != "Success: Deleted 100000 files.") state.SkipWithError("wrong count");
    p.context->Clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FileSetDelete100000FilesIn1000Folders)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- A queue of 100,000 items through the iterator, as the runner drives a loop.

class TBody : public TKWAction {
  QUILLON_ACTION(TBody, TKWAction)

 protected:
  // The body does no work, so the time measured is that of the iterator and of moving between
  // actions.
  bool Execute() override { return true; }
};
QUILLON_IMPLEMENT_CLASS(TBody) {}

void BM_StackQueueIterator100000(benchmark::State& state) {
  Project p;
  auto root = std::make_shared<TRootAction>();
  root->SetRootObject(p.project);
  auto queue = std::make_shared<TKWListObject>();
  queue->SetName("Jobs");
  p.objects->objects.push_back(queue);
  auto loop = std::make_shared<TStackQueueIteratorAction>();
  loop->SetParent(root);
  loop->SetListName("Jobs");
  loop->KWVariable = "ITEM";
  auto body = std::make_shared<TBody>();
  body->SetParent(loop);
  int64_t passes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Items are pushed again for each pass, outside the timing, so that the loop has its 100,000
    // to hand out.
    for (int i = 0; i < 100000; ++i) queue->Push("item " + std::to_string(i));
    state.ResumeTiming();
    // Starts at the iterator and lets each action name its successor; a null successor ends the
    // pass. Holding current as a shared pointer keeps the action alive while the raw pointer to it
    // is in use.
    for (std::shared_ptr<IKWAction> current = loop; current;) {
      auto* action = dynamic_cast<TKWAction*>(current.get());
      action->StartAction(p.context);
      action->EndAction(action->DoExecute());
      // Only runs of the iterator are counted, not those of the body. The total over all passes is
      // later divided by the elapsed time to give a rate.
      if (action == loop.get()) ++passes;
      current = action->GetNextAction(p.context, current);
    }
    state.PauseTiming();
    p.context->Clear();
    state.ResumeTiming();
  }
  state.counters["passes_per_s"] = benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StackQueueIterator100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace quillon
