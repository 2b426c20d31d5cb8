/*
 * Checks that two script settings of the options service change how an engine runs an action's
 * script: whether variables are visible by bare name, and whether VBScript demands declared
 * variables. Each test sets an option, then Run stores the body as the action's OnTest script,
 * borrows an engine, binds it and executes. Results come back through the recording action, whose
 * message list holds both what the script echoes and the errors the engine reports. The options
 * and registrations are process-wide, so the fixture clears them before and after every test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/actions/test_actions.h"
#include "core/expr/engine_fixture.h"
#include "core/ioc/core_ioc.h"
#include "core/options/general_options.h"
#include "core/options/options_fixture.h"
#include "core/project/fake_project.h"
#include "core/scriptengines/engine/active_script_engine.h"
#include "core/scriptengines/engine/script_engine_helper.h"
#include "core/scriptengines/engine/script_engine_provider.h"
#include "core/scriptengines/engine/variables_collection.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "core/scripting/lent_script_engine.h"
#include "core/serialization/serializable_object.h"
#include "platform/dispatch/dispatch_object.h"

namespace quillon {
namespace {

using testing::TRecordingAction;

// As a new process starts: no options list, no options service, no stored settings.
void RestoreOptions() {
  ResetRegisteredOptionsList();
  TCoreIoC::ReleaseSingletons();
  ShutDownOptionsStore();
}

class TOptionsProject : public TSerializableObject, public testing::FakeProject {};

class TEchoHost final : public TDispatchObject {
 public:
  explicit TEchoHost(TRecordingAction& action) : action_(action) {}
  TDispatchMemberKind GetMemberKind(DISPID id) override {
    return id == 1 ? TDispatchMemberKind::Method : TDispatchObject::GetMemberKind(id);
  }

 protected:
  DISPID GetIDOfName(std::string_view name) override { return name == "Echo" ? 1 : DISPID_UNKNOWN; }
  // Returning false tells the base class that the call was not handled, which covers an unknown id
  // as well as Echo without an argument.
  bool InvokeMethodOrGet(DISPID id, TVariant&, const std::vector<TVariant>& args) override {
    if (id != 1 || args.empty()) return false;
    action_.SendMessage(args[0].ToString(), TStatusTag::Information);
    return true;
  }

 private:
  TRecordingAction& action_;
};

// Script options from the options service, and an action whose variables are the fixture's
// namespace chain (local <- project <- application).
class ActiveScriptOptionsTest : public testing_support::ExpressionFixture {
 protected:
  // Clearing comes first because the registrations below bind into a process-wide container, and
  // binding the provider types twice raises an error. The members project_ and action_ already
  // exist here, since their initialisers run before this body.
  ActiveScriptOptionsTest() {
    RestoreOptions();
    RegisterOptionsService();
    RegisterGeneralOptions();
    TDispatchWrapperRegistry::Cleanup();
    RegisterVariablesScriptObjectTypes();
    RegisterScriptEngineProviderTypes();
    RegisterScriptEngineHelperTypes();
    RegScriptEngines();
    project_->SetVariables(local);
    action_->SetRootObject(project_);
  }
  ~ActiveScriptOptionsTest() override {
    TDispatchWrapperRegistry::Cleanup();
    RestoreOptions();
  }

  // May be called repeatedly in one test: the OnTest script and its Action parameter are created
  // on the first call, and later calls only replace language and text.
  bool Run(const std::string& language, const std::string& body, bool disableVariables = false) {
    auto script = action_->GetScriptByName("OnTest");
    if (!script) {
      script = action_->AddScript("OnTest");
      script->GetParams()->Add("Action", ptConst);
    }
    script->SetScriptLanguage(language);
    script->SetScript(body);
    TLentScriptEngine engine(language);
    engine->SetDisableVariables(disableVariables);
    engine->SetAction(action_);
    engine->AddItem("WScript", std::make_shared<TEchoHost>(*action_), false);
    TVariant result;
    std::string errorText;
    const bool ok = engine->ExecuteScript("OnTest", result, {}, errorText);
    // Unbinds the action while the engine is still on loan; the loan itself ends when the lent
    // engine goes out of scope.
    engine->SetAction(nullptr);
    return ok;
  }

  std::vector<std::string> Messages(TStatusTag tag) const {
    std::vector<std::string> texts;
    for (const auto& [text, messageTag] : action_->Messages) {
      if (messageTag == tag) texts.push_back(text);
    }
    return texts;
  }

  std::shared_ptr<TOptionsProject> project_ = std::make_shared<TOptionsProject>();
  std::shared_ptr<TRecordingAction> action_ = testing::NewAction<TRecordingAction>();
};

TEST_F(ActiveScriptOptionsTest, ProjectVariablesByNameOnlyWithTheOption) {
  ScriptOptions()->SetAddVariablesToGlobalScope(true);
  ASSERT_TRUE(Run("JavaScript", "Text = Text + '!'; WScript.Echo(Text);"));
  EXPECT_EQ(Messages(TStatusTag::Information), std::vector<std::string>{"alpha!"});
  // The assignment inside the script must reach the fixture's own variable: "alpha" plus "!" is
  // read back here as "alpha!", so the name is no mere copy.
  EXPECT_EQ(local->GetVariableValue("Text").ToString(), "alpha!");

  action_->Messages.clear();
  // The option is still on, but the engine's own flag wins, so the same name is undefined.
  ASSERT_TRUE(Run("JavaScript", "WScript.Echo(typeof Text);", true));
  EXPECT_EQ(Messages(TStatusTag::Information), std::vector<std::string>{"undefined"});

  action_->Messages.clear();
  ScriptOptions()->SetAddVariablesToGlobalScope(false);
  ASSERT_TRUE(Run("JavaScript", "WScript.Echo(typeof Text);"));
  EXPECT_EQ(Messages(TStatusTag::Information), std::vector<std::string>{"undefined"});
}

TEST_F(ActiveScriptOptionsTest, OptionExplicitReachesVBScript) {
  ScriptOptions()->SetOptionExplicit(true);
  EXPECT_FALSE(Run("VBScript", "x = 1"));
  const auto errors = Messages(TStatusTag::Error);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0], "Error Executing script : OnTest");
  EXPECT_NE(errors[1].find("Variable is undefined"), std::string::npos) << errors[1];
  EXPECT_EQ(errors[2].rfind("Line: 3", 0), 0u) << errors[2];
}

}  // namespace
}  // namespace quillon
