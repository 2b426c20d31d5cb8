// The script library as scripts meet it: an event script in JavaScript or VBScript using a
// string list made through its class object, a global function and the action's methods.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/actions/test_actions.h"
#include "core/ioc/core_ioc.h"
#include "core/scriptengines/engine/active_script_engine.h"
#include "core/scriptengines/engine/script_engine_helper.h"
#include "core/scriptengines/engine/script_engine_provider.h"
#include "core/scriptengines/functions/global_script_functions.h"
#include "core/scripting/core_scripting_service.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "core/scripting/lent_script_engine.h"
#include "core/scripting/scripting_services_fixture.h"
#include "core/scripting/wrappers/strings_wrapper.h"

namespace quillon {
namespace {

using testing::TRecordingAction;

// The parameter pair holds the script language and the script body, so one test covers each engine
// with the same expected messages.
class ScriptLibraryEnginesTest
    : public testing::ScriptingServicesFixture<::testing::TestWithParam<std::pair<const char*, const char*>>> {
 protected:
  // The base set-up runs first, then the engines, functions and wrappers are registered, since the
  // scripts use all of them by name.
  void SetUp() override {
    ScriptingServicesFixture::SetUp();
    RegisterScriptEngineProviderTypes();
    RegisterScriptEngineHelperTypes();
    RegScriptEngines();
    RegisterScriptFunctions();
    RegisterWrappers();
    action_ = testing::NewAction<TRecordingAction>();
  }

  // Adds the body as the action's OnTest script and runs it on an engine lent for that language. A
  // script error becomes a test failure carrying the engine's error text.
  bool Run(const std::string& language, const std::string& body) {
    auto script = action_->AddScript("OnTest");
    script->SetScriptLanguage(language);
    script->SetScript(body);
    script->GetParams()->Add("Action", ptConst);
    TLentScriptEngine engine(language);
    engine->SetAction(action_);
    TVariant result;
    std::string errorText;
    const bool ok = engine->ExecuteScript("OnTest", result, "", errorText);
    // The engine is only lent, so the action is unbound before it goes out of scope.
    engine->SetAction(nullptr);
    EXPECT_TRUE(ok) << errorText;
    return ok;
  }

  // Keeps the message texts in the order they were logged and drops their status tags.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& [text, tag] : action_->Messages) texts.push_back(text);
    return texts;
  }

  std::shared_ptr<TRecordingAction> action_;
};

TEST_P(ScriptLibraryEnginesTest, AnEventScriptUsesAStringListAGlobalFunctionAndTheAction) {
  ASSERT_TRUE(Run(GetParam().first, GetParam().second));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"a=2|2|a|b|2", "5"}));
}

// Both scripts end with the lines "a=2" and "b" by different routes. JavaScript replaces the whole
// Text, where the final line break adds no third line; VBScript writes through Values and the
// default index. Its assignment to Names(0) changes nothing, as the name is still "a" afterwards.
// The last argument names each case after its language.
INSTANTIATE_TEST_SUITE_P(
    Languages, ScriptLibraryEnginesTest,
    ::testing::Values(
        std::make_pair("JavaScript",
                       "var list = TStringList.Create();\n"
                       "list.Add('a=1'); list.Add('b');\n"
                       "list.Text = 'a=2\\nb\\n';\n"
                       "WScript.Echo(list(0) + '|' + list.Values('a') + '|' + list.Names(0) + '|' + list.Strings(1) +\n"
                       "             '|' + list.Count);\n"
                       "WScript.SendLogMessage(ExtractMajorVer('5.1'), stInformation);\n"),
        std::make_pair("VBScript",
                       "Set list = TStringList.Create()\n"
                       "list.Add \"a=1\"\n"
                       "list.Add \"x\"\n"
                       "list.Values(\"a\") = \"2\"\n"
                       "list(1) = \"b\"\n"
                       "list.Names(0) = \"z\"\n"
                       "WScript.Echo list(0) & \"|\" & list.Values(\"a\") & \"|\" & list.Names(0) & \"|\" & _\n"
                       "  list.Strings(1) & \"|\" & list.Count\n"
                       "WScript.SendLogMessage ExtractMajorVer(\"5.1\"), stInformation\n")),
    [](const auto& info) { return std::string(info.param.first); });

}  // namespace
}  // namespace quillon
