// A script engine class for tests of the pool: any language name, cacheable or not, whose
// engines count the provider's calls and may call back into the provider while being reset.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "core/base/variant.h"
#include "core/scriptengines/engine/script_engine_base.h"

namespace quillon::testing {

// Shared by a class and all its engines. The made, allocated and released counts only grow, while
// alive falls again when an engine is destroyed. They are atomic because pool tests use engines
// from several threads.
struct FakeLangCounters {
  std::atomic<int> made{0};
  std::atomic<int> alive{0};
  std::atomic<int> allocated{0};
  std::atomic<int> released{0};
};

// Runs no script: calls succeed with fixed answers, so a test sees only what the provider does
// with the engine. Flags, action and locking come from the real base class.
class TFakeLangEngine : public TKWScriptEngine {
 public:
  TFakeLangEngine(TKWScriptEngineClassRef cls, std::shared_ptr<FakeLangCounters> counters)
      : TKWScriptEngine(std::move(cls)), counters_(std::move(counters)) {
    ++counters_->made;
    ++counters_->alive;
  }
  ~TFakeLangEngine() override { --counters_->alive; }

  bool IsRunning() override { return false; }
  bool Evaluate(const std::string&) override { return true; }
  // Only the exact text "true" evaluates to true; language and name are ignored.
  bool EvaluateScript(const std::string&, const std::string& script, const std::string&) override {
    return script == "true";
  }
  bool ExecuteScript(const std::string&, TVariant&, const std::string&, std::string&) override { return true; }
  bool ExecuteScript(const std::shared_ptr<IKWUserScriptDef>&, TVariant&, bool, const std::string&,
                     const std::string&) override {
    return true;
  }
  bool CheckScriptSyntax(const std::string&, int32_t&, int32_t&, std::string&, bool) override { return true; }
  void InterruptScript() override {}
  // Counts first and then calls the hook, so a hook that reads the counter already sees this
  // release.
  void EngineReleased() override {
    ++counters_->released;
    if (OnReleased) OnReleased();
  }
  void EngineAllocated() override { ++counters_->allocated; }
  void AddItem(const std::string&, const std::shared_ptr<IDispatch>&, bool) override {}

  using TKWScriptEngine::SendLogMessage;
  // Stays set while the engine sits in the pool and runs again at each later release. It must not
  // own the provider, because the pool owns the engine and the two would keep each other alive.
  std::function<void()> OnReleased;

 private:
  std::shared_ptr<FakeLangCounters> counters_;
};

// The headers and footers it returns are simple recognisable texts, which let a test tell which
// class answered and with which arguments.
class TFakeLangClass : public TKWScriptEngineClass {
 public:
  explicit TFakeLangClass(std::string language, bool cacheable = true, bool makesEngines = true)
      : language_(std::move(language)), cacheable_(cacheable), makesEngines_(makesEngines) {}

  // Returns null when told to make no engines, which drives the provider's "none available" error.
  // The engine keeps its class through shared_from_this, so the class object must itself be held
  // by a shared_ptr.
  std::shared_ptr<IInterface> Create() const override {
    if (!makesEngines_) return nullptr;
    return std::make_shared<TFakeLangEngine>(shared_from_this(), Counters);
  }
  std::string EngineLanguage() const override { return language_; }
  bool CanBeCached() const override { return cacheable_; }
  std::string GetScriptFooter() const override { return "end " + language_; }
  std::string GetScriptFunctionFooter() const override { return "end function"; }
  // The parameters are ignored and may be null; only the flag shows, as in "sub OnRun(disguised)"
  // against "sub OnRun()".
  std::string GetScriptHeader(const std::string& procName, const std::shared_ptr<IKWActionScriptParams>&,
                              bool disguiseVarParams) const override {
    return "sub " + procName + (disguiseVarParams ? "(disguised)" : "()");
  }
  // Parameters are reduced to their names, so the entries "A" and "B=5" with prefix "P" and name
  // "Run" give "sub PRun(A, B)".
  std::string GetActionDefScriptProcHeader(const std::string& procName, const std::string& prefix,
                                           const TStringList& params) const override {
    return "sub " + prefix + procName + "(" + GenerateParameterString(params, ", ") + ")";
  }
  std::string GetActionDefScriptFunctionHeader(const std::string& procName, const std::string& prefix,
                                               const TStringList& params) const override {
    return "function " + prefix + procName + "(" + GenerateParameterString(params, ", ") + ")";
  }
  std::string GetCommentToken() const override { return "'"; }

  // Public and separately owned, so a test can still read the totals once every engine is gone.
  std::shared_ptr<FakeLangCounters> Counters = std::make_shared<FakeLangCounters>();

 private:
  std::string language_;
  bool cacheable_;
  bool makesEngines_;
};

// Always builds a class that makes engines; a test that wants one that makes none constructs
// TFakeLangClass itself.
inline std::shared_ptr<TFakeLangClass> FakeLang(std::string language, bool cacheable = true) {
  return std::make_shared<TFakeLangClass>(std::move(language), cacheable);
}

}  // namespace quillon::testing
