// The action-list runner's own cost: a list of no-op actions run to its end with one
// discarding dispatcher on the action channel, and a pass through a Try/Finally/End block.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/actions/action_service.h"
#include "core/actions/base_action.h"
#include "core/actions/flowcontrol/try_except_finally_actions.h"
#include "core/actions/root_action.h"
#include "core/base/reflection/class_builder.h"
#include "core/contracts/target_dependency_chain_interface.h"
#include "core/ioc/core_ioc.h"
#include "core/messaging/message_channel.h"
#include "core/messaging/message_dispatcher_factory.h"
#include "core/messaging/message_target.h"
#include "core/messaging/messaging_control.h"
#include "core/project/target.h"
#include "core/scriptengines/engine/script_engine_provider.h"
#include "core/scripting/core_scripting_service.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "core/stepping/stepper.h"
#include "core/stepping/target_runner.h"

#include "../tests/core/stepping/fake_application_instance.h"

namespace quillon {

class TNoOpAction : public TKWAction {
  QUILLON_ACTION(TNoOpAction, TKWAction)

 protected:
  bool Execute() override { return true; }
};

QUILLON_IMPLEMENT_CLASS(TNoOpAction) {}

namespace {

class TNoChain : public ITargetDependencyChain {
 public:
  bool HasRun(const std::string&) override { return false; }
  void MarkAsRun(const std::string&) override {}
  void Reset() override {}
  void Restore() override {}
};

// Takes every record off the channel and keeps none.
class TDiscardingTarget : public TMessageTarget {};

// An application instance whose action channel is a real one with a single dispatcher; the
// run thread counts as a worker, so the bus may hold it back when the dispatcher lags.
class TBusInstance : public testing::FakeApplicationInstance {
 public:
  TBusInstance()
      : control_(std::make_shared<TMessagingControl>(TMessagingLimits{},
                                                     TMessagingControl::MainThreadTest([] { return false; }))),
        channel_(TMessageChannelFactory::CreateChannel(control_)),
        dispatcher_(TMessageDispatcherFactory::CreateDispatcher(control_)) {
    dispatcher_->SetTarget(&target_);
    dispatcher_->SetChannel(channel_);
  }
  ~TBusInstance() override { dispatcher_->SetChannel(nullptr); }
  std::shared_ptr<IMessageChannel> GetActionMessageChannel() override { return channel_; }

 private:
  std::shared_ptr<TMessagingControl> control_;
  std::shared_ptr<IMessageChannel> channel_;
  TDiscardingTarget target_;
  std::shared_ptr<IMessageDispatcher> dispatcher_;
};

// No channel at all: what the runner costs without the message bus.
class TSilentInstance : public testing::FakeApplicationInstance {
 public:
  std::shared_ptr<IMessageChannel> GetActionMessageChannel() override { return nullptr; }
};

struct RunnerBench {
  explicit RunnerBench(bool withBus = true) {
    if (withBus) {
      instance = std::make_shared<TBusInstance>();
    } else {
      instance = std::make_shared<TSilentInstance>();
    }
    TCoreIoC::ReleaseSingletons();
    TDispatchWrapperRegistry::Cleanup();
    RegisterCoreScriptingService();
    // As the runner does: an action asks the registry for its icon on its first step, and
    // without one each would raise and catch on its way.
    action_service::RegisterTypes();
  }
  ~RunnerBench() {
    TDispatchWrapperRegistry::Cleanup();
    TCoreIoC::ReleaseSingletons();
  }
  template <class A>
  std::shared_ptr<A> Add(const std::shared_ptr<TKWAction>& parent) {
    auto action = std::make_shared<A>();
    parent->AddChildAction(action);
    action->InternalSetParent(parent);
    return action;
  }
  std::shared_ptr<TKWAction> Root() { return std::dynamic_pointer_cast<TKWAction>(target->GetRootAction()); }
  // One run of the whole list, as the run task runs it; false when the list failed.
  bool RunOnce() {
    auto runner = std::make_shared<TTargetRunner>(instance, nullptr, chain, nullptr, stepper, provider);
    runner->SetTarget(target);
    stepper->ProcessCommands(runner, TSteppingMode::None, nullptr);
    return runner->GetStepState()->GetRunResult();
  }

  std::shared_ptr<IKWApplicationInstance> instance;
  std::shared_ptr<TKWScriptEngineProvider> provider = std::make_shared<TKWScriptEngineProvider>();
  std::shared_ptr<TNoChain> chain = std::make_shared<TNoChain>();
  std::shared_ptr<TStepper> stepper = std::make_shared<TStepper>(std::make_shared<CancellationToken>());
  std::shared_ptr<TTarget> target = std::make_shared<TTarget>();
};

// 10,000 no-op actions from the list's start to its end.
void BM_TenThousandNoOpActions(benchmark::State& state) {
  RunnerBench bench(state.range(0) != 0);
  for (int i = 0; i < 10000; ++i) bench.Add<TNoOpAction>(bench.Root());
  for (auto _ : state) {
    if (!bench.RunOnce()) state.SkipWithError("the list failed");
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TenThousandNoOpActions)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// One pass through an empty Try/Finally/End block: the three steps, the frame pushed at the
// Try, switched at the Finally and popped at the End. Timed over 1,000 blocks in a row.
// Arg 0 runs without the message bus; arg 2 runs three plain steps in place of each block,
// so that the block's own share (frame pushed, switched, popped) shows as the difference.
void BM_TryFinallyEndPass(benchmark::State& state) {
  RunnerBench bench(state.range(0) != 0);
  constexpr int kBlocks = 1000;
  for (int i = 0; i < kBlocks; ++i) {
    if (state.range(0) == 2) {
      for (int step = 0; step < 3; ++step) bench.Add<TNoOpAction>(bench.Root());
      continue;
    }
    bench.Add<TKWTryAction>(bench.Root());
    bench.Add<TKWFinallyAction>(bench.Root());
    bench.Add<TKWEndBlockAction>(bench.Root());
  }
  for (auto _ : state) {
    if (!bench.RunOnce()) state.SkipWithError("the list failed");
  }
  state.SetItemsProcessed(state.iterations() * kBlocks);
  state.counters["us_per_pass"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kBlocks),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TryFinallyEndPass)->Arg(1)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quillon
