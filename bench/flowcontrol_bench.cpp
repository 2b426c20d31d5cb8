// Speed of the flow-control actions: a three-term If, a cached Case pattern test, a For Loop
// of 100,000 passes and an Async Action Group on real branch threads, each run as the
// action-list runner runs actions.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "core/actions/flowcontrol/for_loop_action.h"
#include "core/actions/flowcontrol/if_then_action.h"
#include "core/actions/flowcontrol/parallel_group_action.h"
#include "core/actions/flowcontrol/switch_case_actions.h"
#include "core/actions/root_action.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/variant.h"
#include "core/contracts/action_context_interface.h"
#include "core/ioc/core_ioc.h"
#include "core/scripting/core_scripting_service.h"
#include "core/stepping/run_engine_factory.h"
#include "core/stepping/target_dependency_chain.h"
#include "core/variables/namespace.h"

namespace quillon {
namespace {

// A run context that drops everything.
class TNullContext : public IKWActionContext {
 public:
  void SendProgress(ActionRef, const std::string&, int32_t) override {}
  void SendMessage(ActionRef, std::string, TStatusTag) override {}
  void SendMetricInt(ActionRef, const std::string&, const std::string&, int32_t, bool) override {}
  void SendMetricString(ActionRef, const std::string&, const std::string&, const std::string&, bool) override {}
  void SendActionGroupEndMessage(ActionRef, bool) override {}
  void SendActionPausingMessage(ActionRef) override {}
  void SendActionContinuingMessage(ActionRef) override {}
  void SendSetLogTitleMessage(const std::string&) override {}
  void SendSetActionLogTitleMessage(ActionRef, const std::string&) override {}
  void SendExportLogMessage() override {}
  void SendStartMessageGroup(ActionRef, const std::string&, TMessageGroupType, TStatusTag) override {}
  void SendEndMessageGroup(ActionRef, TStatusTag) override {}
  // The null results here and below mean that an action run in this context can't rely on a
  // project, an application instance, a stepper or a list of running targets.
  std::shared_ptr<IKWProject> GetProject() override { return nullptr; }
  std::shared_ptr<IKWApplicationInstance> GetApplicationInstance() override { return nullptr; }
  std::shared_ptr<ITargetDependencyChain> GetDependencyChain() override { return chain_; }
  std::shared_ptr<IStepper> GetStepper() override { return nullptr; }
  std::shared_ptr<ITargetsRunning> GetRunningList() override { return nullptr; }
  bool GetEnableBreakPoints() override { return false; }
  // Reports success but leaves the result variant as the caller passed it.
  bool ExecuteScript(ActionRef, const std::string&, TVariant&) override { return true; }
  // Runs the method at once on the calling thread, so a branch thread neither waits for another
  // thread nor is kept apart from the other branches.
  void Synchronize(const std::function<void()>& method) override { method(); }
  std::string GetCurrentActionListID() override { return "{LIST}"; }
  bool GetIsAsync() override { return false; }
  void LockObject(const std::string&) override {}
  void UnLockObject(const std::string&) override {}
  std::shared_ptr<ITarget> GetCurrentActionList() override { return nullptr; }
  // The three stop and failure queries always say no, so a loop or group here has to end by
  // itself.
  bool GetBuildStoppedResult() override { return false; }
  bool GetBuildStopped() override { return false; }
  bool GetExceptionOccurred() override { return false; }
  int32_t GetCallDepth() override { return 0; }
  void SetCallDepth(int32_t) override {}

 private:
  std::shared_ptr<ITargetDependencyChain> chain_ = std::make_shared<TTargetDependencyChain>();
};

// Stands for a Comment inside the loop.
class TBenchNote : public TKWAction {
  QUILLON_ACTION(TBenchNote, TKWAction)

 public:
  TKWActionType GetActionType() override { return atCommentAction; }

 protected:
  bool Execute() override { return true; }
};

QUILLON_IMPLEMENT_CLASS(TBenchNote) {}

struct TList {
  // The members below have initialisers, so the context, the root and the namespace exist before
  // this body runs. The registrations come after ReleaseSingletons.
  TList() {
    TCoreIoC::ReleaseSingletons();
    RegisterCoreScriptingService();
    RegisterNamespaceTypes();
    RegisterRunEngineFactory();
    root->SetVariableNameSpace(variables);
  }
  // Start, execute and end belong together in this order, and EndAction needs the result of the
  // execution. The action should already have its parent, which leads it to the root and its
  // variables.
  bool Step(TKWAction& action) {
    action.StartAction(context);
    const bool result = action.DoExecute();
    action.EndAction(result);
    return result;
  }

