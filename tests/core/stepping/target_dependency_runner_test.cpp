#include "core/stepping/target_dependency_runner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/contracts/target_parameter_interface.h"
#include "core/messaging/message_records.h"
#include "core/stepping/project_run_fixture.h"
#include "core/stepping/target_dependency_chain.h"
#include "core/stepping/target_dependency_resolver.h"
#include "core/stepping/target_runner.h"

namespace quillon {
namespace {

using Texts = std::vector<std::string>;

// Runs of lists under a calling test action, so the runner's own messages are sent.
class DependencyRunner : public testing::ProjectRunFixture {
 protected:
  std::shared_ptr<TTargetDependencyRunner> NewRunner(const std::shared_ptr<IKWAction>& parent) {
    return std::make_shared<TTargetDependencyRunner>(instance_, parent, chain_, project_->GetVariables(), nullptr,
                                                     stepper_);
  }
  // Runs list `id` on the calling thread, as the run task does; answers the run result.
  bool RunList(const std::string& id, const std::shared_ptr<IKWAction>& parent = nullptr) {
    runner_ = NewRunner(parent ? parent : parent_);
    runner_->SetTarget(List(id));
    stepper_->ProcessCommands(runner_, TSteppingMode::None, nullptr);
    return runner_->GetRunResult();
  }

  // The runner's own messages: status messages of the calling action, as "tag: text".
  Texts CallerTexts() const {
    Texts texts;
    for (const auto& record : instance_->Channel->Records<TCoreActionStatusMessage>()) {
      if (record.ActionID != parent_->GetObjectID()) continue;
      texts.push_back(EnumTypeInfoOf(static_cast<TStatusTag*>(nullptr)).NameOf(int(record.Status)) + ": " +
                      record.MessageText);
    }
    return texts;
  }

