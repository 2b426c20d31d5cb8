/*
 * Runs PowerShell and Python scripts through the managed engines against fake host libraries, and
 * checks the text and parameters that reach the host, the values that come back and the form
 * failures take. A test gives a fake library its Run, borrows an engine with TLentScriptEngine,
 * runs a script and reads the record from Last(). Run has to be in place before the loan, because
 * making the engine copies it, or else be set on Last() afterwards. ManagedEngineTest supplies the
 * fakes for both languages, while ManagedHostMissingTest starts without them to reach the errors
 * of loading a host.
 */
#include "core/scriptengines/managed/managed_script_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/actions/fake_action_context.h"
#include "core/actions/test_actions.h"
#include "core/base/exception.h"
#include "core/base/string_list.h"
#include "core/ioc/core_ioc.h"
#include "core/scriptengines/engine/fake_user_script_def.h"
#include "core/scriptengines/engine/script_engine_provider.h"
#include "core/scriptengines/engine/variables_collection.h"
#include "core/scriptengines/managed/fake_script_host.h"
#include "core/scriptengines/managed/powershell_script_engine.h"
#include "core/scriptengines/managed/python_script_engine.h"
#include "core/scripting/core_scripting_service.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "core/scripting/lent_script_engine.h"
#include "core/scripting/scripting_services_fixture.h"
#include "core/scripting/variables_script_object.h"
#include "core/stepping/run_step_owner.h"
#include "core/stepping/step_scripts.h"
#include "core/stepping/target_runner_state.h"

namespace quillon {
namespace {

using testing::TFakeHostEngine;
using testing::TRecordingAction;

// The first line is the engine's own, and the second is the reason from below it. A host that
// fails while starting gives the same first line with its own reason.
constexpr const char* kPowerShellMissing =
    "Microsoft PowerShell is not installed or is not accessible.\nNo PowerShell host is available on this platform.";

// Provides both languages with a fake host, and an action that records the messages logged to it.
class ManagedEngineTest : public testing::ScriptingServicesFixture<> {
 protected:
  void SetUp() override {
    ScriptingServicesFixture::SetUp();
    RegisterScriptEngineProviderTypes();
    RegisterManagedScriptEngines();
    // Library and type name must be those the engine asks for. An unknown library or a type the
    // library can't make ends the loan with an exception, as the tests near the end show.
    powerShell_ = libraries_.Add("QLPSHost", "Quillon.PowershellHost.QLPSEngine");
    python_ = libraries_.Add("QLDLRHost", "Quillon.DLRHost.IronPythonHost");
    action_ = testing::NewAction<TRecordingAction>("managed");
  }

  // Adds an event script with a constant and a variable parameter. Count starts at 1, so a test
  // can tell whether the host's value was written back, and the order of adding is the order in
  // which the host sees the names.
  std::shared_ptr<IKWActionScript> OnTest(const std::string& language, const std::string& body) {
    auto script = action_->AddScript("OnTest");
    script->SetScriptLanguage(language);
    script->SetScript(body);
    script->GetParams()->Add("Action", ptConst);
    script->GetParams()->Add("Count", ptVar)->SetValue(TVariant(1));
    return script;
  }
  // Runs OnTest without a global script. A failure comes back as false, with a host error in
  // errorText, so the action is taken off the engine on either outcome before the loan ends.
  bool RunOnTest(const std::string& language, TVariant& result, std::string& errorText) {
    TLentScriptEngine engine(language);
    engine->SetAction(action_);
    const bool ok = engine->ExecuteScript("OnTest", result, {}, errorText);
    engine->SetAction(nullptr);
    return ok;
  }
  std::vector<std::string> Logged() const {
    std::vector<std::string> lines;
    // Messages holds the text first and the tag second, while Line takes the tag first and gives
    // lines such as "Error: bad".
    for (const auto& [text, tag] : action_->Messages) lines.push_back(TFakeActionContext::Line(tag, text));
    return lines;
  }

