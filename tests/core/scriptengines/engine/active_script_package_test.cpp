/*
 * Runs package script definitions, as opposed to scripts stored in an action, through real
 * JavaScript and VBScript engines, and also evaluates conditions. A definition made by Script goes
 * to ExecuteScript together with optional action and package common code. Where failures surface
 * depends on the binding: with an action they become error messages in its list and the call
 * returns false, without one they are raised as an Exception. Tests that bind an action therefore
 * unbind it before the engine is used alone or given back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/actions/test_actions.h"
#include "core/base/exception.h"
#include "core/ioc/core_ioc.h"
#include "core/scriptengines/engine/active_script_engine.h"
#include "core/scriptengines/engine/fake_user_script_def.h"
#include "core/scriptengines/engine/script_engine_helper.h"
#include "core/scriptengines/engine/script_engine_provider.h"
#include "core/scriptengines/engine/variables_collection.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "core/scripting/lent_script_engine.h"
#include "core/scripting/meridian/meridian_context.h"
#include "platform/dispatch/dispatch_object.h"
#include "test_paths.h"

namespace quillon {
namespace {

using testing::TFakeUserScriptDef;
using testing::TRecordingAction;

// A host method that takes a floating-point number only.
class TDoubleHost final : public IDispatch {
 public:
  HRESULT GetTypeInfoCount(unsigned& count) override {
    count = 0;
    return S_OK;
  }
  // Only the first name is looked up, by exact spelling; the ids of further names stay
  // DISPID_UNKNOWN.
  HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>& ids) override {
    ids.assign(names.size(), DISPID_UNKNOWN);
    if (names.empty() || names[0] != "DoubleMethod") return DISP_E_UNKNOWNNAME;
    ids[0] = 1;
    return S_OK;
  }
  // Checks the variant's type without converting, so an integer 5 is refused while 5.5 gives 11.
  // The result pointer may be null when the caller wants no value.
  HRESULT Invoke(DISPID, uint16_t, const TDispParams& params, TVariant* result, TExcepInfo*) override {
    if (params.Args.size() != 1 || params.Args[0].VarType() != varDouble) return DISP_E_TYPEMISMATCH;
    if (result) *result = TVariant(params.Args[0].ToDouble() * 2);
    return S_OK;
  }
  TDispatchMemberKind GetMemberKind(DISPID) override { return TDispatchMemberKind::Method; }
};

class ActiveScriptPackageTest : public ::testing::Test {
 protected:
  // Singletons are released before registering because a provider type that is still bound would
  // make the second registration raise. The action is made last, once the script types are
  // registered.
  void SetUp() override {
    TCoreIoC::ReleaseSingletons();
    TDispatchWrapperRegistry::Cleanup();
    RegisterVariablesScriptObjectTypes();
    RegisterScriptEngineProviderTypes();
    RegisterScriptEngineHelperTypes();
    RegScriptEngines();
    action_ = testing::NewAction<TRecordingAction>();
  }
  void TearDown() override {
    TDispatchWrapperRegistry::Cleanup();
    TCoreIoC::ReleaseSingletons();
  }

  // Every definition is called OnExecute, the name the expected error headings contain, and takes
  // one input parameter.
  std::shared_ptr<TFakeUserScriptDef> Script(const std::string& code,
                                             TKWScriptType type = TKWScriptType::stProcedure) {
    auto script = std::make_shared<TFakeUserScriptDef>("OnExecute", code, type);
    script->GetParams()->AddParam("Value", ptIn);
    return script;
  }

  std::vector<std::string> Errors() const {
    std::vector<std::string> texts;
    for (const auto& [text, tag] : action_->Messages) {
      if (tag == TStatusTag::Error) texts.push_back(text);
    }
    return texts;
  }

  std::shared_ptr<TRecordingAction> action_;
};

// One failing script: the text of the three sections, and the location message expected for the
// section that holds the undefined call.
struct SectionCase {
  std::string code;
  std::string actionCommon;
  std::string packageCommon;
  std::string location;
};

class PackageScriptSections : public ActiveScriptPackageTest, public ::testing::WithParamInterface<SectionCase> {};

TEST_P(PackageScriptSections, AnErrorIsPlacedInItsSection) {
  const SectionCase& c = GetParam();
  TLentScriptEngine engine("JavaScript");
  engine->SetAction(action_);
  TVariant result;
  EXPECT_FALSE(engine->ExecuteScript(Script(c.code), result, false, c.actionCommon, c.packageCommon));
  const auto errors = Errors();
  // A failure gives three messages in fixed order: heading, engine description, location. The
  // description is left unchecked.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0], "Error Executing script : OnExecute");
  EXPECT_EQ(errors[2], c.location);
  engine->SetAction(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Sections, PackageScriptSections,
    ::testing::Values(SectionCase{"var a = 1;\nmissingOne();", "", "", "Line: 3"},
                      SectionCase{"var a = 1;", "var b = 2;\nmissingTwo();", "", "In Action CommonScript, Line: 2"},
                      SectionCase{"var a = 1;", "var b = 2;", "var c = 3;\nvar d = 4;\nmissingThree();",
                                  "In Package Common Script, Line: 3"}));

TEST_F(ActiveScriptPackageTest, WithoutAnActionTheCombinedMessageIsRaised) {
  TLentScriptEngine engine("JavaScript");
  TVariant result;
  try {
    engine->ExecuteScript(Script("missingOne();"), result, false, {}, {});
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().rfind("Error Executing script : OnExecute\n", 0), 0u) << e.Message();
    EXPECT_NE(e.Message().find("\nLine: 2"), std::string::npos) << e.Message();
  }
}

TEST_F(ActiveScriptPackageTest, AVBScriptDefinitionOfNoKnownKindFailsAsAScript) {
  TLentScriptEngine engine("VBScript");
  engine->SetAction(action_);
  TVariant result;
  // The kind is rejected before any text runs, so there are only two messages and no location.
  EXPECT_FALSE(engine->ExecuteScript(Script("x = 1", TKWScriptType::stStandalone), result, false, {}, {}));
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Error Executing script : OnExecute", "Wrong scripttype"}));
  // The same engine is now used unbound, which turns the two messages into one raised text.
  engine->SetAction(nullptr);
  TVariant alone;
  try {
    engine->ExecuteScript(Script("x = 1", TKWScriptType::stStandalone), alone, false, {}, {});
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().rfind("Error Executing script : OnExecute\nWrong scripttype", 0), 0u) << e.Message();
  }
}

TEST_F(ActiveScriptPackageTest, InOutParametersComeBack) {
  for (const char* language : {"JavaScript", "VBScript"}) {
    auto script = std::make_shared<TFakeUserScriptDef>(
        "OnExecute", std::string(language) == "VBScript" ? "Total = Total * 2" : "Total = Total * 2;",
        TKWScriptType::stProcedure);
    // The fake collection returns the stored parameter, so the value set here is the one the
    // engine reads and later writes back: 21 doubled is 42.
    script->GetParams()->AddParam("Total", ptInOut)->SetValue(TVariant(21));
    TLentScriptEngine engine(language);
    engine->SetAction(action_);
    TVariant result;
    EXPECT_TRUE(engine->ExecuteScript(script, result, false, {}, {})) << language;
    EXPECT_EQ(script->GetParams()->FindParam("Total")->GetValue().ToInteger(), 42) << language;
    // Unbinds before the loan ends with this pass of the loop; the next language borrows its own
    // engine.
    engine->SetAction(nullptr);
  }
}

// JavaScript has a single number type, but the engine hands whole values to a host as integers. So
// 5.5 arrives as a double and passes, whereas 5 arrives as an integer, the host answers with a
// type mismatch, and the script sees a TypeError.
TEST_F(ActiveScriptPackageTest, IntegralNumbersReachTheHostAsIntegers) {
  TLentScriptEngine engine("JavaScript");
  engine->AddItem("obj", std::make_shared<TDoubleHost>(), false);
  EXPECT_TRUE(engine->EvaluateScript("Condition", "obj.DoubleMethod(5.5) == 11", "JavaScript"));
  try {
    engine->EvaluateScript("Condition", "obj.DoubleMethod(5) == 10", "JavaScript");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("TypeError"), std::string::npos) << e.Message();
  }
}

TEST_F(ActiveScriptPackageTest, ConditionsReadTheCIServerContext) {
  auto context = std::make_shared<TKWMeridianContext>();
  ASSERT_TRUE(context->LoadFromFile(quillon::testing::FixturesDir() + "/meridian/context.xml"));
  // Global objects are reachable by name from engines of both languages without AddItem. TearDown
  // clears the registry, so the name does not carry over to other tests.
  TDispatchWrapperRegistry::RegisterGlobalObject("Meridian", context);
  TLentScriptEngine js("JavaScript");
  EXPECT_TRUE(js->EvaluateScript("Condition", "Meridian.build.changesets.count == 2", "JavaScript"));
  EXPECT_TRUE(js->EvaluateScript("Condition", "Meridian.build.changesets[1].repochangesetid == 'b2'", "JavaScript"));
  TLentScriptEngine vbs("VBScript");
  // In a VBScript expression a single equals sign compares, so this is the same condition as the
  // first JavaScript one.
  EXPECT_TRUE(vbs->EvaluateScript("Condition", "Meridian.build.changesets.count = 2", "VBScript"));
}

}  // namespace
}  // namespace quillon
