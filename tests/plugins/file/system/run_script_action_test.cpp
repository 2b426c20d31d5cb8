// Run Script: its OnExecute script with Action and ActionResult, whose value is the result.
#include "plugins/file/system/run_script_action.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/actions/action_script_interfaces.h"
#include "plugins/file/file_action_fixture.h"

namespace quillon::filetest {
namespace {

// Puts a callback in place of the script engine and checks how the script's parameters decide the
// action's result. RunWith sets the callback on a new context and RunOnce runs the action. The
// callback passes the action's own OnExecute parameters to body, so what body writes there is what
// the action reads afterwards.
class RunScriptTest : public FileActionTest {
 protected:
  // Runs the action with a script engine that does what body does to the parameters.
  bool RunWith(TKWAction& action, std::function<bool(IKWActionScriptParams&)> body) {
    context_ = std::make_shared<TFakeActionContext>();
    // The callback refers to body and action, which are promised just for this call, so the
    // context must not serve another run afterwards.
    context_->SetScriptCallback([&](IKWAction&, const std::string& name, TVariant&) {
      EXPECT_EQ(name, "OnExecute");
      return body(*action.GetScriptByName("OnExecute")->GetParams());
    });
    return RunOnce(action);
  }
};

TEST_F(RunScriptTest, ANewActionHasItsScriptWithBothParameters) {
  auto action = Make<TKWScriptAction>();
  auto script = action->GetScriptByName("OnExecute");
  ASSERT_TRUE(script);
  ASSERT_TRUE(script->GetParams()->GetParamByName("Action"));
  ASSERT_TRUE(script->GetParams()->GetParamByName("ActionResult"));
}

TEST_F(RunScriptTest, TheScriptsActionResultIsTheResult) {
  auto action = Make<TKWScriptAction>();
  EXPECT_FALSE(RunWith(*action, [](IKWActionScriptParams& params) {
    params.GetParamByName("ActionResult")->SetValue(TVariant(false));
    return true;
  }));
  EXPECT_TRUE(RunWith(*action, [](IKWActionScriptParams& params) {
    // The run before left false here; reading true shows that the action sets it afresh before the
    // script starts.
    EXPECT_TRUE(params.GetParamByName("ActionResult")->GetValue().ToBoolean());
    EXPECT_FALSE(params.GetParamByName("Action")->GetValue().IsEmpty());
    return true;
  }));
}

TEST_F(RunScriptTest, AScriptThatCouldNotRunFails) {
  auto action = Make<TKWScriptAction>();
  // ActionResult is left alone, so the failure comes from the callback's own answer.
  EXPECT_FALSE(RunWith(*action, [](IKWActionScriptParams&) { return false; }));
}

}  // namespace
}  // namespace quillon::filetest
