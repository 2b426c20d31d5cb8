/*
 * Runs actions whose behaviour is written as scripts in a package, from loading the package to the
 * logged result. A test describes a type in a TTypeSpec, loads it, creates an action by the type's
 * ID, executes it and then reads the return value, the log and the variables. Standard, decision,
 * program and iterator types are covered, together with live output, termination, time-outs and
 * the debugger switch. Most program tests start a real shell and share one set of default scripts,
 * while the time-out cases put a double in place of the process. The package must be loaded before
 * the action is created, since the ID is looked up among the loaded types.
 */
#include "core/actions/custom/script_based_action.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "core/actions/custom/user_action_fixture.h"
#include "core/actions/test_exec_action.h"
#include "core/scripting/script_engine.h"
#include "core/stepping/test_script_engine.h"

namespace quillon::testing {
namespace {

using V = std::vector<std::string>;

constexpr const char* kStandardID = "{A1000000-0000-4000-8000-000000000001}";
// Used as a second ID where one package holds two types. The decision cases run under kStandardID.
constexpr const char* kDecisionID = "{A1000000-0000-4000-8000-000000000002}";
constexpr const char* kProgramID = "{A1000000-0000-4000-8000-000000000003}";
constexpr const char* kIteratorID = "{A1000000-0000-4000-8000-000000000004}";

// The brackets make the limits of the data visible: an empty output logs "out[]", and stray blanks
// or line breaks would show up inside them.
const char* kLogOut = "Context.SendLogMessage(\"out[\" + Data + \"]\", 0);";
const char* kLogErr = "Context.SendLogMessage(\"err[\" + Data + \"]\", 0);";

class ScriptBasedActionTest : public UserActionTest {
 protected:
  void SetUp() override {
    UserActionTest::SetUp();
    // Variables must exist before an action can set them. A name not added here, such as "V",
    // serves as the undefined variable in the last iterator test.
    testing_support::AddVar(*variables_, "Out", TVariant(std::string()));
    testing_support::AddVar(*variables_, "Item", TVariant(std::string()));
  }

