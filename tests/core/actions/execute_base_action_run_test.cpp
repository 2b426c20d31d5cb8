// The program-running base inside the run cycle: log groups, the OnInterpretResult script
// through the run context, and termination from another thread.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/actions/action_script_interfaces.h"
#include "core/actions/execute_base_action.h"
#include "core/actions/test_exec_action.h"
#include "core/base/variant.h"

namespace quillon {
namespace {

using testing::TTestExecAction;
using testing::WriteScript;
using Call = TFakeActionContext::Call;

// Reads what the action sent to the run context, not the lists the action keeps itself, so these
// tests cover the path from the action through to the context's record.
class ExecuteBaseActionRunTest : public testing::ExecActionTest {
 protected:
  // The groups opened and closed, in order, as "+name Tag" and "-Tag".
  std::vector<std::string> Groups() const {
    std::vector<std::string> out;
    for (const auto& record : context_->Records()) {
      const std::string tag = EnumInfo<TStatusTag>().NameOf(static_cast<int>(record.tag));
      if (record.kind == Call::StartGroup) {
        out.push_back("+" + record.name + (record.groupType == gtConsole ? " console " : " ") + tag);
      }
      // An EndGroup record carries a tag but no name, so an opening and its closing can be paired
      // by order alone.
      if (record.kind == Call::EndGroup) out.push_back("-" + tag);
    }
    return out;
  }
};

struct GroupCase {
  const char* name;
  const char* body;
  bool live;
  bool groups;
  bool result;
};

// A run opens two nested groups, and both closings take their tag from the result. For "echo hi;
// exit 2" the expected list is the Executing group, the console Output group, "-Error", "-Error".
TEST_F(ExecuteBaseActionRunTest, TheRunAndItsOutputAreWrappedInGroupsClosedByTheResult) {
  const GroupCase cases[] = {
      {"live success", "echo hi", true, true, true},
      {"live failure", "echo hi; exit 2", true, true, false},
      {"collected success", "echo hi", false, true, true},
      {"collected failure", "echo hi; exit 2", false, true, false},
      {"without groups", "echo hi", true, false, true},
  };
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The group list is compared as a whole, so a case must not see groups left over from the one
    // before.
    NewAction();
    const std::string program = WriteScript(folder_, "run.sh", c.body);
    action_->Executable = program;
    action_->SetLiveCapture(c.live);
    action_->Groups = c.groups;
    EXPECT_EQ(action_->Run(), c.result);
    // The openings are tagged Information even for a failing run, because the result is not known
    // until the program ends.
    const std::string closing = c.result ? "-Information" : "-Error";
    const std::vector<std::string> expected =
        c.groups ? std::vector<std::string>{"+Executing external process: " + program + " Information",
                                            "+Output from " + program + " console Information", closing, closing}
                 : std::vector<std::string>{};
    EXPECT_EQ(Groups(), expected);
    // The output is logged inside the output group.
    if (c.groups) {
      const auto transcript = context_->Transcript();
      const auto open = std::find(transcript.begin(), transcript.end(),
                                  "StartGroup Output from " + program + " Information");
      const auto line = std::find(transcript.begin(), transcript.end(), "Information: hi");
      // If the group was never opened, open equals end() and this check fails. A missing output
      // line would still pass it, which is why the next check is needed.
      EXPECT_LT(open, line);
      EXPECT_NE(line, transcript.end());
    }
  }
}

// The exit code in body gives the verdict before the script runs. The fake context does not
// interpret scriptText; its part here is being blank or not, while scriptRuns and scriptVerdict
// play the script's outcome.
struct ScriptCase {
  const char* name;
  const char* body;
  const char* scriptText;
  bool scriptRuns;      // the context's ExecuteScript answer
  bool scriptVerdict;   // what the script leaves in ActionResult, or its run's result
  bool expected;
  bool scriptCalled;
};

// Traced for the first case: "exit 1" makes the verdict false, the callback puts true into
// ActionResult, and Run() returns true. In the last case ExecuteScript answers false, which fails
// the action although the exit code was 0 and scriptVerdict is true.
TEST_F(ExecuteBaseActionRunTest, OnInterpretResultMayOverruleTheVerdict) {
  const ScriptCase cases[] = {
      {"a failing exit code accepted", "exit 1", "ActionResult = true;", true, true, true, true},
      {"a clean exit code refused", "exit 0", "ActionResult = false;", true, false, false, true},
      {"a blank script leaves the verdict", "exit 1", "  \r\n", true, true, false, false},
      {"a failing script fails the action", "exit 0", "oops(", false, true, false, true},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.name);
    NewAction();
    action_->Executable = WriteScript(folder_, "run.sh", c.body);
    auto script = action_->GetScriptByName(kOnInterpretResultScript);
    ASSERT_NE(script, nullptr);
    script->SetScript(c.scriptText);
    TVariant seenAction;
    TVariant seenResult;
    context_->SetScriptCallback([&](IKWAction& action, const std::string& name, TVariant& result) {
      EXPECT_EQ(name, kOnInterpretResultScript);
      auto params = dynamic_cast<TKWAction&>(action).GetScriptByName(name)->GetParams();
      seenAction = params->GetParamByName("Action")->GetValue();
      // Read before the callback writes its own answer, so this captures the verdict the action
      // reached from the exit code.
      seenResult = params->GetParamByName("ActionResult")->GetValue();
      // The verdict is given through the parameter and through the result argument, so the test
      // does not depend on which of the two the action reads.
      params->GetParamByName("ActionResult")->SetValue(TVariant(c.scriptVerdict));
      result = TVariant(c.scriptVerdict);
      return c.scriptRuns;
    });
    EXPECT_EQ(action_->Run(), c.expected);
    EXPECT_EQ(context_->Count(Call::ExecuteScript), c.scriptCalled ? 1 : 0);
    // Without a script call the two captured values were never filled in, so there is nothing
    // further to check.
    if (!c.scriptCalled) continue;
    EXPECT_EQ(seenAction.VarType(), varDispatch);
    EXPECT_EQ(seenResult.ToBoolean(), std::string(c.body) == "exit 0");
    if (!c.scriptRuns) {
      const std::string rule(54, '-');
      const auto messages = context_->Messages();
      const std::vector<std::string> block{
          "Information: " + rule, "Error: Error in OnInterpretResult : JavaScript",
          "Information: This Action did execute successfully however an error occurred in the OnInterpretResult "
          "script.",
          "Information: " + rule};
      // Searching for the whole block demands that the four messages follow one another directly;
      // other messages may come before or after.
      EXPECT_NE(std::search(messages.begin(), messages.end(), block.begin(), block.end()), messages.end());
    }
  }
}

