// A fixture for tests of the action-list runner: a list built from traced actions, a stepper
// with its own cancellation token, an application instance whose channel keeps every run
// message, and a run of the list on the calling thread or on a thread of its own.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "core/actions/root_action.h"
#include "core/messaging/message_records.h"
#include "core/project/target.h"
#include "core/scriptengines/engine/script_engine_provider.h"
#include "core/scripting/scripting_services_fixture.h"
#include "core/stepping/fake_application_instance.h"
#include "core/stepping/runner_test_actions.h"
#include "core/stepping/stepper.h"
#include "core/stepping/target_runner.h"
#include "core/stepping/test_script_engine.h"
#include "core/variables/namespace.h"

namespace quillon::testing {

// SetUp builds runner_ from the members below, so a test that puts another object in target_,
// stepper_ or provider_ afterwards needs a new runner from NewRunner. Results are read back from
// trace_, from the channel of instance_ and from variables_.
class RunnerFixture : public ScriptingServicesFixture<> {
 protected:
  void SetUp() override {
    ScriptingServicesFixture::SetUp();
    provider_->RegisterEngineClass(ScriptEngineClassOf<TTestScriptEngine>());
    // Item, the loop variable that TPassLoop names, starts empty; the other four start at "0". The
    // std::string makes the comparison one of text rather than of pointers.
    for (const char* name : {"Item", "ERRORCOUNT", "TQRUNERRORS", "IGNOREDERRORS", "TQIGNOREDRUNERRORS"}) {
      variables_->AddVariable(name, "", btString, "", name == std::string("Item") ? "" : "0", false, false, false,
                              "", "");
    }
    Root().SetVariableNameSpace(variables_);
    target_->SetListName("Build");
    runner_ = NewRunner();
  }
  void TearDown() override {
    // The run still uses the fixture's members, and destroying a joinable std::thread ends the
    // process, so the join comes first. A run that never ends hangs here.
    if (thread_.joinable()) thread_.join();
    ScriptingServicesFixture::TearDown();
  }

  // The cast is dereferenced unchecked, so target_ must have a TRootAction as its root.
  TRootAction& Root() { return *std::dynamic_pointer_cast<TRootAction>(target_->GetRootAction()); }
  std::shared_ptr<TKWAction> RootRef() { return std::dynamic_pointer_cast<TKWAction>(target_->GetRootAction()); }

  std::shared_ptr<TTargetRunner> NewRunner(const std::shared_ptr<ITarget>& target = nullptr) {
    auto runner = std::make_shared<TTargetRunner>(instance_, nullptr, chain_, nullptr, stepper_, provider_);
    runner->SetTarget(target ? target : target_);
    return runner;
  }

  // Adds an action under parent (the root when none) and answers it.
  template <class A = TTracedAction, class... Args>
  std::shared_ptr<A> Add(const std::string& name, const std::shared_ptr<TKWAction>& parent = nullptr,
                         Args&&... args) {
    // Extra arguments go to the constructor: Add<TJumpStandIn>("stop", nullptr, atStopAction,
    // false) makes a stop whose execution answers false.
    auto action = std::make_shared<A>(std::forward<Args>(args)...);
    // Traced actions are recorded under FText, while other classes, such as TPassLoop, must offer
    // a Name and a Trace of their own.
    if constexpr (std::is_base_of_v<TTracedAction, A>) {
      action->FText = name;
      action->Trace = trace_;
    } else {
      action->Name = name;
      action->Trace = trace_;
    }
    (parent ? *parent : static_cast<TKWAction&>(Root())).AddChildAction(action);
    // Lookups such as TExitLoopStandIn::GetLoopAction climb through GetParent, so the child needs
    // its parent set.
    action->InternalSetParent(parent ? parent : RootRef());
    return action;
  }
  std::shared_ptr<TTracedAction> Failing(const std::string& name, const std::shared_ptr<TKWAction>& parent = nullptr) {
    auto action = Add(name, parent);
    // The trace entry is made before OnExecute is asked, so Failing("copy") still appears in
    // Executed and sends "copy failed" as an error.
    action->OnExecute = FailWithMessage;
    return action;
  }

  // Runs the list as the run task does and answers the list's run result.
  bool Run(TSteppingMode mode = TSteppingMode::None) {
    stepper_->ProcessCommands(runner_, mode, nullptr);
    return runner_->GetStepState()->GetRunResult();
  }
  void RunOnThread(TSteppingMode mode = TSteppingMode::None) {
    // Assigning to a thread that is still joinable ends the process, so thread_ must be joined
    // before a second run is started. An exception that leaves ProcessCommands here ends it too.
    thread_ = std::thread([this, mode] { stepper_->ProcessCommands(runner_, mode, nullptr); });
  }
  bool WaitUntil(const std::function<bool()>& done) {
    // The condition is asked on the test's thread while the run goes on, so it must read shared
    // state safely. After 20 seconds the answer is false, which the caller has to check.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  std::vector<std::string> Executed() const { return trace_->Names(); }
  std::vector<uint32_t> MessageIds() const { return instance_->Channel->Ids(); }
  // The status messages the actions logged, as "tag: text".
  std::vector<std::string> StatusTexts() const {
    return instance_->Channel->StatusTexts<TCoreActionStatusMessage>();
  }
  // The whole line must match, tag included; the bare message text is not found.
  bool Logged(const std::string& line) const {
    for (const auto& text : StatusTexts()) {
      if (text == line) return true;
    }
    return false;
  }
  std::string Variable(const std::string& name) { return variables_->GetVariable(name)->GetAsString(); }

  std::shared_ptr<FakeApplicationInstance> instance_ = std::make_shared<FakeApplicationInstance>();
  std::shared_ptr<TKWScriptEngineProvider> provider_ = std::make_shared<TKWScriptEngineProvider>();
  std::shared_ptr<TDependencyChainStandIn> chain_ = std::make_shared<TDependencyChainStandIn>();
  CancellationTokenPtr token_ = std::make_shared<CancellationToken>();
  // Members are initialized in order of declaration, so token_ must stay above this line.
  std::shared_ptr<TStepper> stepper_ = std::make_shared<TStepper>(token_);
  std::shared_ptr<TTarget> target_ = std::make_shared<TTarget>();
  std::shared_ptr<IVariableNameSpace> variables_ = std::make_shared<TVariableNamespace>();
  std::shared_ptr<TRunTrace> trace_ = std::make_shared<TRunTrace>();
  std::shared_ptr<TTargetRunner> runner_;
  std::thread thread_;
};

}  // namespace quillon::testing