  // An execute-program type running /bin/sh with the script; more scripts replace the defaults.
  TTypeSpec Program(const std::string& shell, std::vector<std::pair<std::string, std::string>> scripts = {},
                    const std::string& extra = "") {
    TTypeSpec spec{.Name = "Prog", .ID = kProgramID, .Base = "Execute Program Action"};
    spec.Scripts = {{"GetExecutablePath", "return \"/bin/sh\";"},
                    {"GetStartDir", "return \"\";"},
                    {"GetEnvironmentBlock", "return true;"},
                    {"GetCommandLine", "CommandLine.AddArgument(\"\", \"-c\", 0); CommandLine.AddArgument(\"\", \"" +
                                           shell + "\", 2); return true;"},
                    {"BeforeExecute", "return true;"},
                    {"OnStdOut", kLogOut},
                    {"OnStdErr", kLogErr},
                    {"OnInterpretResult", "Context.SendLogMessage(\"iRes=\" + iRes, 0); return iRes == 0;"},
                    {"OnSuccess", "return true;"},
                    {"OnFailure", "Context.SendLogMessage(\"failure\", 0); return false;"}};
    // A script with a known name replaces the default body in its place; an unknown name is added
    // at the end.
    for (auto& [name, body] : scripts) {
      bool replaced = false;
      for (auto& script : spec.Scripts) {
        if (script.first == name) {
          script.second = body;
          replaced = true;
        }
      }
      if (!replaced) spec.Scripts.emplace_back(name, body);
    }
    spec.Extra = extra;
    return spec;
  }
  std::shared_ptr<TTestUserAction> RunProgram(const TTypeSpec& spec, bool expected) {
    LoadPackage({spec}, "prog.pkg");
    auto action = NewAction(kProgramID);
    // A non-fatal check, because GoogleTest's ASSERT macros cannot be used in a function that
    // returns a value. The caller still gets the action and can look at its log.
    EXPECT_EQ(action->DoExecute(), expected);
    return action;
  }
  V Matching(const std::shared_ptr<TTestUserAction>& action, const std::string& prefix) {
    V lines;
    for (const std::string& line : Messages(action)) {
      // Searching backwards from position 0 matches only at the start of the line. Matches keep
      // the order in which they were logged.
      if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    }
    return lines;
  }
};

// The result is what DoExecute returns and the decision is what TestResult gives. They are kept
// apart because a decision that comes out false is still a successful run.
struct StandardCase {
  const char* name;
  const char* base;
  const char* script;
  bool result;
  bool decision;
};

class ScriptOutcome : public ScriptBasedActionTest, public ::testing::WithParamInterface<StandardCase> {};

TEST_P(ScriptOutcome, TheOnExecuteResultDecidesTheRunOrTheDecision) {
  const StandardCase& c = GetParam();
  TTypeSpec spec{.Name = "Std", .ID = kStandardID, .Base = c.base, .Scripts = {{"OnExecute", c.script}}};
  LoadPackage({spec});
  auto action = NewAction(kStandardID);
  EXPECT_EQ(action->DoExecute(), c.result);
  EXPECT_EQ(action->TestResult(), c.decision);
  if (std::string(c.base) == "Decision Action") {
    EXPECT_EQ(action->GetActionType(), atIfThenAction);
    // A decision of false must leave the status bsCompletedSkipped, and a decision of true must
    // not.
    EXPECT_EQ(action->GetActionStatus() == bsCompletedSkipped, !c.decision);
  }
  // Every engine borrowed went back.
  EXPECT_EQ(TCoreScripting::Provider()->FindEngineForAction(action), nullptr);
}

// A script that returns nothing leaves a standard action successful. The same "return false;"
// fails a standard action, but gives a decision action a successful run with a false decision.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptOutcome,
    ::testing::Values(StandardCase{"untouched_result", "Standard Action", "var x = 1;", true, false},
                      StandardCase{"false_result", "Standard Action", "return false;", false, false},
                      StandardCase{"decision_false", "Decision Action", "return false;", true, false},
                      StandardCase{"decision_true", "Decision Action", "return true;", true, true}),
    [](const ::testing::TestParamInfo<StandardCase>& info) { return std::string(info.param.name); });

TEST_F(ScriptBasedActionTest, AStandardScriptLogsThroughItsContextAndSetsAVariableFromAProperty) {
  TTypeSpec spec{.Name = "Std",
                 .ID = kStandardID,
                 .Scripts = {{"OnExecute",
                              "Context.SendLogMessage(\"hello \" + Context.Properties.Source, 0);"
                              "Context.SetVariable(\"Out\", Context.Properties.Source); return true;"}},
                 .Properties = "<property name=\"Source\" type=\"string\"><defaultvalue><![CDATA[abc]]>"
                               "</defaultvalue></property>"};
  LoadPackage({spec});
  auto action = NewAction(kStandardID);
  EXPECT_TRUE(action->DoExecute());
  // Level 0 in SendLogMessage comes out with the prefix "Information: ", which the other tests in
  // this file rely on when they search the log.
  EXPECT_TRUE(Logged(action, "Information: hello abc"));
  EXPECT_EQ(variables_->GetVariableValue("Out").ToString(), "abc");
}

TEST_F(ScriptBasedActionTest, AMissingOnExecuteIsAnErrorAndABlankOneFailsWithoutAScriptMessage) {
  // Types of the COM kind carry no scripts, so a script-kind action bound to one finds none.
  TTypeSpec missing{.Name = "NoScripts", .ID = kStandardID, .Type = "ComObject"};
  // Three spaces instead of no script: the script exists, so the "not found" message must not
  // appear, and the run fails all the same.
  TTypeSpec blank{.Name = "Blank", .ID = kDecisionID, .Scripts = {{"OnExecute", "   "}}};
  LoadPackage({missing, blank});
  auto withoutScript = NewAction(kStandardID);
  EXPECT_FALSE(withoutScript->DoExecute());
  EXPECT_TRUE(Logged(withoutScript, "Error: Error executing action : OnExecute Script not found!"));

  auto withBlank = NewAction(kDecisionID);
  EXPECT_FALSE(withBlank->DoExecute());
  // The search is case-sensitive and covers every logged line, so a message containing "Script"
  // from anywhere in the run fails the test.
  for (const std::string& line : Messages(withBlank)) EXPECT_EQ(line.find("Script"), std::string::npos) << line;
}

TEST_F(ScriptBasedActionTest, ARunTimeScriptTypeWithoutItsEngineFailsSayingWhy) {
  TTypeSpec spec{.Name = "PS", .ID = kStandardID, .Scripts = {{"OnExecute", "$true"}}, .Type = "PowerShell",
                 .Language = "PowerShell"};
  LoadPackage({spec});
  auto action = NewAction(kStandardID);
  EXPECT_FALSE(action->DoExecute());
  EXPECT_TRUE(Logged(action,
                     "Error: Error loading Script Engine : Microsoft PowerShell is not installed or is not "
                     "accessible.\nNo PowerShell host is available on this platform."));
}

TEST_F(ScriptBasedActionTest, CollectedOutputOfBothStreamsGoesToOnStdOutOnceThenTheVerdictScripts) {
  // Exit code 3 makes OnInterpretResult return false, and the replaced OnFailure then returns
  // true. The run succeeds, which shows that OnFailure has the last word.
  auto action = RunProgram(Program("echo out; echo err >&2; exit 3", {{"OnFailure", "return true;"}}), true);
  const V outputs = Matching(action, "Information: out[");
  // One line means one call of OnStdOut for both streams. The order of the two texts inside it is
  // not checked.
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_NE(outputs[0].find("out"), std::string::npos) << outputs[0];
  EXPECT_NE(outputs[0].find("err"), std::string::npos) << outputs[0];
  EXPECT_TRUE(Logged(action, "Information: iRes=3"));
}

TEST_F(ScriptBasedActionTest, CollectedOutputKeepsTheProgramsLeadingBlankLine) {
  auto action = RunProgram(
      Program("echo; echo x", {{"OnStdOut", "Context.SendLogMessage(\"data=\" + JSON.stringify(Data), 0);"}}), true);
  // JSON.stringify writes line breaks as visible escapes. The shell prints an empty line and then
  // x; the script receives CR LF and x, so the leading break is kept and the one at the end is
  // gone.
  EXPECT_TRUE(Logged(action, "Information: data=\"\\r\\nx\"")) << ::testing::PrintToString(Messages(action));
}

TEST_F(ScriptBasedActionTest, LiveCaptureRunsTheStreamScriptOncePerLineAndNoFinalOnStdOut) {
  auto action = RunProgram(
      Program("echo one; echo two; echo bad >&2", {{"BeforeExecute", "LiveCapture = true; return true;"}}), true);
  // The exact list also rules out a closing call with the collected output, which would add a
  // third "out[" line. The streams are compared separately because their order relative to each
  // other is not fixed.
  EXPECT_EQ(Matching(action, "Information: out["), (V{"Information: out[one]", "Information: out[two]"}));
  EXPECT_EQ(Matching(action, "Information: err["), (V{"Information: err[bad]"}));
}

TEST_F(ScriptBasedActionTest, AnEmptyStartFolderRunsTheProgramInItsOwnFolder) {
  const std::string program = WriteScript(folder_, "where.sh", "pwd");
  // The program is started directly, so GetCommandLine is replaced too; otherwise the default
  // would pass it "-c" and an empty text.
  auto action = RunProgram(Program("", {{"GetExecutablePath", "return \"" + program + "\";"},
                                        {"GetCommandLine", "return true;"}}),
                           true);
  // The temporary path may lead through a symbolic link, so it is resolved before it is compared
  // with what pwd prints.
  const std::string expected = std::filesystem::canonical(folder_.Path()).string();
  EXPECT_EQ(Matching(action, "Information: out["), (V{"Information: out[" + expected + "]"}));
}

TEST_F(ScriptBasedActionTest, TheEnvironmentBlockReachesTheProgram) {
  auto action = RunProgram(
      Program("echo $QTEST", {{"GetEnvironmentBlock", "EnvironmentBlock.AddOrSet(\"QTEST\", \"42\"); return true;"}}),
      true);
  EXPECT_EQ(Matching(action, "Information: out["), (V{"Information: out[42]"}));
}

TEST_F(ScriptBasedActionTest, OutputInTheDefinitionsCodePageIsDecoded) {
  // The backslashes are halved twice, by C++ and by the script string, so printf gets \351. That
  // is octal for the byte E9, which is é in code page 1252 and C3 A9 in the UTF-8 text of the log.
  auto action = RunProgram(Program("printf '\\\\351'", {}, "codepage=\"1252\""), true);
  EXPECT_EQ(Matching(action, "Information: out["), (V{"Information: out[\xC3\xA9]"}));
}

TEST_F(ScriptBasedActionTest, AMissingProgramIsNamed) {
  auto action = RunProgram(Program("", {{"GetExecutablePath", "return \"/no/such/program\";"}}), false);
  EXPECT_TRUE(Logged(action, "Error: File not found at the provided executable path (/no/such/program)"));
}

TEST_F(ScriptBasedActionTest, ATerminatedProgramEndsAtOnceWithoutItsVerdict) {
  // The program marks that it runs, so the terminate reaches the program, not a setup script.
  const std::string started = folder_ / "started";
  LoadPackage({Program("touch '" + started + "'; sleep 30")}, "prog.pkg");
  auto action = NewAction(kProgramID);
  // The future is declared after the action and waits in its destructor, so the action captured by
  // reference outlives the thread even if the test returns early at the ASSERT below.
  auto run = std::async(std::launch::async, [&] { return action->DoExecute(); });
  // Waits for the marker file for at most 400 times 50 ms, about 20 seconds, and goes on as soon
  // as it appears.
  for (int i = 0; i < 400 && !std::filesystem::exists(started); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(std::filesystem::exists(started));
  const auto start = std::chrono::steady_clock::now();
  action->TerminateAction();
  EXPECT_FALSE(run.get());
  // The limit is well under the program's sleep of 30 seconds, so a run that merely waited for the
  // program to finish would fail here.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_TRUE(Logged(action, "Error: Terminated"));
  // No iRes line means that OnInterpretResult did not run after the termination.
  EXPECT_TRUE(Matching(action, "Information: iRes").empty());
}

struct TimeOutCase {
  const char* name;
  bool timedOut;
  uint32_t exitCode;
  bool result;
  V lines;  // what the run logged after the program
};

class ScriptProgramTimeOut : public ScriptBasedActionTest, public ::testing::WithParamInterface<TimeOutCase> {};

// The process is a double: a real time-out would take the minute the length is counted in.
TEST_P(ScriptProgramTimeOut, ATimedOutProgramIsLoggedAndStillJudged) {
  const TimeOutCase& c = GetParam();
  std::shared_ptr<TTimedOutProcess> process;
  // The assignment keeps the double for the checks below and returns the same object to the
  // action. The pointer stays null if the action asks for no process, which the ASSERT after the
  // run catches.
  TTestUserAction::Processes = [&] { return process = std::make_shared<TTimedOutProcess>(c.exitCode, c.timedOut); };
  LoadPackage({Program("exit 0")}, "prog.pkg");
  auto action = NewAction(kProgramID);
  action->SetEnableTimeout(true);
  EXPECT_EQ(action->DoExecute(), c.result);
  ASSERT_NE(process, nullptr);
  // This test sets no length itself, and the value is expected in the in_time case as well: the
  // limit is handed over whether or not it is reached.
  EXPECT_EQ(process->GetTimeout(), 120000u);
  EXPECT_TRUE(process->GetTerminateOnTimeout());
  EXPECT_EQ(action->GetTimedOut(), c.timedOut);
  const V messages = Messages(action);
  // Set-up messages before the program's output are skipped. The double prints nothing, so the
  // output line is "out[]"; if it is missing, the range is empty and the comparison fails.
  const auto from = std::find(messages.begin(), messages.end(), "Information: out[]");
  EXPECT_EQ(V(from, messages.end()), c.lines) << Joined(messages);
}

// A time-out logs an error but does not decide the result. Exit code 0 succeeds even when timed
// out, while code 1 goes through OnInterpretResult and OnFailure and fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptProgramTimeOut,
    ::testing::Values(TimeOutCase{"timed_out_failing", true, 1, false,
                                  V{"Information: out[]", "Error: Execution timed out.", "Information: iRes=1",
                                    "Information: failure"}},
                      TimeOutCase{"timed_out_clean_exit", true, 0, true,
                                  V{"Information: out[]", "Error: Execution timed out.", "Information: iRes=0"}},
                      TimeOutCase{"in_time", false, 0, true, V{"Information: out[]", "Information: iRes=0"}}),
    [](const ::testing::TestParamInfo<TimeOutCase>& info) { return std::string(info.param.name); });

// Keeps the debugger switch each event script ran with.
class TDebuggerProbeEngine final : public TTestScriptEngine {
 public:
  using TTestScriptEngine::ExecuteScript;
  using TTestScriptEngine::TTestScriptEngine;
  static std::string EngineLanguage() { return "DebuggerProbe"; }
  bool ExecuteScript(const std::shared_ptr<IKWUserScriptDef>&, TVariant&, bool, const std::string&,
                     const std::string&) override {
    // The script text is not run. Recording the switch and reporting success is enough, which is
    // why the body can be the plain word "run".
    DebuggerDisabled.push_back(GetDisableDebugger());
    return true;
  }
  // Static because the test has no hold on the engine that runs the script. It lasts from case to
  // case, so each case clears it first.
  inline static std::vector<bool> DebuggerDisabled;
};

struct DebuggerCase {
  const char* name;
  bool debuggerOn;
  bool enciphered;
  // Expected value of the switch: true if the debugger is off or the package is enciphered, and
  // false just for a plain package with the debugger on.
  bool disabled;
};

class ScriptDebuggerSwitch : public ScriptBasedActionTest, public ::testing::WithParamInterface<DebuggerCase> {};

TEST_P(ScriptDebuggerSwitch, AnEncipheredPackageNeverRunsUnderTheDebugger) {
  const DebuggerCase& c = GetParam();
  TCoreScripting::Provider()->RegisterEngineClass(ScriptEngineClassOf<TDebuggerProbeEngine>());
  TDebuggerProbeEngine::DebuggerDisabled.clear();
  const TTypeSpec spec{
      .Name = "Std", .ID = kStandardID, .Scripts = {{"OnExecute", "run"}}, .Language = "DebuggerProbe"};
  if (c.enciphered) {
    // The package text is put together here because it has to be encrypted before it reaches the
    // disk, while LoadPackage takes the plain description.
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kwactionpackage name=\"Test\" "
                            "kwversion=\"80\">\n" +
                            ActionXml(spec) + "</kwactionpackage>\n";
    TMemoryStream plain;
    plain.Write(xml.data(), xml.size());
    // Writing left the position at the end of the data, so it goes back to the start for the
    // encryption to read from.
    plain.SetPosition(0);
    const std::string file = folder_ / "secret.pkgx";
    {
      // The inner block ends the stream's life, and so closes the file, before LoadPackages opens
      // it.
      TFileStream out(file, fmCreate);
      TCryptoUtils::EncryptStream(plain, out, ActionPackageKey());
    }
    services_->LoadPackages(folder_.Path(), false, false, file);
  } else {
    LoadPackage({spec});
  }
  auto action = NewAction(kStandardID);
  action->SetScriptDebuggerEnable(c.debuggerOn);
  EXPECT_TRUE(action->DoExecute());
  // The list must hold exactly one entry, so this also checks that one event script ran, and not
  // several or none.
  EXPECT_EQ(TDebuggerProbeEngine::DebuggerDisabled, std::vector<bool>{c.disabled});
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptDebuggerSwitch,
                         ::testing::Values(DebuggerCase{"plain_debugger_off", false, false, true},
                                           DebuggerCase{"plain_debugger_on", true, false, false},
                                           DebuggerCase{"enciphered_debugger_on", true, true, true},
                                           DebuggerCase{"enciphered_debugger_off", false, true, true}),
                         [](const ::testing::TestParamInfo<DebuggerCase>& info) { return std::string(info.param.name); });

class ScriptIteratorTest : public ScriptBasedActionTest {
 protected:
  // The items are script statements that fill IteratorList, placed in front of the "return true;"
  // of the initialising script. With no statements the list stays empty and initialising still
  // succeeds.
  std::shared_ptr<TTestUserAction> Iterator(const std::string& items, const std::string& variable, bool failIfNone) {
    TTypeSpec spec{.Name = "Iter",
                   .ID = kIteratorID,
                   .Base = "Iterator Action",
                   .Scripts = {{"OnInitialiseIterator", items + " return true;"},
                               {"OnGetCurrentValue", "return IteratorList.Item(CurrentIteration - 1);"},
                               {"IsVariableCompulsory", "return true;"}},
                   .Properties = "<property name=\"Variable\" type=\"string\"><defaultvalue><![CDATA[" + variable +
                                 "]]></defaultvalue></property><property name=\"FailIfNoIterations\" "
                                 "type=\"boolean\"><defaultvalue><![CDATA[" +
                                 std::string(failIfNone ? "True" : "False") + "]]></defaultvalue></property>"};
    LoadPackage({spec});
    return NewAction(kIteratorID);
  }
};

TEST_F(ScriptIteratorTest, EachRunSetsTheVariableToTheNextItem) {
  auto action = Iterator("IteratorList.Add(\"a\"); IteratorList.Add(\"b\"); IteratorList.Add(\"c\");", "Item", false);
  EXPECT_TRUE(action->IsLoopAction());
  EXPECT_EQ(action->GetActionType(), atIteratorAction);
  V seen;
  // One call of DoExecute is one pass of the loop, so the same action is run again and the
  // variable is read after each pass.
  for (int pass = 0; pass < 3; ++pass) {
    EXPECT_TRUE(action->DoExecute());
    seen.push_back(variables_->GetVariableValue("Item").ToString());
  }
  EXPECT_EQ(seen, (V{"a", "b", "c"}));
  EXPECT_EQ(action->GetIterationCount(), 3);
  EXPECT_TRUE(Logged(action, "Information: Iterator initialised with 3 items"));
  // A fourth run, past the last item, still returns true. The end of the loop shows in
  // NoMoreIterations and not as a failure.
  EXPECT_TRUE(action->DoExecute());
  EXPECT_TRUE(action->NoMoreIterations());
}

TEST_F(ScriptIteratorTest, NoItemsFailWhenAskedTo) {
  // An empty list fails the run only because FailIfNoIterations is set; the initialising script
  // itself returned true.
  auto action = Iterator("", "Item", true);
  EXPECT_FALSE(action->DoExecute());
  EXPECT_TRUE(Logged(action, "Error: Failing because there are no iterations to perform."));
}

TEST_F(ScriptIteratorTest, AnUndefinedVariableIsNamed) {
  // There is an item to hand out, so the run gets as far as the variable and fails on its name,
  // not on an empty list.
  auto action = Iterator("IteratorList.Add(\"a\");", "V", false);
  EXPECT_FALSE(action->DoExecute());
  EXPECT_TRUE(Logged(action, "Error: Iterator variable V has not been defined."));
}

}  // namespace
}  // namespace quillon::testing