  testing::TFakeHostLibraries libraries_;
  std::shared_ptr<testing::TFakeHostLibrary> powerShell_;
  std::shared_ptr<testing::TFakeHostLibrary> python_;
  std::shared_ptr<TRecordingAction> action_;
};

TEST_F(ManagedEngineTest, EvaluateSendsTheAssignmentWithResultActionAndTheVariablesObjects) {
  powerShell_->Run = [](IQLScriptParamCollection& params, IQLScriptCallback&, TScriptTerminateEvent&) {
    // Result is already among the parameters when the host runs. SetValue's answer serves as the
    // outcome of the run.
    return params.SetValue("Result", TVariant(true));
  };
  TLentScriptEngine engine("PowerShell");
  EXPECT_TRUE(engine->EvaluateScript("Condition", "2 -eq 2", "PowerShell"));
  auto host = powerShell_->Last();
  // The host only runs statements, so the expression is sent as an assignment and its value read
  // back from Result. Python gets the same form without the dollar sign.
  EXPECT_EQ(host->Text, "$Result = 2 -eq 2");
  // Action is passed although no action was set on this engine.
  EXPECT_EQ(host->Names, (std::vector<std::string>{"Result", "Action", "DIVurorizav", "KWVariables"}));
}

// A value the host leaves in Result, and what Evaluate makes of it in the two languages.
struct EvaluateCase {
  const char* name;
  TVariant value;
  int powerShell;  // 1 true, 0 false, -1 raises
  int python;
};

// The fixture is already a gtest Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class ManagedEvaluateTest : public ManagedEngineTest, public ::testing::WithParamInterface<EvaluateCase> {};

// Evaluates a condition whose host answers c.value, and folds the result into the numbers of
// EvaluateCase. The library keeps the reference to c after the return, so c has to live as long as
// the library may run it; the test's parameter does.
int Outcome(const std::string& language, const EvaluateCase& c, testing::TFakeHostLibrary& library) {
  library.Run = [&c](IQLScriptParamCollection& params, IQLScriptCallback&, TScriptTerminateEvent&) {
    return params.SetValue("Result", c.value);
  };
  TLentScriptEngine engine(language);
  auto action = testing::NewAction<TRecordingAction>();
  // Evaluate finds the script by its name in the action. The body only has to be there, since the
  // fake host doesn't read it.
  action->AddScript("Condition")->SetScript("x");
  engine->SetAction(action);
  try {
    return engine->Evaluate("Condition") ? 1 : 0;
  } catch (const std::exception&) {
    // An exception of whatever kind counts as -1, so the table says that a value raises but not
    // with which text.
    return -1;
  }
}

TEST_P(ManagedEvaluateTest, ResultConvertsByTheLanguagesRule) {
  const EvaluateCase& c = GetParam();
  EXPECT_EQ(Outcome("PowerShell", c, *powerShell_), c.powerShell);
  EXPECT_EQ(Outcome("Python", c, *python_), c.python);
}

// In these cases PowerShell asks whether there is a value at all: empty and null are false, 0 and
// "abc" are true. Python converts to a boolean: empty and 0 are false, while null and "abc" can't
// be converted and raise.
INSTANTIATE_TEST_SUITE_P(Values, ManagedEvaluateTest,
                         ::testing::Values(EvaluateCase{"Empty", TVariant(), 0, 0},
                                           EvaluateCase{"Null", TVariant::Null(), 0, -1},
                                           EvaluateCase{"Zero", TVariant(0), 1, 0},
                                           EvaluateCase{"Text", TVariant("abc"), 1, -1},
                                           EvaluateCase{"True", TVariant(true), 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ManagedEngineTest, AFailedEvaluationRaisesWithTheHostsText) {
  python_->Run = [](IQLScriptParamCollection&, IQLScriptCallback&, TScriptTerminateEvent&) -> bool {
    throw Exception("SyntaxError: invalid syntax");
  };
  TLentScriptEngine engine("Python");
  engine->SetAction(action_);
  action_->AddScript("Condition")->SetScript("1 ==");
  try {
    engine->Evaluate("Condition");
    // FAIL records the failure and returns from the test. It doesn't throw, so the handler below
    // can't swallow it.
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Failed to evaluate script.\nSyntaxError: invalid syntax");
  }
  // The fake stores the text before it calls Run, so the text is known although the run threw.
  EXPECT_EQ(python_->Last()->Text, "Result = 1 ==");
}

TEST_F(ManagedEngineTest, PackageScriptGetsTheCommonScriptsFirstAndWritesBackInOutParameters) {
  auto def = std::make_shared<testing::TFakeUserScriptDef>("Build", "code line", TKWScriptType::stProcedure);
  def->GetParams()->AddParam("Input", TKWEventParamType::ptIn)->SetValue(TVariant(1));
  def->GetParams()->AddParam("Output", TKWEventParamType::ptInOut)->SetValue(TVariant(2));
  powerShell_->Run = [](IQLScriptParamCollection& params, IQLScriptCallback&, TScriptTerminateEvent&) {
    // The host changes all three values, but the In parameter stays 1, the InOut one goes from 2
    // to 20, and Result arrives in the caller's variable.
    params.SetValue("Input", TVariant(10));
    params.SetValue("Output", TVariant(20));
    params.SetValue("Result", TVariant(7));
    return true;
  };
  TLentScriptEngine engine("PowerShell");
  engine->SetAction(action_);
  TVariant result;
  EXPECT_TRUE(engine->ExecuteScript(def, result, true, "action common", "package common"));
  auto host = powerShell_->Last();
  // The order is action common script, package common script, then the script itself, joined by
  // line breaks. The place of an error is worked out from this layout.
  EXPECT_EQ(host->Text, "action common\npackage common\ncode line");
  // A package script gets the variables objects before its own parameters and Result last, and no
  // Action. An event script has its own parameters first.
  EXPECT_EQ(host->Names, (std::vector<std::string>{"DIVurorizav", "KWVariables", "Input", "Output", "Result"}));
  EXPECT_EQ(def->GetParams()->FindParam("Input")->GetValue().ToInteger(), 1);
  EXPECT_EQ(def->GetParams()->FindParam("Output")->GetValue().ToInteger(), 20);
  EXPECT_EQ(result.VarType(), varInteger);  // unconverted
  EXPECT_EQ(result.ToInteger(), 7);
}

// Logged as a JavaScript or VBScript package script logs its failure: the script, the error's
// text and its line in the event's frame.
TEST_F(ManagedEngineTest, PackageScriptFailureRaisesWhenAskedAndElseLogsTheErrorAndItsPlace) {
  auto def = std::make_shared<testing::TFakeUserScriptDef>("Build", "x = 1\nraise", TKWScriptType::stProcedure);
  powerShell_->Run = [](IQLScriptParamCollection&, IQLScriptCallback&, TScriptTerminateEvent&) -> bool {
    throw Exception("Traceback (most recent call last):\n  File \"<script>\", line 4, in <module>\n"
                    "RuntimeError: script raised");
  };
  TLentScriptEngine engine("PowerShell");
  engine->SetAction(action_);
  TVariant result;
  EXPECT_FALSE(engine->ExecuteScript(def, result, false, {}, {}));
  EXPECT_EQ(Logged(), (std::vector<std::string>{"Error: Error Executing script : Build",
                                                "Error: RuntimeError: script raised", "Error: Line: 3"}));
  // When asked to raise, the same failure comes out as an exception.
  EXPECT_THROW(engine->ExecuteScript(def, result, true, {}, {}), Exception);
  // Without an action there is nowhere to log, so the failure is raised even though the call asks
  // for no exception. Its message joins the three lines that were logged above.
  engine->SetAction(nullptr);
  try {
    engine->ExecuteScript(def, result, false, {}, {});
    ADD_FAILURE() << "a package script without an action raises its failure";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Error Executing script : Build\nRuntimeError: script raised\nLine: 3");
  }
}

TEST_F(ManagedEngineTest, AnErrorLineFailsARunThatGoesOnAndEveryCallbackLogsWithItsTag) {
  auto script = OnTest("PowerShell", "body");
  // The run carries on after the error line and returns true, so the error line alone makes it
  // fail.
  powerShell_->Run = [](IQLScriptParamCollection& params, IQLScriptCallback& out, TScriptTerminateEvent&) {
    params.SetValue("Count", TVariant(5));
    out.WriteErrorLine("bad");
    out.WriteLine("after");
    // Verbose text has no tag of its own and is logged as information.
    out.WriteVerboseLine("verbose");
    out.WriteDebugLine("debug");
    out.WriteWarningLine("warning");
    return true;
  };
  TVariant result;
  std::string errorText;
  EXPECT_FALSE(RunOnTest("PowerShell", result, errorText));
  EXPECT_EQ(Logged(), (std::vector<std::string>{"Error: bad", "Information: after", "Information: verbose",
                                                "Debug: debug", "Warning: warning"}));
  // A failed run writes nothing back.
  EXPECT_EQ(script->GetParams()->GetParamByName("Count")->GetValue().ToInteger(), 1);
  // The error text is kept for what the host throws. Lines written through the callback go to the
  // log alone.
  EXPECT_TRUE(errorText.empty());
}

TEST_F(ManagedEngineTest, EventScriptWritesBackVarParametersAndKeepsTheResultWithoutAResultParameter) {
  auto script = OnTest("PowerShell", "body");
  // The host is given constants too and may change them, but its 4 is dropped and the script keeps
  // 3.
  script->GetParams()->Add("Fixed", ptConst)->SetValue(TVariant(3));
  powerShell_->Run = [](IQLScriptParamCollection& params, IQLScriptCallback&, TScriptTerminateEvent&) {
    params.SetValue("Count", TVariant(2));
    params.SetValue("Fixed", TVariant(4));
    return true;
  };
  // A value to recognise: the script declares no parameter named Result, so the engine has nothing
  // to store here and must leave it alone.
  TVariant result(TVariant("unchanged"));
  std::string errorText;
  EXPECT_TRUE(RunOnTest("PowerShell", result, errorText));
  EXPECT_EQ(script->GetParams()->GetParamByName("Count")->GetValue().ToInteger(), 2);
  EXPECT_EQ(script->GetParams()->GetParamByName("Fixed")->GetValue().ToInteger(), 3);
  EXPECT_EQ(result.ToString(), "unchanged");
  EXPECT_EQ(powerShell_->Last()->Names,
            (std::vector<std::string>{"Action", "Count", "Fixed", "DIVurorizav", "KWVariables"}));
}

TEST_F(ManagedEngineTest, AHostErrorBecomesTheErrorTextAndTheGlobalScriptGoesFirst) {
  OnTest("Python", "body");
  python_->Run = [](IQLScriptParamCollection&, IQLScriptCallback&, TScriptTerminateEvent&) -> bool {
    // Nothing in this text names a line, and it reaches the caller unchanged.
    throw Exception("Traceback: boom");
  };
  TLentScriptEngine engine("Python");
  engine->SetAction(action_);
  TVariant result;
  std::string errorText;
  EXPECT_FALSE(engine->ExecuteScript("OnTest", result, "global = 1", errorText));
  EXPECT_EQ(errorText, "Traceback: boom");
  // A global script goes before the body with one line break between them.
  EXPECT_EQ(python_->Last()->Text, "global = 1\nbody");
  engine->SetAction(nullptr);
}

TEST_F(ManagedEngineTest, WriteProgressSendsTheLastTextAndTheFirstNumber) {
  // Progress is read from a context here, so the action has to be started with one before the
  // script runs.
  auto context = std::make_shared<TFakeActionContext>();
  auto action = testing::NewAction("progress");
  action->StartAction(context);
  auto script = action->AddScript("OnTest");
  script->SetScriptLanguage("PowerShell");
  script->SetScript("body");
  powerShell_->Run = [](IQLScriptParamCollection&, IQLScriptCallback& out, TScriptTerminateEvent&) {
    // Three texts and three numbers go in. The last text and the first number, 42, are what the
    // context receives.
    out.WriteProgress("activity", "status", 42, 7, 9, "current operation");
    return true;
  };
  {
    // The inner scope ends the loan before the action ends.
    TLentScriptEngine engine("PowerShell");
    engine->SetAction(action);
    TVariant result;
    std::string errorText;
    EXPECT_TRUE(engine->ExecuteScript("OnTest", result, {}, errorText));
    engine->SetAction(nullptr);
  }
  action->EndAction(true);
  const auto progress = context->Records(TFakeActionContext::Call::Progress);
  // Stops the test here if the count is wrong, since the lines below index the first record.
  ASSERT_EQ(progress.size(), 1u);
  EXPECT_EQ(progress[0].text, "current operation");
  EXPECT_EQ(progress[0].number, 42);
}

TEST_F(ManagedEngineTest, EmptyTextIsTrueWithoutAHostCall) {
  TLentScriptEngine engine("PowerShell");
  TVariant result;
  // The package frame has line breaks, so only an event script's text can be empty.
  OnTest("PowerShell", "");
  engine->SetAction(action_);
  std::string errorText;
  EXPECT_TRUE(engine->ExecuteScript("OnTest", result, {}, errorText));
  // The loan itself makes the host engine, so Last() has one to ask, and its count shows that
  // Execute wasn't called.
  EXPECT_EQ(powerShell_->Last()->Calls, 0);
  engine->SetAction(nullptr);
}

TEST_F(ManagedEngineTest, InterruptWhenIdleDoesNothingAndWhileRunningSignalsTheEvent) {
  OnTest("PowerShell", "body");
  TLentScriptEngine engine("PowerShell");
  engine->SetAction(action_);
  bool signalledInside = false;
  // The run's function needs the engine it runs in. A plain pointer is enough, because the loan
  // outlasts the run.
  IKWActionScriptEngine* self = engine.Get().get();
  // Set on the engine and not on the library, because the loan above has already made the engine
  // with a copy of the library's Run.
  powerShell_->Last()->Run = [&](IQLScriptParamCollection&, IQLScriptCallback&, TScriptTerminateEvent& terminate) {
    EXPECT_TRUE(self->IsRunning());
    EXPECT_FALSE(terminate.IsSignalled());
    // Interrupting only signals the event; stopping is up to the host. This one goes on and
    // returns true, so the script still succeeds.
    self->InterruptScript();
    signalledInside = terminate.IsSignalled();
    return true;
  };
  TVariant result;
  std::string errorText;
  EXPECT_TRUE(engine->ExecuteScript("OnTest", result, {}, errorText));
  EXPECT_TRUE(signalledInside);
  EXPECT_FALSE(engine->IsRunning());
  auto terminate = powerShell_->Last()->Terminate;
  // The signal from the run is still set. Clearing it first makes sure that the check below sees
  // just what the idle interrupt does.
  terminate->Clear();
  engine->InterruptScript();
  EXPECT_FALSE(terminate->IsSignalled());
  engine->SetAction(nullptr);
}

TEST_F(ManagedEngineTest, EachLoanMakesANewEngineAndNoneIsPooled) {
  // IdleCount belongs to the concrete provider, so the interface pointer is cast to it.
  auto provider = std::dynamic_pointer_cast<TKWScriptEngineProvider>(TCoreScripting::Provider());
  ASSERT_TRUE(provider);
  // The loan ends with each pass of the loop. Five engines made and none idle means that an engine
  // is dropped and not kept for the next loan. The name in lower case finds the same engine class.
  for (int i = 0; i < 5; ++i) TLentScriptEngine engine("powershell");
  EXPECT_EQ(powerShell_->Engines.size(), 5u);
  EXPECT_EQ(provider->IdleCount(), 0u);
}

TEST_F(ManagedEngineTest, RegisteredConstantsReachTheHostEngine) {
  // Registered before the loan, because the constants are handed over while the engine is being
  // made: the test finds this one without running a script.
  TDispatchWrapperRegistry::RegisterConstant("ManagedAnswer", TVariant(42));
  TLentScriptEngine engine("Python");
  // The reference stays valid because the fake library keeps its engines.
  const auto& constants = python_->Last()->Constants->Items;
  auto found = std::find_if(constants.begin(), constants.end(),
                            [](const auto& item) { return item.first == "ManagedAnswer"; });
  ASSERT_NE(found, constants.end());
  EXPECT_EQ(found->second.ToInteger(), 42);
}

TEST_F(ManagedEngineTest, ClassTextsAndUnsupportedOperations) {
  auto params = CreateScriptObject()->GetParams();
  params->Add("Action", ptConst);
  params->Add("Count", ptVar);
  auto provider = TCoreScripting::Provider();
  // PowerShell gets a list of the parameters where Python gets the first line of a function.
  EXPECT_EQ(provider->FindEngineClass("PowerShell")->GetScriptHeader("OnTest", params, false),
            "Parameters : $Action, $Count");
  EXPECT_EQ(provider->FindEngineClass("python")->GetScriptHeader("OnTest", params, false),
            "def OnTest(Action, Count): #NOTE : Iron Python causes memory leaks, we recommend not using Python "
            "until further notice");
  TStringList names;
  // An entry may carry a value after its name. Just the name goes into the header, so "a=1" and
  // "b" give (a, b), and the prefix and name join to KWRun.
  names.Add("a=1");
  names.Add("b");
  EXPECT_EQ(provider->FindEngineClass("Python")->GetActionDefScriptProcHeader("Run", "KW", names), "def KWRun(a, b):");
  EXPECT_EQ(provider->FindEngineClass("PowerShell")->GetActionDefScriptProcHeader("Run", "KW", names), "");
  EXPECT_EQ(provider->FindEngineClass("PowerShell")->GetCommentToken(), "#");

  TLentScriptEngine engine("Python");
  try {
    engine->AddItem("x", nullptr, false);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "AddITem not implemented on this script engine");
  }
  try {
    // For Python this direct call raises, while Evaluate with a script of the action works, as
    // tested above. PowerShell supports both.
    engine->EvaluateScript("x", "1", "Python");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "EvaluateScript not implemented on this script engine");
  }
  int32_t line = 0;
  int32_t column = 0;
  std::string message;
  // The check accepts text that doesn't parse, so true says nothing about whether the script will
  // run.
  EXPECT_TRUE(engine->CheckScriptSyntax("this is ( not parsed", line, column, message, false));
}

TEST_F(ManagedEngineTest, CreationFailuresCarryTheirMessages) {
  // The library throws this while making the engine. The loan passes it on as the second line,
  // under a first line that depends on the language.
  python_->CreateFailure = "no interpreter";
  try {
    TLentScriptEngine engine("Python");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Dynamic Language Runtime is not installed or is not accessible.\nno interpreter");
  }
  python_->CreateFailure.clear();
  powerShell_->CreateFailure = "host broke";
  try {
    TLentScriptEngine engine("PowerShell");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Microsoft PowerShell is not installed or is not accessible.\nhost broke");
  }
}

// Registers the engines without fake libraries, so a test sees what loading a host gives by
// itself. The singletons are released before and after, so that neither earlier registrations nor
// these reach another test.
class ManagedHostMissingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TCoreIoC::ReleaseSingletons();
    RegisterCoreScriptingService();
    RegisterVariablesScriptObjectTypes();
    RegisterScriptEngineProviderTypes();
    RegisterManagedScriptEngines();
  }
  void TearDown() override { TCoreIoC::ReleaseSingletons(); }
};

