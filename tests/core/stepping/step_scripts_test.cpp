/*
 * Runs an action's condition, before and after scripts through TStepScripts and checks what each
 * outcome leaves behind. A test puts a script text on action_, calls one method of scripts_ and
 * then reads the flags passed by reference, the action's status, the fields of owner_, the runner
 * state and the messages recorded by context_. The returned boolean says whether the script itself
 * went well, apart from what it decided, so a condition that is false still returns true. Texts
 * such as "raise" and "fail" are understood by the test engine.
 */
#include "core/stepping/step_scripts.h"

#include <gtest/gtest.h>

#include "core/actions/action_script_interfaces.h"
#include "core/actions/fake_action_context.h"
#include "core/actions/root_action.h"
#include "core/actions/test_actions.h"
#include "core/base/variant.h"
#include "core/ioc/core_ioc.h"
#include "core/project/project.h"
#include "core/project/project_global_script.h"
#include "core/project/target.h"
#include "core/project/target_collection.h"
#include "core/project/target_dependency.h"
#include "core/scriptengines/engine/script_engine_provider.h"
#include "core/scripting/core_scripting_service.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "core/scripting/scripting_services_fixture.h"
#include "core/stepping/run_step_owner.h"
#include "core/stepping/target_runner_state.h"
#include "core/stepping/test_script_engine.h"
#include "core/variables/filesets/fileset_list.h"
#include "core/variables/namespace.h"
#include "core/variables/variable.h"

namespace quillon {
namespace {

using Call = TFakeActionContext::Call;

// Takes the runner's place behind TStepScripts. The next action and the run result are plain
// fields, so a test can see whether a script ended the list.
class FakeOwner : public TRunStepOwner {
 public:
  std::shared_ptr<IKWAction> GetNextAction() override { return next; }
  void ClearNextAction() override { next.reset(); }
  void SetRunResult(bool value) override { runResult = value; }
  bool GetExceptionOccurred() override { return false; }

  std::shared_ptr<IKWAction> next;
  bool runResult = true;
};

class StepScriptsTest : public testing::ScriptingServicesFixture<> {
 protected:
  void SetUp() override {
    ScriptingServicesFixture::SetUp();
    // This makes the default language of SetScript known to the provider; a language with no
    // engine class ends in a load error, as the test with "X" shows.
    provider_->RegisterEngineClass(ScriptEngineClassOf<testing::TTestScriptEngine>());
    // Starting the action in the recording context is what brings its messages to context_.
    // TearDown ends it again while the services still exist.
    action_->StartAction(context_);
    // The next action is filled in beforehand, so that finding it null later proves it was
    // cleared.
    owner_.next = action_;
  }
  void TearDown() override {
    action_->EndAction(true);
    ScriptingServicesFixture::TearDown();
  }
  void SetScript(const std::string& name, const std::string& text, const std::string& language = "TestScript") {
    auto script = action_->GetScriptByName(name);
    // ASSERT_TRUE leaves this helper but not the calling test, so after a wrong name the test is
    // marked as failed and goes on without its script.
    ASSERT_TRUE(script) << name;
    script->SetScript(text);
    script->SetScriptLanguage(language);
  }

  std::shared_ptr<TKWScriptEngineProvider> provider_ = std::make_shared<TKWScriptEngineProvider>();
  std::shared_ptr<TTargetRunnerState> state_ = std::make_shared<TTargetRunnerState>(provider_);
  FakeOwner owner_;
  // Built from provider_, state_ and owner_, which must stay declared above it because members are
  // initialized in order of declaration.
  TStepScripts scripts_{provider_, state_, owner_};
  std::shared_ptr<TFakeActionContext> context_ = std::make_shared<TFakeActionContext>();
  std::shared_ptr<testing::TTestAction> action_ = testing::NewAction("step");
};

// An action without a condition simply runs, and its log gets neither a group nor a message.
TEST_F(StepScriptsTest, AnEmptyConditionSendsNothing) {
  bool skip = false;
  EXPECT_TRUE(scripts_.CheckCondition(action_, skip));
  EXPECT_FALSE(skip);
  EXPECT_TRUE(context_->Records().empty());
}

// A false condition is a decision and not a failure: the call returns true, skip goes from false
// to true, and both messages are plain information.
TEST_F(StepScriptsTest, AFalseConditionSkipsInsideItsGroup) {
  SetScript("Condition", "false");
  bool skip = false;
  EXPECT_TRUE(scripts_.CheckCondition(action_, skip));
  EXPECT_TRUE(skip);
  auto groups = context_->Records(Call::StartGroup);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].name, "Execute Condition (TestScript)");
  EXPECT_EQ(context_->Messages(), (std::vector<std::string>{"Information: Condition : false",
                                                            "Information: Action Skipped because Condition evaluated to False"}));
  EXPECT_EQ(context_->Count(Call::EndGroup), 1);
  EXPECT_EQ(provider_->LentCount(), 0u) << "the engine went back";
}

TEST_F(StepScriptsTest, ATrueConditionRunsTheAction) {
  SetScript("Condition", "true");
  // Starting from true shows that CheckCondition clears the flag itself and does not merely leave
  // it alone.
  bool skip = true;
  EXPECT_TRUE(scripts_.CheckCondition(action_, skip));
  EXPECT_FALSE(skip);
  EXPECT_EQ(context_->Messages().back(), "Success: Condition evaluated to True");
}

