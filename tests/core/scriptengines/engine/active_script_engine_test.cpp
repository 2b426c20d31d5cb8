/*
 * Runs event scripts through engines lent by the provider and checks what comes back: changed
 * parameters, messages, error places, syntax checks, interruption and a fresh heap for each loan.
 * OnTest puts a script on the recording action; RunOnTest borrows an engine, binds it to that
 * action, executes the script by name and unbinds it. Scripts speak through TEchoObject, added
 * under the name WScript, and both its texts and the engine's errors land in the action's
 * messages, which the tests read by tag.
 */
#include "core/scriptengines/engine/active_script_engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/actions/test_actions.h"
#include "core/base/exception.h"
#include "core/ioc/core_ioc.h"
#include "core/scriptengines/engine/script_engine_helper.h"
#include "core/scriptengines/engine/script_engine_provider.h"
#include "core/scriptengines/engine/variables_collection.h"
#include "core/scriptengines/functions/script_sleep.h"
#include "core/scriptengines/host/recording_engine.h"
#include "core/scriptengines/javascript/js_engine.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "core/scripting/lent_script_engine.h"
#include "platform/dispatch/dispatch_object.h"

namespace quillon {
namespace {

using testing::TRecordingAction;

// Stands in for the action's script methods: Echo logs its text through the action.
class TEchoObject final : public TDispatchObject {
 public:
  // Keeps only a reference, so the action has to outlive this object and any engine that still
  // holds it.
  explicit TEchoObject(TRecordingAction& action) : action_(action) {}
  TDispatchMemberKind GetMemberKind(DISPID id) override {
    // The two IDs handed out below are positive and both are methods; the other IDs are left to
    // the base class.
    return id > 0 ? TDispatchMemberKind::Method : TDispatchObject::GetMemberKind(id);
  }

 protected:
  DISPID GetIDOfName(std::string_view name) override {
    if (name == "Echo") return 1;
    if (name == "Sleep") return 2;
    return DISPID_UNKNOWN;
  }
  bool InvokeMethodOrGet(DISPID id, TVariant&, const std::vector<TVariant>& args) override {
    // Sleep without an argument falls through to the check below and is refused there, as its ID
    // is not 1.
    if (id == 2 && !args.empty()) {
      // As the script library's Sleep: it ends early when the call is interrupted.
      ScriptSleep(args[0].ToInt64());
      return true;
    }
    if (id != 1 || args.empty()) return false;
    action_.SendMessage(args[0].ToString(), TStatusTag::Information);
    return true;
  }

 private:
  TRecordingAction& action_;
};

class ActiveScriptEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TCoreIoC::ReleaseSingletons();
    TDispatchWrapperRegistry::Cleanup();
    RegisterVariablesScriptObjectTypes();
    RegisterScriptEngineProviderTypes();
    RegisterScriptEngineHelperTypes();
    RegScriptEngines();
    // Each test gets a new action, so no scripts or messages are carried over.
    action_ = testing::NewAction<TRecordingAction>();
  }
  void TearDown() override {
    // Puts the real JavaScript engine back, since a test may have registered a recording engine
    // under that name.
    javascript::RegisterJavaScriptEngine();
    TDispatchWrapperRegistry::Cleanup();
    TCoreIoC::ReleaseSingletons();
  }

  std::shared_ptr<IKWActionScript> OnTest(const std::string& language, const std::string& body) {
    auto script = action_->AddScript("OnTest");
    script->SetScriptLanguage(language);
    script->SetScript(body);
    script->GetParams()->Add("Action", ptConst);
    // Count goes in as 1 and, being a ptVar parameter, can come back changed; that is how tests
    // see the effect of a run. The order of the two parameters is also their order in the
    // generated function.
    script->GetParams()->Add("Count", ptVar)->SetValue(TVariant(1));
    return script;
  }