TEST_F(ManagedHostMissingTest, PowerShellHasNoHostOnThisPlatform) {
  try {
    TCoreScripting::Provider()->GetEngine("PowerShell", false);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), kPowerShellMissing);
  }
}

TEST_F(ManagedHostMissingTest, MissingLibrariesAndUnknownTypes) {
  // No library has been added yet, so the opener's own reason becomes the second line of the
  // message.
  testing::TFakeHostLibraries libraries;
  try {
    TLentScriptEngine engine("Python");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Error loading script engine host assembly QLDLRHost\nno fake library QLDLRHost");
  }
  // Now the library is found but returns null for the type the engine asks for, which is reported
  // differently from a missing library.
  libraries.Add("QLDLRHost", "Some.Other.Type");
  try {
    TLentScriptEngine engine("Python");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "QLPSHost and the interface definitions are out of sync!");
  }
}

// The least a step's scripts need from an owner: no next action, no exception, and results that
// are ignored.
class FakeOwner : public TRunStepOwner {
 public:
  std::shared_ptr<IKWAction> GetNextAction() override { return nullptr; }
  void ClearNextAction() override {}
  void SetRunResult(bool) override {}
  bool GetExceptionOccurred() override { return false; }
};

TEST_F(ManagedHostMissingTest, AStepWithAPowerShellEventScriptLogsTheLoadError) {
  auto provider = TCoreScripting::Provider();
  auto state = std::make_shared<TTargetRunnerState>(provider);
  FakeOwner owner;
  TStepScripts scripts(provider, state, owner);
  auto context = std::make_shared<TFakeActionContext>();
  auto action = testing::NewAction("step");
  action->StartAction(context);
  // BeforeAction is looked up and not added, so the action brings this script with it.
  auto script = action->GetScriptByName("BeforeAction");
  script->SetScript("Write-Host 1");
  script->SetScriptLanguage("PowerShell");
  bool skip = false;
  // An engine that can't be loaded makes the step's script fail with false. The exception doesn't
  // escape; its text goes to the log.
  EXPECT_FALSE(scripts.DoBeforeScript(action, skip));
  action->EndAction(true);
  // Stops here when nothing was logged, because front() on an empty list is undefined.
  ASSERT_FALSE(context->Messages().empty());
  EXPECT_EQ(context->Messages().front(), std::string("Error: Error loading Script Engine : ") + kPowerShellMissing);
}

}  // namespace
}  // namespace quillon