// A condition that raises gives no answer to act on, so the call returns false, the run result
// becomes false and the next action is cleared. The action never ran, which is why its status is
// still bsReady.
TEST_F(StepScriptsTest, ARaisingConditionEndsTheListAndLeavesTheActionReady) {
  SetScript("Condition", "raise");
  bool skip = false;
  EXPECT_FALSE(scripts_.CheckCondition(action_, skip));
  EXPECT_TRUE(skip);
  ASSERT_FALSE(context_->Messages().empty());
  // Searching from position 0 matches the start of the message alone, which fixes the prefix and
  // leaves the rest of the error text open.
  EXPECT_EQ(context_->Messages().back().rfind("Error: Error In Execute Condition (TestScript) ", 0), 0u)
      << context_->Messages().back();
  EXPECT_EQ(action_->GetActionStatus(), bsReady);
  EXPECT_FALSE(owner_.runResult);
  EXPECT_EQ(owner_.next, nullptr);
  EXPECT_EQ(provider_->LentCount(), 0u);
}

// Suppression changes what is logged and not what is decided: skip still becomes true.
TEST_F(StepScriptsTest, SuppressedMessagesHideTheConditionGroup) {
  action_->SetSuppressStatusMessages(true);
  SetScript("Condition", "false");
  bool skip = false;
  EXPECT_TRUE(scripts_.CheckCondition(action_, skip));
  EXPECT_TRUE(skip);
  EXPECT_EQ(context_->Count(Call::StartGroup), 0);
}

// The script's SkipAction parameter comes back through skip, while the return value stays true
// because the script ran well.
TEST_F(StepScriptsTest, BeforeActionCanSkipTheAction) {
  SetScript("BeforeAction", "SkipAction=true");
  bool skip = false;
  EXPECT_TRUE(scripts_.DoBeforeScript(action_, skip));
  EXPECT_TRUE(skip);
}

// A script that fails stops the step before the action executes. The action is marked bsError and
// the script's error text is kept in state_.
TEST_F(StepScriptsTest, AFailingBeforeActionFailsTheStep) {
  SetScript("BeforeAction", "fail");
  bool skip = false;
  EXPECT_FALSE(scripts_.DoBeforeScript(action_, skip));
  EXPECT_EQ(action_->GetActionStatus(), bsError);
  EXPECT_EQ(state_->GetErrorMsgs(), "script failed");
  EXPECT_EQ(context_->Messages().back(), "Error: Error in BeforeScript : TestScript, This Action did not execute.");
}

// The flag executed goes in as the action's own result and comes out as the script's verdict:
// ActionResult=false turns true into false. In the second half a failed action goes in, and
// Continue=true sets carryOn.
TEST_F(StepScriptsTest, AfterActionCanFailAGoodActionOrCarryOnAfterAFailure) {
  SetScript("AfterAction", "ActionResult=false");
  bool executed = true;
  bool carryOn = false;
  EXPECT_TRUE(scripts_.DoAfterScript(action_, executed, carryOn));
  EXPECT_FALSE(executed);
  EXPECT_EQ(action_->GetActionStatus(), bsError);

  SetScript("AfterAction", "ActionResult=false\nContinue=true");
  executed = false;
  EXPECT_TRUE(scripts_.DoAfterScript(action_, executed, carryOn));
  EXPECT_TRUE(carryOn);
}

TEST_F(StepScriptsTest, ARaisingAfterActionFailsASuccessfulAction) {
  SetScript("AfterAction", "raise");
  bool executed = true;
  bool carryOn = false;
  EXPECT_FALSE(scripts_.DoAfterScript(action_, executed, carryOn));
  EXPECT_FALSE(executed);
  // The explanation is framed by two lines of 54 dashes, and the messages are compared whole, so
  // the count has to be exact.
  const std::string line(54, '-');
  EXPECT_EQ(context_->Messages(),
            (std::vector<std::string>{
                "Error: Error Executing Script : script raised", "Information: " + line,
                "Error: Error in AfterScript : TestScript",
                "Information: This Action did execute successfully however an error occurred in the AfterAction script.",
                "Information: " + line}));
}

// The message at the front is the one compared, so the load error must come before whatever else
// the failed script logs.
TEST_F(StepScriptsTest, AnEventScriptWithoutAnEngineLogsTheLoadError) {
  SetScript("BeforeAction", "SkipAction=true", "X");
  bool skip = false;
  EXPECT_FALSE(scripts_.DoBeforeScript(action_, skip));
  EXPECT_EQ(context_->Messages().front(),
            "Error: Error loading Script Engine : No script engine registered for language : X");
}

// The project is reached through the action's root object. The engine notes the global text it was
// given in a static field, which the test reads afterwards.
TEST_F(StepScriptsTest, TheProjectsGlobalScriptOfTheLanguageGoesWithEveryEventScript) {
  RegisterNamespaceTypes();
  RegisterVariableTypes();
  RegisterFileSetListTypes();
  RegisterTargetTypes();
  RegisterTargetDependencyTypes();
  RegisterRootAction();
  TKWProject::RegisterTypes();
  auto project = TKWProject::New();
  project->GetProjectGlobalScript("TestScript")->SetScript("global text");
  action_->SetRootObject(project);
  SetScript("BeforeAction", "SkipAction=false");
  bool skip = true;
  EXPECT_TRUE(scripts_.DoBeforeScript(action_, skip));
  EXPECT_FALSE(skip);
  EXPECT_EQ(testing::TTestScriptEngine::LastGlobalScript, "global text");
  // The project is released at the end of this test while action_ lives on until the fixture is
  // gone, so the two are parted here.
  action_->SetRootObject(nullptr);
}

// Asking for a script the action does not have is a programming mistake, so it raises instead of
// filling in error.
TEST_F(StepScriptsTest, AScriptNameTheActionLacksIsAnAssertion) {
  std::string error;
  TVariant params;
  EXPECT_THROW(scripts_.ExecuteScript(action_, "NoSuchScript", error, params), EAssertionFailed);
}

}  // namespace
}  // namespace quillon
