/*
 * Checks an action that runs another action list as a nested run, with the stepper and the runner
 * factory replaced by fakes, so that a test reads what the runner was given instead of running the
 * child list for real. The fixture starts an application, builds a project with three lists and
 * shares one stepper between the factory and the run context. One helper puts the action under the
 * main list, the other takes it through start, execute and end. The tests then cover calls that
 * are refused, the set-up and outcome of the nested run, and the parameter values the action
 * carries.
 */
#include "core/actions/flowcontrol/run_action_list_action.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/actions/fake_action_context.h"
#include "core/actions/flowcontrol/fake_call_engine.h"
#include "core/actions/variables/set_variable_action.h"
#include "core/actions/action_interfaces.h"
#include "core/base/exception.h"
#include "core/base/interface.h"
#include "core/contracts/project_interface.h"
#include "core/contracts/target_dependency_chain_interface.h"
#include "core/contracts/target_interface.h"
#include "core/contracts/target_parameter_interface.h"
#include "core/ioc/core_ioc.h"
#include "core/stepping/application_test_fixture.h"
#include "core/variables/target_param_values.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {
namespace {

// Remembers nothing about what has run. The tests only compare its pointer, to see whether the
// nested run got the caller's chain.
class TChain : public ITargetDependencyChain {
 public:
  bool HasRun(const std::string&) override { return false; }
  void MarkAsRun(const std::string&) override {}
  void Reset() override {}
  void Restore() override {}
};

// A run context with the engine's side of a call.
class TCallContext : public TFakeActionContext {
 public:
  std::shared_ptr<IStepper> GetStepper() override { return stepper; }
  std::shared_ptr<IKWProject> GetProject() override { return project; }
  std::shared_ptr<ITargetDependencyChain> GetDependencyChain() override { return chain; }

  // Null until the fixture's SetUp fills it, as is the project; the chain exists from
  // construction, so a match with the runner's chain can't be two nulls.
  std::shared_ptr<IStepper> stepper;
  std::shared_ptr<IKWProject> project;
  std::shared_ptr<ITargetDependencyChain> chain = std::make_shared<TChain>();
};

class RunActionListTest : public testing::ApplicationFixture {
 protected:
  void SetUp() override {
    ApplicationFixture::SetUp();
    stepper_ = std::make_shared<testing::TFakeCallStepper>();
    // Lent before start-up, so the engine keeps it in place of its own.
    TCoreIoCRegister::RegisterType<IKWRunEngineFactory>(true, [this]() -> std::shared_ptr<IInterface> {
      // Reads stepper_ when the factory is asked for, not when it is registered. It is the stepper
      // the context hands out as well, so the tests find each runner in stepper_->runners.
      return std::make_shared<testing::TFakeCallRunnerFactory>(stepper_);
    });
    StartWithFakeArchives();
    app_ = NewInstance();
    app_->NewProject();
    project_ = app_->GetProject();
    auto lists = project_->GetActionLists();
    // The new project already has a list at index 0, which takes the part of the caller.
    main_ = lists->GetListByIndex(0);
    child_ = lists->AddNewActionList("Child");
    empty_ = lists->AddNewActionList("Empty");
    // One step makes this list count as filled. The third list stays without steps, which the
    // empty-list messages depend on.
    auto step = std::make_shared<TSetVariableAction>();
    dynamic_cast<TKWAction*>(child_->GetRootAction().get())->AddChildAction(step);
    context_ = std::make_shared<TCallContext>();
    context_->stepper = stepper_;
    context_->project = project_;
    // A start value other than zero lets the depth of 4 seen later prove that one was added to the
    // caller's depth.
    context_->SetCallDepth(3);
  }

  // With a null target the ActionListID stays as constructed, which gives the case where no list
  // is selected. The link is made by the list's ID, not by its name.
  std::shared_ptr<TRunActionListAction> Call(const std::shared_ptr<ITarget>& target) {
    auto action = std::make_shared<TRunActionListAction>();
    dynamic_cast<TKWAction*>(main_->GetRootAction().get())->AddChildAction(action);
    if (target) action->ActionListID = target->GetTargetID();
    return action;
  }
  // Clears the messages first, so each expectation sees those of one execution. EndAction follows
  // a failure too, which keeps every start paired with an end and lets a test run the same action
  // again.
  bool Run(TKWAction& action) {
    context_->Clear();
    action.StartAction(context_);
    const bool result = action.DoExecute();
    action.EndAction(result);
    return result;
  }

