// A script host library for tests: it makes host engines of the types it is given, records what
// each run receives and lets the test decide what the run does.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/scriptengines/managed/script_host_contract.h"
#include "core/scriptengines/managed/script_host_loader.h"

namespace quillon::testing {

// Keeps the constants in the order they were added, duplicates included, for a test to search
// afterwards.
class TFakeConstantList final : public IQLScriptConstantList {
 public:
  void Add(const std::string& name, const TVariant& value) override { Items.emplace_back(name, value); }
  std::vector<std::pair<std::string, TVariant>> Items;
};

// Stands in for the host's engine. Execute copies what it receives into the fields, so a test can
// read them once the run is over.
class TFakeHostEngine final : public IQLScriptEngine {
 public:
  using TRun = std::function<bool(IQLScriptParamCollection& params, IQLScriptCallback& callback,
                                  TScriptTerminateEvent& terminate)>;

  // Text, Names and Terminate describe the latest run, while Calls adds up. They are filled before
  // Run is called, so they are there even when Run throws, and an exception from Run passes on to
  // the caller. Without a Run the script counts as successful.
  bool Execute(const std::string& script, const std::shared_ptr<IQLScriptParamCollection>& params,
               const std::shared_ptr<IQLScriptCallback>& callback,
               const std::shared_ptr<TScriptTerminateEvent>& terminate) override {
    ++Calls;
    Text = script;
    Names.clear();
    for (int32_t i = 0; i < params->GetCount(); ++i) Names.push_back(params->GetItem(i)->GetName());
    Terminate = terminate;
    return Run ? Run(*params, *callback, *terminate) : true;
  }
  // Hands out the same list at each call, so what an engine adds stays readable through Constants.
  std::shared_ptr<IQLScriptConstantList> GetConstants() override { return Constants; }
  void SetLibraryFolder(const std::string& folder) override { LibraryFolder = folder; }

  TRun Run;
  int Calls = 0;
  std::string Text;
  std::vector<std::string> Names;
  std::shared_ptr<TScriptTerminateEvent> Terminate;
  std::shared_ptr<TFakeConstantList> Constants = std::make_shared<TFakeConstantList>();
  std::string LibraryFolder;
};

// Every engine it makes runs Run; Engines holds them all, newest last.
class TFakeHostLibrary final : public IScriptHostLibrary {
 public:
  explicit TFakeHostLibrary(std::string typeName) : FTypeName(std::move(typeName)) {}

  // Has the two ways in which a host can fail to give an engine: it throws when CreateFailure is
  // set, and otherwise returns null for a type name it doesn't know.
  std::shared_ptr<IQLScriptEngine> CreateEngine(const std::string& typeName) override {
    if (!CreateFailure.empty()) throw Exception(CreateFailure);
    if (!SameText(typeName, FTypeName)) return nullptr;
    auto engine = std::make_shared<TFakeHostEngine>();
    // The engine gets a copy. Changing the library's Run later doesn't reach engines already made;
    // a test has to set Run on Last() for that.
    engine->Run = Run;
    std::lock_guard guard(FLock);
    Engines.push_back(engine);
    return engine;
  }
  std::shared_ptr<TFakeHostEngine> Last() {
    std::lock_guard guard(FLock);
    return Engines.empty() ? nullptr : Engines.back();
  }

  TFakeHostEngine::TRun Run;
  std::string CreateFailure;
  // Shares ownership, so an engine's record can be read after the script engine that used it is
  // gone.
  std::vector<std::shared_ptr<TFakeHostEngine>> Engines;

 private:
  std::string FTypeName;
  std::mutex FLock;
};

// Puts libraries by name in place of the program folder's for a test's lifetime.
class TFakeHostLibraries {
 public:
  TFakeHostLibraries() {
    // The opener captures this, so it mustn't outlive the object: the destructor puts the previous
    // one back, and copying is ruled out below.
    FPrevious = TScriptHostLoader::SetOpener([this](const std::string& name, std::string& error) {
      for (const auto& [libraryName, library] : FLibraries) {
        if (SameText(libraryName, name)) return library;
      }
      // A missing library is reported by a null result with the reason in error, not by an
      // exception.
      error = "no fake library " + name;
      return std::shared_ptr<IScriptHostLibrary>();
    });
  }
  ~TFakeHostLibraries() { TScriptHostLoader::SetOpener(std::move(FPrevious)); }
  TFakeHostLibraries(const TFakeHostLibraries&) = delete;
  TFakeHostLibraries& operator=(const TFakeHostLibraries&) = delete;

  // The library is returned so that a test can set its Run or CreateFailure after adding it. If a
  // name is added twice, the opener finds the first.
  std::shared_ptr<TFakeHostLibrary> Add(const std::string& name, const std::string& typeName) {
    auto library = std::make_shared<TFakeHostLibrary>(typeName);
    FLibraries.emplace_back(name, library);
    return library;
  }

 private:
  std::vector<std::pair<std::string, std::shared_ptr<IScriptHostLibrary>>> FLibraries;
  TScriptHostLoader::TOpener FPrevious;
};

}  // namespace quillon::testing
