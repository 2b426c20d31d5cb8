/*
 * Runs VBScript event scripts through the real engine and checks parameters, errors, syntax
 * checks, interruption and repeated loans. OnTest stores a script with a Count parameter starting
 * at 1, Run binds the action and the WScript host object, executes and unbinds, and the tests then
 * read Count and the recorded messages. RunOnTest borrows an engine for one run; the interrupt
 * test borrows directly from the provider because two threads must reach the same engine. The loan
 * test at the end reuses the fixture for JavaScript as well.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "core/actions/test_actions.h"
#include "core/base/exception.h"
#include "core/ioc/core_ioc.h"
#include "core/scriptengines/engine/active_script_engine.h"
#include "core/scriptengines/engine/script_engine_helper.h"
#include "core/scriptengines/engine/script_engine_provider.h"
#include "core/scriptengines/engine/variables_collection.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "core/scripting/lent_script_engine.h"
#include "platform/dispatch/dispatch_object.h"

namespace quillon {
namespace {

using testing::TRecordingAction;

// Stands in for the action's script methods: Echo logs through the action, Fail raises.
class TVbsHostObject final : public TDispatchObject {
 public:
  explicit TVbsHostObject(TRecordingAction& action) : action_(action) {}
  // Both ids handed out by GetIDOfName are positive and so count as methods; zero and negative ids
  // are left to the base class.
  TDispatchMemberKind GetMemberKind(DISPID id) override {
    return id > 0 ? TDispatchMemberKind::Method : TDispatchObject::GetMemberKind(id);
  }

 protected:
  DISPID GetIDOfName(std::string_view name) override {
    if (name == "Echo") return 1;
    if (name == "Fail") return 2;
    return DISPID_UNKNOWN;
  }
  bool InvokeMethodOrGet(DISPID id, TVariant&, const std::vector<TVariant>& args) override {
    // Thrown before the arguments are looked at, so a script can call Fail without any.
    if (id == 2) throw Exception("The host refused.");
    if (id != 1 || args.empty()) return false;
    action_.SendMessage(args[0].ToString(), TStatusTag::Information);
    return true;
  }

 private:
  TRecordingAction& action_;
};

class ActiveVBScriptEngineTest : public ::testing::Test {
 protected:
  // Clears whatever is still bound before registering, since a second binding of the provider
  // types raises.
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

  // Call it once per test, as it adds a script each time. Count is a ptVar parameter, so a
  // script's assignment to it can be read back after the run, while Action is passed as a
  // constant.
  std::shared_ptr<IKWActionScript> OnTest(const std::string& body) {
    auto script = action_->AddScript("OnTest");
    script->SetScriptLanguage("VBScript");
    script->SetScript(body);
    script->GetParams()->Add("Action", ptConst);
    script->GetParams()->Add("Count", ptVar)->SetValue(TVariant(1));
    return script;
  }

  // Takes the engine by reference and leaves the loan to the caller, which lets the interrupt test
  // call it on a worker thread.
  bool Run(IKWActionScriptEngine& engine) {
    engine.SetAction(action_);
    engine.AddItem("WScript", std::make_shared<TVbsHostObject>(*action_), false);
    TVariant result;
    std::string errorText;
    const bool ok = engine.ExecuteScript("OnTest", result, {}, errorText);
    engine.SetAction(nullptr);
    return ok;
  }

  // The debugger is switched off for this loan only, as the provider resets that flag when the
  // engine is given back.
  bool RunOnTest() {
    TLentScriptEngine engine("VBScript");
    engine->SetDisableDebugger(true);
    return Run(*engine);
  }

  // Reads the stored parameter rather than a script variable, so it shows what the engine wrote
  // back after the run.
  int32_t Count() { return action_->GetScriptByName("OnTest")->GetParams()->GetParamByName("Count")->GetValue().ToInteger(); }

  std::vector<std::string> Messages(TStatusTag tag) const {
    std::vector<std::string> texts;
    for (const auto& [text, messageTag] : action_->Messages) {
      if (messageTag == tag) texts.push_back(text);
    }
    return texts;
  }

  std::shared_ptr<TRecordingAction> action_;
};

// Count goes from 1 to 2 inside the script, and both the echoed text and the stored parameter must
// show it.
TEST_F(ActiveVBScriptEngineTest, EventScriptChangesItsByRefParameter) {
  OnTest("Count = Count + 1\nWScript.Echo \"n=\" & Count");
  ASSERT_TRUE(RunOnTest());
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(Messages(TStatusTag::Information), std::vector<std::string>{"n=2"});
}

// Stop is VBScript's break into a debugger. With the debugger disabled the line is passed over and
// the next one still raises Count to 2.
TEST_F(ActiveVBScriptEngineTest, StopDoesNotStopTheRun) {
  OnTest("Stop\nCount = Count + 1");
  ASSERT_TRUE(RunOnTest());
  EXPECT_EQ(Count(), 2);
}

TEST_F(ActiveVBScriptEngineTest, ARunTimeErrorIsReportedByItsGeneratedLine) {
  OnTest("Count = 1\nx = 1 / 0");
  EXPECT_FALSE(RunOnTest());
  const auto errors = Messages(TStatusTag::Error);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0], "Error Executing script : OnTest");
  EXPECT_NE(errors[1].find("Division by zero"), std::string::npos) << errors[1];
  EXPECT_EQ(errors[2].rfind("Line: 3", 0), 0u) << errors[2];
}

TEST_F(ActiveVBScriptEngineTest, OnErrorResumeNextSeesTheHostsMessage) {
  OnTest("On Error Resume Next\nWScript.Fail\nWScript.Echo Err.Description\nCount = 5");
  ASSERT_TRUE(RunOnTest());
  EXPECT_EQ(Messages(TStatusTag::Information), std::vector<std::string>{"The host refused."});
  EXPECT_EQ(Count(), 5);
}

TEST_F(ActiveVBScriptEngineTest, SyntaxCheckAndEvaluate) {
  TLentScriptEngine engine("VBScript");
  int32_t line = 0;
  int32_t column = 0;
  std::string message;
  EXPECT_FALSE(engine->CheckScriptSyntax("Sub X\r\nIf True Then\r\nEnd Sub", line, column, message, false));
  // The unclosed If is noticed at End Sub, the third line of the text. No header is added here, so
  // the number fits the caller's own lines.
  EXPECT_EQ(line, 3);
  EXPECT_FALSE(message.empty());
  EXPECT_TRUE(engine->CheckScriptSyntax("Sub X\r\nEnd Sub", line, column, message, false));
  // A successful check resets the line to -1, so the 3 from the failed check does not linger.
  EXPECT_EQ(line, -1);
  EXPECT_TRUE(engine->EvaluateScript("Condition", "1 = 1", "VBScript"));
  try {
    engine->EvaluateScript("Condition", "1 =", "VBScript");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    // An incomplete expression raises instead of counting as false, and the message opens with a
    // fixed heading.
    EXPECT_EQ(e.Message().rfind("Error In Expression:\n", 0), 0u) << e.Message();
  }
}

// The test parameter is the body of an endless script.
class ActiveVBScriptInterruptTest : public ActiveVBScriptEngineTest,
                                    public ::testing::WithParamInterface<const char*> {};

TEST_P(ActiveVBScriptInterruptTest, AnEndlessLoopStopsFromAnotherThreadAndTheNextLoanRuns) {
  OnTest(GetParam());
  auto provider = TCoreScripting::Provider();
  // Borrowed without the scoped helper so that the worker thread and this one share the engine; it
  // has to be given back by hand below.
  auto engine = provider->GetEngine("VBScript", false);
  auto run = std::async(std::launch::async, [&] { return Run(*engine); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The worker may not have entered the script yet, so the interrupt is sent only while the engine
  // says it is running, and is repeated every 5 milliseconds until the run ends. The ten-second
  // deadline keeps a failed interrupt from looping here forever.
  while (run.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready &&
         std::chrono::steady_clock::now() < deadline) {
    if (engine->IsRunning()) engine->InterruptScript();
  }
  // Checked before run.get(), which would otherwise block on a script that never ended.
  ASSERT_EQ(run.wait_for(std::chrono::seconds(0)), std::future_status::ready) << "not interrupted";
  EXPECT_FALSE(run.get());
  const auto errors = Messages(TStatusTag::Error);
  // Only heading and interrupt text are required; a location message may or may not follow.
  ASSERT_GE(errors.size(), 2u);
  EXPECT_EQ(errors[1], "Script execution interrupted.");
  // Returned as cacheable, so the interrupted engine itself can serve the next loan, which must
  // not inherit the interrupt.
  provider->ReleaseEngine(engine, true);

  action_->Messages.clear();
  // The endless body never touched Count, so it is still 1 and the new run gives 2.
  action_->GetScriptByName("OnTest")->SetScript("Count = Count + 1\nWScript.Echo \"n=\" & Count");
  EXPECT_TRUE(RunOnTest());
  EXPECT_EQ(Messages(TStatusTag::Information), std::vector<std::string>{"n=2"});
}

// The second body shows that On Error Resume Next cannot swallow the interrupt.
INSTANTIATE_TEST_SUITE_P(Loops, ActiveVBScriptInterruptTest,
                         ::testing::Values("Do : Loop", "On Error Resume Next\nDo : Loop"));

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// Many loans of pooled engines, each binding, running and unbinding: the leak checker of the
// sanitizer build sees what any of them leaves behind. QUILLON_SCRIPT_LOANS raises the count.
class ScriptEngineLoans : public ActiveVBScriptEngineTest,
                          public ::testing::WithParamInterface<std::pair<const char*, int>> {};

TEST_P(ScriptEngineLoans, RunOneAfterAnotherWithoutLeaks) {
  const auto [language, defaultLoans] = GetParam();
  const char* configured = std::getenv("QUILLON_SCRIPT_LOANS");
  // When set, the environment variable replaces the default of both languages.
  const int loans = configured ? std::atoi(configured) : defaultLoans;
  auto script = OnTest(std::string(language) == "VBScript" ? "Count = Count + 1\nWScript.Echo \"n=\" & Count"
                                                           : "Count = Count + 1; WScript.Echo('n=' + Count);");
  // OnTest marks the script as VBScript, so the language has to be set again for the JavaScript
  // case.
  script->SetScriptLanguage(language);
  int failed = 0;
  for (int i = 0; i < loans; ++i) {
    // Each run leaves Count at 2; starting again from 1 keeps all loans alike.
    script->GetParams()->GetParamByName("Count")->SetValue(TVariant(1));
    TLentScriptEngine engine(language);
    failed += Run(*engine) ? 0 : 1;
  }
  EXPECT_EQ(failed, 0);
  // Each run echoes exactly once, so the message count also catches a run that reported success
  // without executing its body.
  EXPECT_EQ(static_cast<int>(Messages(TStatusTag::Information).size()), loans);
}

INSTANTIATE_TEST_SUITE_P(Languages, ScriptEngineLoans,
                         ::testing::Values(std::make_pair("VBScript", 10000), std::make_pair("JavaScript", 1000)));

}  // namespace
}  // namespace quillon