  // One loan: bind, run OnTest, unbind and give back.
  bool RunOnTest(const std::string& language, const std::string& globalScript = {}) {
    TLentScriptEngine engine(language);
    // The engine is given only the script's name on execution, so the action that owns the script
    // has to be bound first.
    engine->SetAction(action_);
    engine->AddItem("WScript", std::make_shared<TEchoObject>(*action_), false);
    TVariant result;
    std::string errorText;
    // The error text is not passed on: tests look for failures in the action's messages.
    const bool ok = engine->ExecuteScript("OnTest", result, globalScript, errorText);
    // Unbinds while the loan still lasts; the engine goes back when the local object is destroyed,
    // and it should not return with this action attached.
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

  std::shared_ptr<TRecordingAction> action_;
};

TEST_F(ActiveScriptEngineTest, JavaScriptEventScriptChangesItsInOutParameter) {
  auto script = OnTest("JavaScript", "Count = Count + 1; WScript.Echo(\"n=\" + Count);");
  ASSERT_TRUE(RunOnTest("JavaScript"));
  // The run starts with 1, and the script's new value 2 is written back to the parameter.
  EXPECT_EQ(script->GetParams()->GetParamByName("Count")->GetValue().ToInteger(), 2);
  EXPECT_EQ(Messages(TStatusTag::Information), std::vector<std::string>{"n=2"});
}

TEST_F(ActiveScriptEngineTest, EvaluateGivesTheConditionOrRaisesErrorInExpression) {
  TLentScriptEngine engine("JavaScript");
  EXPECT_TRUE(engine->EvaluateScript("Condition", "1 == 1", "JavaScript"));
  EXPECT_FALSE(engine->EvaluateScript("Condition", "1 == 2", "JavaScript"));
  try {
    engine->EvaluateScript("Condition", "1 ==", "JavaScript");
    // Reached only if no exception came; without it the test would pass silently.
    FAIL() << "no exception";
  } catch (const Exception& e) {
    // rfind with start position 0 can match only at the beginning, so this checks the prefix and
    // leaves the engine's own wording open.
    EXPECT_EQ(e.Message().rfind("Error In Expression:\n", 0), 0u) << e.Message();
  }
}

TEST_F(ActiveScriptEngineTest, AFailingGlobalScriptIsPlacedByItsOwnLine) {
  OnTest("JavaScript", "Count = 3;");
  EXPECT_FALSE(RunOnTest("JavaScript", "var fine = 1;\nnoSuchFunction();"));
  const auto errors = Messages(TStatusTag::Error);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0], "Error Executing script : OnTest");
  EXPECT_NE(errors[1].find("noSuchFunction"), std::string::npos) << errors[1];
  // The failing call stands on the second line of the global script. The line is counted within
  // that script, not within a text that also holds the event script.
  EXPECT_EQ(errors[2], "In Project Global Script, Line: 2");
}

TEST_F(ActiveScriptEngineTest, CheckScriptSyntaxReportsTheLine) {
  TLentScriptEngine engine("JavaScript");
  int32_t line = 0;
  int32_t column = 0;
  std::string message;
  EXPECT_FALSE(engine->CheckScriptSyntax("function f( {", line, column, message, false));
  EXPECT_EQ(line, 1);
  EXPECT_FALSE(message.empty());
  // The variables still hold the results of the failed check, so this also shows that success
  // resets them: line to -1, message to empty.
  EXPECT_TRUE(engine->CheckScriptSyntax("var a = 1; var b = 2;\nfunction g() { return a + b; }", line, column,
                                        message, false));
  EXPECT_EQ(line, -1);
  EXPECT_TRUE(message.empty());
}

TEST_F(ActiveScriptEngineTest, AScriptThatExhaustsItsHeapFailsWithAScriptError) {
  // The text doubles each round, to 2^n characters after n rounds, and the loop has no exit, so
  // the run can end only by failing.
  OnTest("JavaScript", "var s = 'x'; while (true) s = s + s;");
  EXPECT_FALSE(RunOnTest("JavaScript"));
  const auto errors = Messages(TStatusTag::Error);
  ASSERT_GE(errors.size(), 2u);
  EXPECT_EQ(errors[0], "Error Executing script : OnTest");
  EXPECT_NE(errors[1].find("Error"), std::string::npos) << errors[1];
  // The next loan has its whole heap again.
  action_->Messages.clear();
  action_->GetScriptByName("OnTest")->SetScript("Count = Count + 1; WScript.Echo(\"n=\" + Count);");
  action_->GetScriptByName("OnTest")->GetParams()->GetParamByName("Count")->SetValue(TVariant(1));
  EXPECT_TRUE(RunOnTest("JavaScript"));
  EXPECT_EQ(Messages(TStatusTag::Information), std::vector<std::string>{"n=2"});
}

// Loans in a row, more than the heaps made ahead: none sees a global or a changed built-in that
// an earlier script left.
TEST_F(ActiveScriptEngineTest, EveryLoanStartsOnAHeapNoScriptTouched) {
  // The script looks before it leaves its marks. On a heap used before, the second run would echo
  // "number 1" instead of "undefined undefined".
  OnTest("JavaScript",
         "WScript.Echo(typeof leftOver + ' ' + ({}).spoilt); leftOver = 1; Object.prototype.spoilt = 1;");
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(RunOnTest("JavaScript"));
  EXPECT_EQ(Messages(TStatusTag::Information), std::vector<std::string>(8, "undefined undefined"));
}