  std::shared_ptr<IKWActionContext> context = std::make_shared<TNullContext>();
  std::shared_ptr<TRootAction> root = std::make_shared<TRootAction>();
  std::shared_ptr<IVariableNameSpace> variables = std::make_shared<TVariableNamespace>();
};

void BM_IfThreeTermsWithoutRegex(benchmark::State& state) {
  TList list;
  auto action = std::make_shared<TKWIfThenAction>();
  action->SetParent(list.root);
  action->SetTermJoiner(jwAnd);
  // Line n of the three strings forms term n: 10 > 9, abc = ABC, and a is in the CSV x,a,b. All
  // three must hold under jwAnd, so the first has to compare numbers (as text, "10" sorts before
  // "9") and the second has to ignore case.
  action->SetLHSStorageString("10\nabc\na\n");
  action->SetOperatorsStorageString(">\n=\nis in CSV\n");
  action->SetRHSStorageString("9\nABC\nx,a,b\n");
  for (auto _ : state) benchmark::DoNotOptimize(list.Step(*action));
  if (!action->TestResult()) state.SkipWithError("the terms did not hold");
}
BENCHMARK(BM_IfThreeTermsWithoutRegex);

void BM_CachedCasePattern(benchmark::State& state) {
  TList list;
  auto action = std::make_shared<TKWSwitchAction>();
  action->SetParent(list.root);
  action->SwitchValue = "Release";
  // One run before the loop lets the action take in SwitchValue; the loop then times only the test
  // against it.
  list.Step(*action);
  for (auto _ : state) benchmark::DoNotOptimize(action->TestValue("^rel", true));
}
BENCHMARK(BM_CachedCasePattern);

// This is the highest resident size the process has had so far, in kilobytes on Linux. It never
// falls, so a difference of two readings shows only growth beyond the earlier peak.
long MaxRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_ForLoopOverAComment(benchmark::State& state) {
  TList list;
  auto loop = std::make_shared<TKWForLoop>();
  loop->SetParent(list.root);
  loop->FromValue = 1;
  loop->ToValue = 100000;
  loop->LoopValueInLogTitle = false;
  // The temporary pointer is gone after this statement, so from here on only the loop can keep the
  // note alive.
  std::make_shared<TBenchNote>()->SetParent(loop);
  const long before = MaxRssKb();
  int64_t passes = 0;
  for (auto _ : state) {
    // Follows the chain as a runner would: each action is run and then names its successor, until
    // a null pointer ends the walk. The loop action decides by its own state how often the note
    // comes round again.
    for (std::shared_ptr<IKWAction> current = loop; current;) {
      auto* action = dynamic_cast<TKWAction*>(current.get());
      list.Step(*action);
      current = action->GetNextAction(list.context, current);
      // Counts every action that was run, the loop's own steps as well as the note's.
      ++passes;
    }
  }
  state.counters["passes/s"] = benchmark::Counter(double(passes), benchmark::Counter::kIsRate);
  state.counters["rss_growth_kb"] = double(MaxRssKb() - before);
}
BENCHMARK(BM_ForLoopOverAComment)->Unit(benchmark::kMillisecond);

using Clock = std::chrono::steady_clock;

// A branch's only action: notes when it ended.
class TBenchBranch : public TKWAction {
  QUILLON_ACTION(TBenchBranch, TKWAction)

 public:
  // Not owned. It must be set before the branch runs, since Execute uses it without a check, and
  // all branches of a group share the one value.
  std::atomic<int64_t>* LastEnd = nullptr;

 protected:
  bool Execute() override {
    const int64_t now = Clock::now().time_since_epoch().count();
    // Keeps the latest time without a lock. When another branch gets in first, the failed exchange
    // loads its value into seen and the test is made again: with now = 120 and seen = 100, a
    // branch that has meanwhile stored 130 ends the loop and 130 stays.
    for (int64_t seen = LastEnd->load(); now > seen && !LastEnd->compare_exchange_weak(seen, now);) {
    }
    return true;
  }
};

QUILLON_IMPLEMENT_CLASS(TBenchBranch) {}

void BM_AsyncGroup(benchmark::State& state) {
  TList list;
  const int branches = int(state.range(0));
  auto group = std::make_shared<TKWParallelGroupAction>();
  group->SetParent(list.root);
  std::atomic<int64_t> lastEnd{0};
  for (int i = 0; i < branches; ++i) {
    auto branch = std::make_shared<TBenchBranch>();
    branch->LastEnd = &lastEnd;
    branch->SetParent(group);
  }
  double worstEndToReturnUs = 0;
  for (auto _ : state) {
    // Reset so that an end time from the iteration before can't pass for one of this run.
    lastEnd = 0;
    if (!list.Step(*group)) state.SkipWithError("the group failed");
    // Read straight after the group returns, before other work can add to the gap. With nanosecond
    // ticks, a last end at 5,000,000 and a return at 5,250,000 give 250 microseconds.
    const auto returned = Clock::now().time_since_epoch().count();
    worstEndToReturnUs = std::max(worstEndToReturnUs, double(returned - lastEnd.load()) / 1000.0);
  }
  // Inverted, the rate becomes time per branch: 100 iterations of 8 branches in 0.08 s give 0.08 /
  // 800 = 0.0001 s, which the library prints as 100us.
  state.counters["us_per_branch"] =
      benchmark::Counter(double(branches), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["worst_last_end_to_return_us"] = worstEndToReturnUs;
}
// The branches work on other threads while the caller waits, so the caller's CPU time would miss
// most of the cost.
BENCHMARK(BM_AsyncGroup)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quillon