  std::shared_ptr<testing::TFakeCallStepper> stepper_;
  std::shared_ptr<TKWApplication> app_;
  std::shared_ptr<IKWProject> project_;
  std::shared_ptr<ITarget> main_, child_, empty_;
  std::shared_ptr<TCallContext> context_;
};

// One action runs four times with one setting changed each time. Comparing the whole message
// vector also proves that exactly one message is logged per run.
TEST_F(RunActionListTest, ListsThatCannotRun) {
  auto action = Call(nullptr);
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(context_->Messages(), std::vector<std::string>{"Error: No Action List selected"});
  action->ActionListID = "nope";
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(context_->Messages(), std::vector<std::string>{"Error: Action List : nope not found in project!"});
  action->ActionListID = empty_->GetTargetID();
  EXPECT_TRUE(Run(*action));
  EXPECT_EQ(context_->Messages(), std::vector<std::string>{"Information: Action List Has No Actions"});
  // The same finding turns from information with a successful result into an error with a failed
  // one.
  action->FailIfActionListEmpty = true;
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(context_->Messages(), std::vector<std::string>{"Error: Action List Has No Actions"});
  // None of the four runs made a runner, not even the one that succeeded on the empty list.
  EXPECT_TRUE(stepper_->runners.empty());
}

TEST_F(RunActionListTest, CallSetsUpTheNestedRun) {
  auto action = Call(child_);
  action->GetParamValues()->AddParamValue("P", "%A%");
  auto parameters = child_->GetParameters();
  // Read before the run, because the call may set another parent on the called list's parameters
  // while it works.
  auto formerParent = parameters->GetParentNamespace();
  ASSERT_TRUE(Run(*action));
  ASSERT_EQ(stepper_->runners.size(), 1u);
  // The stepper still holds the runner after the call, so what it was given can be read here.
  const auto& runner = *stepper_->runners[0];
  EXPECT_EQ(runner.target, child_);
  // The runner gets the action's own value set, so %A% arrives in it as it was typed.
  EXPECT_EQ(runner.params, action->GetParamValues());
  // The context's depth of 3 plus one for this call.
  EXPECT_EQ(runner.callDepth, 4);
  EXPECT_EQ(runner.chain, context_->chain);
  EXPECT_EQ(runner.project, nullptr);  // let go after the call
  EXPECT_EQ(context_->Messages(), std::vector<std::string>{"Information: Running Action List : Child"});
  // The earlier parent is back after the call; if there was none, the project's variables are the
  // parent.
  EXPECT_EQ(parameters->GetParentNamespace(), formerParent ? formerParent : project_->GetVariables());

  // The first run passed the caller's chain on. With this option the second runner, the last in
  // the list, is handed none.
  action->ResetDependencyChain = true;
  ASSERT_TRUE(Run(*action));
  EXPECT_EQ(stepper_->runners.back()->chain, nullptr);  // a fresh chain
}

TEST_F(RunActionListTest, OutcomeOfTheNestedRun) {
  auto action = Call(child_);
  // The hook is called with the runner during the nested call, so it can plant the outcome that
  // the action then has to take over.
  stepper_->onCall = [](testing::TFakeCallRunner& runner) {
    runner.runResult = false;
    runner.errors = "boom";
    runner.errorAction = "Set Variable";
  };
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(action->GetErrors(), "boom");
  // The description names the nested action that failed, not the calling one.
  EXPECT_EQ(action->GetErrorActionDescription(), "Set Variable");

  // A Stop Run in the called list: the action succeeds, the run carries the stop on.
  stepper_->onCall = [](testing::TFakeCallRunner& runner) { runner.buildStopped = true; };
  EXPECT_TRUE(Run(*action));

  // A stop while the call runs reaches the nested run.
  stepper_->onCall = [&](testing::TFakeCallRunner& runner) {
    EXPECT_TRUE(action->GetCanTerminate());
    action->StopSignalled();
    EXPECT_TRUE(runner.stopped);
    runner.runResult = false;
  };
  EXPECT_FALSE(Run(*action));
  EXPECT_FALSE(action->GetCanTerminate());
}

TEST_F(RunActionListTest, ListByNameDescriptionAndOlderParameters) {
  auto action = Call(nullptr);
  // Started by hand and not executed, so that the lookup by name has a context to log its error
  // to.
  context_->Clear();
  action->StartAction(context_);
  try {
    action->SetActionListByName("nope");
    // Reached only if the call returns normally. It records a failure and lets the rest of the
    // test go on.
    ADD_FAILURE() << "no error raised";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Unable to find Action List: nope");
  }
  EXPECT_EQ(context_->Messages(), std::vector<std::string>{"Error: Unable to find Action List: nope"});
  // The lookup ignores case: "child" finds "Child", and the action then stores the ID of the list.
  action->SetActionListByName("child");
  EXPECT_EQ(action->ActionListID, child_->GetTargetID());
  EXPECT_EQ(action->GetFormattedDescription(), "Run Action List [ Child ]");
  action->EndAction(true);

  // The older form is a text line of name=value. Loaded turns "a=1" into a value named a with the
  // content 1 and no output variable.
  action->Parameters.Add("a=1");
  action->Loaded();
  ASSERT_EQ(action->GetParamValues()->GetCount(), 1);
  auto value = action->GetParamValues()->GetParameterValueItem(0);
  EXPECT_EQ(value->GetVariableName(), "a");
  EXPECT_EQ(value->GetValue(), "1");
  EXPECT_EQ(value->GetOutVariableName(), "");

  value->SetOutVariableName("R");
  // Each line is old=new. "r=S" renames the output variable R despite the case, while "a=b" must
  // leave the name a alone, since that names a parameter of the called list.
  TStringList renames;
  renames.Add("r=S");
  renames.Add("a=b");
  // Through the interface, as the project's rename reaches every action that has it.
  auto rename = Supports<IActionRenameVariableReferences>(std::shared_ptr<IKWAction>(action));
  ASSERT_NE(rename, nullptr);
  rename->RenameVariableReference(renames);
  EXPECT_EQ(value->GetOutVariableName(), "S");
  EXPECT_EQ(value->GetVariableName(), "a");
}

TEST_F(RunActionListTest, SearchAndReplaceReachTheParameterValues) {
  auto action = Call(child_);
  action->GetParamValues()->AddParamValue("a", "%Dir%/x");
  action->GetParamValues()->AddParamValue("b", "%dir%/X");
  std::vector<std::string> found;
  // The predicate looks for a small x, so it takes "%Dir%/x" and passes over "%dir%/X".
  action->DoInternalSearch([](const std::string& text) { return text.find("x") != std::string::npos; },
                           [&](const std::string& path, const std::string& value) { found.push_back(path + "=" + value); });
  EXPECT_EQ(found, (std::vector<std::string>{"Parameter.Value=%Dir%/x"}));

  // With true as the last argument the case of the text is ignored, so "%DIR%/x" is replaced in
  // both values. The path is matched without regard to case as well.
  action->DoInternalReplace("parameter.value", "%DIR%/x", "y", true);
  EXPECT_EQ(action->GetParamValues()->GetParameterValueItem(0)->GetValue(), "y");
  EXPECT_EQ(action->GetParamValues()->GetParameterValueItem(1)->GetValue(), "y");
  // Now case counts and "Y" does not match the value "y". The next call has the right text but a
  // path that is not the value's, so it changes nothing either.
  action->DoInternalReplace("Parameter.Value", "Y", "z", false);
  action->DoInternalReplace("Parameter.Name", "y", "z", false);
  EXPECT_EQ(action->GetParamValues()->GetParameterValueItem(0)->GetValue(), "y");
}

}  // namespace
}  // namespace quillon