class ActiveScriptInterruptTest : public ActiveScriptEngineTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ActiveScriptInterruptTest, AnEndlessScriptStopsFromAnotherThreadAndTheNextLoanRuns) {
  OnTest("JavaScript", GetParam());
  auto provider = TCoreScripting::Provider();
  // The engine is taken from the provider directly, because it has to stay bound across two
  // threads and be given back only after the run has ended.
  auto engine = provider->GetEngine("JavaScript", false);
  engine->SetAction(action_);
  engine->AddItem("WScript", std::make_shared<TEchoObject>(*action_), false);
  // The async policy forces a thread of its own; a deferred run would start only when asked for
  // its result and the polling below would never see it ready.
  auto run = std::async(std::launch::async, [&] {
    TVariant result;
    std::string errorText;
    return engine->ExecuteScript("OnTest", result, {}, errorText);
  });
  // The watchdog: a run that never ends fails here instead of hanging the suite.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (run.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready &&
         std::chrono::steady_clock::now() < deadline) {
    auto running = provider->FindEngineForAction(action_);
    // The interrupt is repeated every 5 ms until the run ends, since the first passes may come
    // before the engine is running.
    if (running && running->IsRunning()) running->InterruptScript();
  }
  ASSERT_EQ(run.wait_for(std::chrono::seconds(0)), std::future_status::ready) << "not interrupted";
  // Taking the result comes before unbinding and release, so neither touches an engine that is
  // still executing.
  EXPECT_FALSE(run.get());
  const auto errors = Messages(TStatusTag::Error);
  ASSERT_GE(errors.size(), 2u);
  EXPECT_EQ(errors[1], "Script execution interrupted.");
  engine->SetAction(nullptr);
  provider->ReleaseEngine(engine, true);

  action_->Messages.clear();
  // None of the endless scripts touches Count, so it is still 1 and this run gives 2 without a
  // reset.
  action_->GetScriptByName("OnTest")->SetScript("Count = Count + 1; WScript.Echo(\"n=\" + Count);");
  EXPECT_TRUE(RunOnTest("JavaScript"));
  EXPECT_EQ(Messages(TStatusTag::Information), std::vector<std::string>{"n=2"});
}

// Each loop tests another place to be stopped in: plain code, code whose catch block would swallow
// an ordinary error, a regular expression that backtracks exponentially because the final "!"
// rules out a match, and a sleep far longer than the ten-second watchdog.
INSTANTIATE_TEST_SUITE_P(Loops, ActiveScriptInterruptTest,
                         ::testing::Values("while (true) {}", "while (true) { try { while (true) {} } catch (e) {} }",
                                           "while (true) { try { /(a+)+$/.test('aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa!'); } "
                                           "catch (e) {} }",
                                           "WScript.Sleep(600000); while (true) {}"));

TEST_F(ActiveScriptEngineTest, HostTextsFollowTheScriptsLanguageInAnyCase) {
  testing::RecordingEngineScope vb("VBScript");
  testing::RecordingEngineScope js("JavaScript");
  auto script = OnTest("VBScript", "Count = Count + 1");
  ASSERT_TRUE(RunOnTest("VBScript"));
  ASSERT_FALSE(vb.Record().texts.empty());
  // The host wraps the body in a Sub whose parameters follow the order in which they were added.
  EXPECT_NE(vb.Record().texts.front().first.find("Sub OnTest(Action, Count)\nCount = Count + 1\nEnd Sub\n"),
            std::string::npos)
      << vb.Record().texts.front().first;
  // The recorder wrote 7 into the by-reference holder of Count.
  EXPECT_EQ(script->GetParams()->GetParamByName("Count")->GetValue().ToInteger(), 7);

  // The script's language is now in lower case while the engine is asked for as "JavaScript"; the
  // two must still match.
  script->SetScriptLanguage("javascript");
  // The VBScript run left 7 here, so the value is set back to show whether the next run changes
  // it.
  script->GetParams()->GetParamByName("Count")->SetValue(TVariant(1));
  ASSERT_TRUE(RunOnTest("JavaScript"));
  ASSERT_FALSE(js.Record().texts.empty());
  // In JavaScript the function receives the parameter as Count_, and the argument checked below is
  // no by-reference holder. The recorder therefore has nothing to write through, and Count stays 1
  // where the VBScript run turned it into 7.
  EXPECT_NE(js.Record().texts.front().first.find("function OnTest(Action, Count_) {"), std::string::npos);
  ASSERT_FALSE(js.Record().calls.empty());
  EXPECT_FALSE(js.Record().calls.back().front().IsByRef());
  EXPECT_EQ(script->GetParams()->GetParamByName("Count")->GetValue().ToInteger(), 1);
}

}  // namespace
}  // namespace quillon