  std::shared_ptr<testing::TTracedAction> parent_ = std::make_shared<testing::TTracedAction>();
  std::shared_ptr<TTargetDependencyChain> chain_ = std::make_shared<TTargetDependencyChain>();
  CancellationTokenPtr token_ = std::make_shared<CancellationToken>();
  std::shared_ptr<TStepper> stepper_ = std::make_shared<TStepper>(token_);
  std::shared_ptr<TTargetDependencyRunner> runner_;
};

TEST_F(DependencyRunner, ADiamondRunsTheSharedListOnceAndSaysWhy) {
  for (const char* id : {"A", "B", "C", "D"}) Step(id);
  Depend("A", "B");
  Depend("A", "C");
  Depend("B", "D");
  Depend("C", "D");
  EXPECT_TRUE(RunList("A"));
  EXPECT_EQ(Executed(), (Texts{"D", "B", "C", "A"}));
  EXPECT_EQ(CallerTexts(), (Texts{"Information: Running Dependencies For [A]", "Information: 1. D", "Information: 2. B",
                                  "Information: 3. D", "Information: 4. C",
                                  "Warning: Skipping Action List [D]. It has already run in this call chain."}));
  // They belong to the calling action, not to any list.
  EXPECT_TRUE(ListTexts().empty()) << ::testing::PrintToString(ListTexts());
}

TEST_F(DependencyRunner, ADisabledDependencyIsListedButNotRun) {
  for (const char* id : {"A", "B", "D"}) Step(id);
  Depend("A", "B", false);
  Depend("B", "D");
  EXPECT_TRUE(RunList("A"));
  EXPECT_EQ(Executed(), (Texts{"D", "A"}));
  EXPECT_EQ(CallerTexts(), (Texts{"Information: Running Dependencies For [A]", "Information: 1. D", "Information: 2. B"}));
}

TEST_F(DependencyRunner, AFreshChainRunsAListAgainAndTheOldChainComesBack) {
  for (const char* id : {"A", "B"}) Step(id);
  Depend("A", "B", true, true);
  chain_->MarkAsRun("B");
  EXPECT_TRUE(RunList("A"));
  EXPECT_EQ(Executed(), (Texts{"B", "A"}));
  EXPECT_TRUE(chain_->HasRun("B"));
  chain_->Reset();
  EXPECT_FALSE(chain_->HasRun("B"));  // nothing else was left set aside
}

TEST_F(DependencyRunner, ASelfDependencyIsReportedAndTheListRunsOnce) {
  Step("A");
  Depend("A", "A");
  EXPECT_TRUE(RunList("A"));
  EXPECT_EQ(Executed(), (Texts{"A"}));
  EXPECT_EQ(CallerTexts(), (Texts{"Information: Circular reference found in Action List [A]"}));
}

TEST_F(DependencyRunner, AFailingDependencyKeepsTheListFromRunning) {
  for (const char* id : {"A", "B", "C"}) Step(id);
  Depend("A", "B");
  Depend("A", "C");
  List("B")->GetRootAction();
  auto failing = Add(List("B"), "B fails");
  failing->OnExecute = testing::FailWithMessage;
  EXPECT_FALSE(RunList("A"));
  EXPECT_EQ(Executed(), (Texts{"B", "B fails"}));
}

TEST_F(DependencyRunner, AProjectRunSendsNoneOfTheRunnersOwnMessages) {
  for (const char* id : {"A", "B"}) Step(id);
  Depend("A", "B");
  runner_ = std::make_shared<TTargetDependencyRunner>(instance_, nullptr, nullptr, project_->GetVariables(), nullptr,
                                                      stepper_);
  runner_->SetTarget(List("A"));
  stepper_->ProcessCommands(runner_, TSteppingMode::None, nullptr);
  EXPECT_EQ(Executed(), (Texts{"B", "A"}));
  EXPECT_TRUE(ListTexts().empty());
  EXPECT_TRUE(instance_->Channel->Records<TCoreActionStatusMessage>().empty());
}

TEST_F(DependencyRunner, AMissingDependencyLeavesTheCommandAndNothingRuns) {
  Step("A");
  Depend("A", "X");
  try {
    RunList("A");
    FAIL() << "a missing list ran";
  } catch (const EDependencyNotFound& e) {
    EXPECT_EQ(e.Message(), "Action List [X] not found in Action List Collection provided");
  }
  EXPECT_TRUE(Executed().empty());
}

TEST_F(DependencyRunner, AListAlreadyRunningRunsAsACloneAndLeavesTheProjectsListAlone) {
  testing::RegisterTestActionsForCloning();
  auto list = List("A");
  auto action = Add(list, "A");
  action->SetIgnoreFailure(true);  // its clone is a plain test action, which fails
  runner_ = NewRunner(parent_);
  runner_->SetTarget(list);
  auto running = runner_->GetTargetRunner()->GetRunningList();
  ASSERT_FALSE(running->EnterTarget("A"));
  stepper_->ProcessCommands(runner_, TSteppingMode::None, nullptr);
  EXPECT_TRUE(Executed().empty());  // the clone ran, not the project's action
  EXPECT_EQ(Count(TCoreActionStartMessage::ID), 1u);
  EXPECT_EQ(project_->GetActionLists()->GetListByTargetID("A"), list);
  EXPECT_EQ(action->GetActionStatus(), bsReady);
  // Only the test's own registration is left.
  running->LeaveTarget("A");
  EXPECT_FALSE(running->EnterTarget("A"));
}

// ---- Parameters.

class DependencyParameters : public DependencyRunner {
 protected:
  void SetUp() override {
    DependencyRunner::SetUp();
    Step("A");
    Step("B");
    dependency_ = Depend("A", "B");
  }
  std::shared_ptr<ITargetParameter> Parameter(const std::string& name, TTargetParamType type,
                                              const std::string& defaultValue = "") {
    auto parameter = List("B")->GetParameters()->AddNewParameter(name);
    parameter->SetParamType(type);
    parameter->SetDefaultValue(defaultValue);
    return parameter;
  }
  void Pass(const std::string& name, const std::string& value, const std::string& outVariable = "") {
    auto item = std::make_shared<TTargetParamValue>();
    item->SetVariableName(name);
    item->SetValue(value);
    item->SetOutVariableName(outVariable);
    dependency_->GetParams()->Add(item);
  }
  bool Logged(const std::string& line) const {
    for (const auto& text : CallerTexts()) {
      if (text == line) return true;
    }
    return false;
  }
  std::shared_ptr<ITargetDependency> dependency_;
};

struct ParameterCase {
  const char* name;
  TTargetParamType type;
  const char* passed;
  TVariant expected;
  const char* shown;
};

class ParameterValues : public DependencyParameters, public ::testing::WithParamInterface<ParameterCase> {};

TEST_P(ParameterValues, ReachTheListByTypeAndAreLogged) {
  const auto& param = GetParam();
  auto parameter = Parameter("p", param.type);
  Pass("p", param.passed);
  EXPECT_TRUE(RunList("A"));
  EXPECT_EQ(parameter->GetAsVariant(), param.expected);
  EXPECT_TRUE(Logged(std::string("Information: Parameter: [p] = [") + param.shown + "]")) << ::testing::PrintToString(CallerTexts());
}

INSTANTIATE_TEST_SUITE_P(
    DependencyRunner, ParameterValues,
    ::testing::Values(ParameterCase{"Integer", paInteger, "5", TVariant(int32_t{5}), "5"},
                      ParameterCase{"EmptyInteger", paInteger, "", TVariant(int32_t{0}), "0"},
                      ParameterCase{"EmptyBoolean", paBoolean, " ", TVariant(false), "False"},
                      ParameterCase{"Float", paFloat, "2.5", TVariant(2.5), "2.5"},
                      ParameterCase{"TwoLines", paString, "a@@-^-@@b", TVariant(std::string("a\r\nb")), "a\r\nb"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DependencyParameters, ANameInAnotherCaseKeepsTheDefault) {
  auto parameter = Parameter("p", paString, "default");
  Pass("P", "given");
  EXPECT_TRUE(RunList("A"));
  EXPECT_EQ(parameter->GetAsString(), "default");
}

TEST_F(DependencyParameters, ABadConversionIsLoggedAndRaised) {
  Parameter("p", paInteger);
  Pass("p", "x");
  EXPECT_THROW(RunList("A"), ETargetParameterException);
  bool logged = false;
  for (const auto& text : CallerTexts()) logged |= text.rfind("Error: Error : Setting Parameter [p] - [", 0) == 0;
  EXPECT_TRUE(logged) << ::testing::PrintToString(CallerTexts());
  EXPECT_EQ(Executed(), Texts{});
}

TEST_F(DependencyParameters, OutValuesGoBackToTheCallersVariables) {
  Parameter("p", paString);
  project_->GetVariables()->AddVariable("r", "", btString, "", "", false, false, false, "", "");
  Pass("p", "v", "r");
  EXPECT_TRUE(RunList("A"));
  EXPECT_EQ(project_->GetVariables()->GetVariable("r")->GetAsString(), "v");
  EXPECT_TRUE(Logged("Success: Out variable [r] was set to [v]."));
}

TEST_F(DependencyParameters, AnUnknownOutVariableStopsTheDependenciesButTheListRuns) {
  Parameter("p", paString);
  Pass("p", "v", "x");
  EXPECT_TRUE(RunList("A"));
  EXPECT_EQ(Executed(), (Texts{"B", "A"}));
  EXPECT_TRUE(Logged("Error: Unable to set out variable [x]. [x] does not exist in [" +
                     project_->GetVariables()->GetName() + "] namespace."))
      << ::testing::PrintToString(CallerTexts());
}

}  // namespace
}  // namespace quillon
