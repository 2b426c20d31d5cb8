// Run Action List in real runs: the engine's call factory, the dependency runner and the
// action-list runner under a stepper.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/actions/flowcontrol/run_action_list_action.h"
#include "core/actions/variables/set_variable_action.h"
#include "core/serialization/serialization_registry.h"
#include "core/stepping/project_run_fixture.h"
#include "core/stepping/run_engine_factory.h"
#include "core/stepping/target_dependency_chain.h"
#include "core/stepping/target_dependency_runner.h"
#include "core/stepping/target_runner.h"
#include "core/variables/propertysets/property_set_list.h"

namespace quillon {
namespace {

using RunTexts = std::vector<std::string>;

// Runs lists directly through a dependency runner and a stepper, without a project runner or its
// worker. The dependency chain is a member, so it outlives a single RunList call unless a test
// replaces it.
class RunActionListRun : public testing::ProjectRunFixture {
 protected:
  void SetUp() override {
    ProjectRunFixture::SetUp();
    RegisterRunEngineFactory();
    // What a run of a loaded project has: property-set lists for the expansion, and the
    // serialization names through which a list that is already running is cloned.
    RegisterPropertySetListType();
    TSerializationRegistry::RegisterClass<TRunActionListAction>("action.target.execute");
    TSerializationRegistry::RegisterClass<TSetVariableAction>("action.variable.set");
  }
  // As loading does: every list's parameters see the project's variables.
  void BindLists() { project_->GetActionLists()->SetProject(project_); }
  // Both lists are created on first use, and the same name may be given twice to make a list call
  // itself. The call refers to its list by ID, not by pointer.
  std::shared_ptr<TRunActionListAction> CallIn(const std::string& from, const std::string& to) {
    auto root = std::dynamic_pointer_cast<TKWAction>(List(from)->GetRootAction());
    auto action = std::make_shared<TRunActionListAction>();
    root->AddChildAction(action);
    action->InternalSetParent(root);
    action->ActionListID = List(to)->GetTargetID();
    return action;
  }
  // The runner stays in a member so that a test can read its errors after the run. ProcessCommands
  // returns when the list has ended, which is why the result can be read straight away.
  bool RunList(const std::string& id) {
    runner_ = std::make_shared<TTargetDependencyRunner>(instance_, parent_, chain_, project_->GetVariables(), nullptr,
                                                        stepper_);
    runner_->SetTarget(List(id));
    stepper_->ProcessCommands(runner_, TSteppingMode::None, nullptr);
    return runner_->GetRunResult();
  }

  std::shared_ptr<testing::TTracedAction> parent_ = std::make_shared<testing::TTracedAction>();
  std::shared_ptr<TTargetDependencyChain> chain_ = std::make_shared<TTargetDependencyChain>();
  CancellationTokenPtr token_ = std::make_shared<CancellationToken>();
  // Built from token_, which therefore has to be declared before it.
  std::shared_ptr<TStepper> stepper_ = std::make_shared<TStepper>(token_);
  std::shared_ptr<TTargetDependencyRunner> runner_;
};

TEST_F(RunActionListRun, TwoCallsRunTheDependenciesOnceUnlessTheChainIsReset) {
  Step("Dep");
  Step("Child");
  Depend("Child", "Dep");
  CallIn("Main", "Child");
  auto second = CallIn("Main", "Child");
  EXPECT_TRUE(RunList("Main"));
  // The first call runs Dep and then Child. The second finds Dep already in the chain and runs
  // Child alone.
  EXPECT_EQ(Executed(), (RunTexts{"Dep", "Child", "Child"}));

  second->ResetDependencyChain = true;
  // A fresh chain is needed because the old one still lists Dep as done from the first RunList.
  chain_ = std::make_shared<TTargetDependencyChain>();
  EXPECT_TRUE(RunList("Main"));
  // The first three entries are from the earlier run. After them, each call brings its own Dep,
  // the second because it resets the chain.
  EXPECT_EQ(Executed(), (RunTexts{"Dep", "Child", "Child", "Dep", "Child", "Dep", "Child"}));
}

TEST_F(RunActionListRun, AnOutVariableTakesTheCalledListsParameterBack) {
  auto variables = project_->GetVariables();
  variables->AddVariable("A", "", btString, "", "a-value", false, false, false, "", "");
  variables->AddVariable("R", "", btString, "", "", false, false, false, "", "");
  List("Child")->GetParameters()->AddNewParameter("P");
  auto set = std::make_shared<TSetVariableAction>();
  auto childRoot = std::dynamic_pointer_cast<TKWAction>(List("Child")->GetRootAction());
  childRoot->AddChildAction(set);
  set->InternalSetParent(childRoot);
  set->VariableName = "P";
  // The value passes through three steps: %A% sets P to a-value, this action turns P into
  // a-value-x, and the end of the call copies P into R, which started empty.
  set->NewValue = "%P%-x";
  auto call = CallIn("Main", "Child");
  call->GetParamValues()->AddParamValue("P", "%A%");
  call->GetParamValues()->GetParameterValueItem(0)->SetOutVariableName("R");
  // Called once both lists exist, so that the parameters of each can resolve project variables
  // such as A.
  BindLists();

  EXPECT_TRUE(RunList("Main")) << runner_->GetErrors();
  EXPECT_EQ(variables->GetVariableValue("R").ToString(), "a-value-x");
}

TEST_F(RunActionListRun, AListThatCallsItselfFailsAtTheCallDepthLimit) {
  CallIn("Main", "Main");
  BindLists();
  EXPECT_FALSE(RunList("Main"));
  const auto texts = ListTexts();
  // The first Error is the tag that ListTexts puts in front, the second belongs to the message.
  // One occurrence means the failure is not reported again at every level as the nested calls
  // unwind.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Error: Error: Call stack limit has been reached!"), 1);
  std::size_t calls = 0;
  for (const auto& record : instance_->Channel->Records<TCoreActionStatusMessage>()) {
    calls += record.MessageText == "Running Action List : Main" ? 1 : 0;
  }
  // One more call is announced than the limit allows: a limit of 3 would give 4 announcements.
  EXPECT_EQ(calls, std::size_t(kMaxCallDepth + 1));
}

}  // namespace
}  // namespace quillon