// The parameter kinds match their use: Action is a constant, while ActionResult is a var parameter
// because the script answers through it.
TEST_F(ExecuteBaseActionRunTest, TheScriptIsOneOfTheActionsScriptsWithItsParameters) {
  auto script = action_->GetScriptByName(kOnInterpretResultScript);
  ASSERT_NE(script, nullptr);
  auto params = script->GetParams();
  ASSERT_EQ(params->GetCount(), 2);
  EXPECT_EQ(params->GetParam(0)->GetName(), "Action");
  EXPECT_EQ(params->GetParam(0)->GetParamType(), ptConst);
  EXPECT_EQ(params->GetParam(1)->GetName(), "ActionResult");
  EXPECT_EQ(params->GetParam(1)->GetParamType(), ptVar);
  EXPECT_NE(action_->GetScriptByName("BeforeAction"), nullptr);
  EXPECT_NE(action_->GetScriptByName("AfterAction"), nullptr);
}

TEST_F(ExecuteBaseActionRunTest, TerminatingTheActionKillsTheProcess) {
  // exec replaces the shell with sleep under the same process id, so the id printed by echo is
  // that of the process to be killed. The 30 seconds outlast the polling below.
  action_->Executable = WriteScript(folder_, "run.sh", "echo $$\nexec sleep 30");
  EXPECT_TRUE(action_->GetCanTerminate());
  bool result = true;
  // DoExecute() blocks until the process ends, so it needs its own thread. The main thread reads
  // result only after join(), which makes the access free of a race.
  std::thread runner([&] { result = action_->DoExecute(); });
  // The script's first line is its process id; once it is logged the process runs.
  std::string pid;
  // Polls up to 1000 times with 10 ms pauses, about 10 seconds. A text starting with a digit is
  // taken as the id and cut at the carriage return.
  for (int i = 0; i < 1000 && pid.empty(); ++i) {
    for (const std::string& text : action_->Texts(TStatusTag::Information)) {
      if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))) pid = text.substr(0, text.find('\r'));
    }
    if (pid.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_FALSE(pid.empty());
  action_->TerminateAction();
  runner.join();
  EXPECT_FALSE(result);
  EXPECT_TRUE(action_->Logged("Process was terminated."));
  EXPECT_EQ(action_->Failures, std::vector<int32_t>{1001});
  // Signal 0 delivers nothing and just tests whether the id exists. An ended child that nobody has
  // waited for still counts as existing, so this also shows that the process was reaped.
  EXPECT_NE(::kill(static_cast<pid_t>(std::stol(pid)), 0), 0) << "the process should be gone";
}

}  // namespace
}  // namespace quillon
