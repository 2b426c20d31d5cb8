// Run Action List in real runs: the engine's call factory, the dependency runner and the
// action-list runner under a stepper.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/actions/flowcontrol/run_action_list_action.h"
#include "core/stepping/call_runner_factory.h"
#include "core/stepping/project_run_fixture.h"
#include "core/stepping/target_dependency_chain.h"
#include "core/stepping/target_dependency_runner.h"

namespace quillon {
namespace {

using Texts = std::vector<std::string>;

class RunActionListRun : public testing::ProjectRunFixture {
 protected:
  void SetUp() override {
    ProjectRunFixture::SetUp();
    RegisterCallRunnerFactory();
  }
  std::shared_ptr<TRunActionListAction> CallIn(const std::string& from, const std::string& to) {
    auto root = std::dynamic_pointer_cast<TKWAction>(List(from)->GetRootAction());
    auto action = std::make_shared<TRunActionListAction>();
    root->AddChildAction(action);
    action->InternalSetParent(root);
    action->ActionListID = List(to)->GetTargetID();
    return action;
  }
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
  EXPECT_EQ(Executed(), (Texts{"Dep", "Child", "Child"}));

  second->ResetDependencyChain = true;
  chain_ = std::make_shared<TTargetDependencyChain>();
  EXPECT_TRUE(RunList("Main"));
  EXPECT_EQ(Executed(), (Texts{"Dep", "Child", "Child", "Dep", "Child", "Dep", "Child"}));
}

}  // namespace
}  // namespace quillon
