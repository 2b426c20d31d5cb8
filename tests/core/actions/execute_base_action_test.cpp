/*
 * Runs small shell scripts and standard tools through a program-running action, then checks the
 * result, the log and what reached the child process. A test configures action_, calls Run() and
 * reads back what the action recorded: texts by tag, the codes in Successes or Failures, and the
 * last command line. Tests with several cases call NewAction() between runs, so that exact
 * comparisons cover one run. Where a program or a shell command must not have run, the test looks
 * for a marker file that it would have created.
 */
#include "core/actions/execute_base_action.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/actions/test_exec_action.h"
#include "core/base/reflection/class_builder.h"
#include "core/variables/variable_fixture.h"

namespace quillon {

namespace testing {
QUILLON_IMPLEMENT_CLASS(TTestExecAction) {}
}  // namespace testing

namespace {

using testing::TTestExecAction;
using testing::WriteScript;

class ExecuteBaseActionTest : public testing::ExecActionTest {
 protected:
  // The name is fixed, so a further call within a test uses the same path; loops rely on this to
  // swap the body from case to case.
  std::string Script(const std::string& body) { return WriteScript(folder_, "run.sh", body); }
};

// Both modes run the same script with standard error redirected. They differ in where "bad" ends
// up: under the Error tag when live, among the Information lines when collected.
TEST_F(ExecuteBaseActionTest, OutputIsLoggedLiveOrCollectedWithStdErrTaggedError) {
  for (const bool live : {true, false}) {
    SCOPED_TRACE(live ? "live" : "collected");
    NewAction();
    action_->Executable = Script("echo one\necho two\necho bad >&2\necho three");
    action_->SetLiveCapture(live);
    action_->SetRedirectStdErr(true);
    EXPECT_TRUE(action_->Run());
    const std::string information = action_->Joined(TStatusTag::Information);
    for (const char* line : {"one", "two", "three"}) EXPECT_NE(information.find(line), std::string::npos);
    if (live) {
      // Standard error arrives on its own stream, tagged Error.
      EXPECT_EQ(action_->Joined(TStatusTag::Error), "bad\r\n");
      EXPECT_TRUE(action_->CollectedOutput.empty());
    } else {
      // Collected output is one list of lines from both streams, handed to OnProcessOutput and
      // logged as one message.
      EXPECT_NE(information.find("bad"), std::string::npos) << information;
      // Three lines from standard output and one from standard error.
      EXPECT_EQ(action_->CollectedOutput.size(), 4u);
      // The two streams are read side by side, so only standard output keeps its order.
      const std::string message = action_->Texts(TStatusTag::Information).back();
      for (const char* line : {"one", "two", "bad", "three"}) EXPECT_NE(message.find(line), std::string::npos);
      // "bad" may land anywhere in the message, so its position is not compared.
      EXPECT_LT(message.find("one"), message.find("three"));
    }
  }
}

// Text on standard error neither reaches the log nor spoils the result: the script exits 0 and
// Run() returns true.
TEST_F(ExecuteBaseActionTest, WithoutRedirectionStdErrIsNotLogged) {
  action_->Executable = Script("echo out\necho err >&2");
  EXPECT_TRUE(action_->Run());
  EXPECT_EQ(action_->Joined(TStatusTag::Error), "");
  EXPECT_NE(action_->Joined(TStatusTag::Information).find("out"), std::string::npos);
}

TEST_F(ExecuteBaseActionTest, WithoutCaptureNothingOfTheOutputIsLogged) {
  // The word stands in the script file and not on the command line, so the log could get it only
  // from the program's output.
  action_->Executable = Script("echo hidden");
  action_->SetCaptureOutput(false);
  EXPECT_TRUE(action_->Run());
  EXPECT_EQ(action_->Joined(TStatusTag::Information).find("hidden"), std::string::npos);
}

// The code is expected in Successes when result is true and in Failures otherwise.
struct ExitCodeCase {
  const char* body;
  bool result;
  int32_t code;
};

// Traced for "exit 3": Run() returns false, Failures holds 3, and the log has "Action Failed"
// followed by the script's path and "returned : 3". The 255 case shows that the highest exit code
// is reported unsigned and not as -1.
TEST_F(ExecuteBaseActionTest, ExitCodesDecideTheResultAndFailuresNameTheProgram) {
  const ExitCodeCase cases[] = {{"exit 0", true, 0}, {"exit 3", false, 3}, {"exit 255", false, 255}};
  for (const ExitCodeCase& c : cases) {
    SCOPED_TRACE(c.body);
    NewAction();
    action_->Executable = Script(c.body);
    EXPECT_EQ(action_->Run(), c.result);
    if (c.result) {
      EXPECT_EQ(action_->Successes, std::vector<int32_t>{c.code});
      EXPECT_TRUE(action_->Texts(TStatusTag::Error).empty());
    } else {
      EXPECT_EQ(action_->Failures, std::vector<int32_t>{c.code});
      EXPECT_TRUE(action_->Logged("Action Failed\r\n" + action_->Executable + " returned : " + std::to_string(c.code)));
    }
  }
}

TEST_F(ExecuteBaseActionTest, ABareProgramNameIsFoundAlongThePath) {
  // The standard tool false prints nothing and exits 1. The failure text names it as it was set,
  // not by the path where it was found.
  action_->Executable = "false";
  EXPECT_FALSE(action_->Run());
  EXPECT_EQ(action_->Failures, std::vector<int32_t>{1});
  EXPECT_TRUE(action_->Logged("Action Failed\r\nfalse returned : 1"));
}

// Three checks made before the start, each with its own message. Comparing the complete list of
// Error texts also shows that the first failed check ends the run without further errors.
TEST_F(ExecuteBaseActionTest, AMissingProgramOrFolderStopsBeforeAnythingRuns) {
  const std::string marker = folder_ / "ran";
  const std::string script = Script("touch '" + marker + "'");
  const std::string missing = folder_ / "nope.sh";

  action_->Executable = missing;
  EXPECT_FALSE(action_->Run());
  EXPECT_EQ(action_->Texts(TStatusTag::Error), std::vector<std::string>{"Exe : " + missing + " - does not exist!"});

  NewAction();
  // The program itself exists here, so the folder is the one thing that can stop the run.
  action_->Executable = script;
  action_->StartingDir = folder_ / "no-such-folder";
  EXPECT_FALSE(action_->Run());
  EXPECT_EQ(action_->Texts(TStatusTag::Error),
            std::vector<std::string>{"Error: The specified starting directory does not exist."});
  // The marker's path comes from folder_ and not from the starting folder, so the script would
  // have left it there wherever it ran.
  EXPECT_FALSE(std::filesystem::exists(marker));

  NewAction();
  action_->Executable = "";
  EXPECT_FALSE(action_->Run());
  EXPECT_EQ(action_->Texts(TStatusTag::Error), std::vector<std::string>{"Target executable not specified."});
}

TEST_F(ExecuteBaseActionTest, AProgramThatCannotStartFailsTheRun) {
  // A bare name gets past the "does not exist" check that stops a full path, so the failure comes
  // from the start itself and is reported through Failures, like an exit code.
  action_->Executable = "quillon-no-such-program";
  EXPECT_FALSE(action_->Run());
  EXPECT_EQ(action_->Failures, std::vector<int32_t>{-999});
}

TEST_F(ExecuteBaseActionTest, TheProgramRunsInItsStartingFolder) {
  action_->Executable = Script("pwd");
  EXPECT_TRUE(action_->Run());
  // The logged folder ends in a slash but the output of pwd does not, so the output is searched
  // for the path alone.
  EXPECT_NE(action_->Joined(TStatusTag::Information).find(folder_.Path()), std::string::npos);
  EXPECT_TRUE(action_->Logged("Starting Directory: " + folder_.Path() + "/"));
}

// The start text splits into -a and -b, the Arguments entry stays whole despite its blank, and the
// end text splits into "-z;", "touch" and the marker path. With no shell in between, the semicolon
// is plain text and touch is just another argument.
TEST_F(ExecuteBaseActionTest, ExtraParametersGoFirstAndLastAsSeparateArgumentsWithoutAShell) {
  const std::string marker = folder_ / "pwned";
  // The quoted "$@" keeps arguments as they were received, so one bracketed line stands for one
  // argument.
  action_->Executable = Script("for a in \"$@\"; do echo \"[$a]\"; done");
  action_->SetExtraCmdLineParamsAtStart("-a -b");
  action_->Arguments = {"middle part"};
  action_->SetExtraCmdLineParamsAtEnd("-z; touch " + marker);
  EXPECT_TRUE(action_->Run());
  // The command line text quotes the entry that holds a blank; the quotes do not reach the
  // program, as the output below shows.
  EXPECT_EQ(action_->LastCommandLine(), "-a -b \"middle part\" -z; touch " + marker);
  const std::string output = action_->Joined(TStatusTag::Information);
  // One unbroken match proves both the order and the absence of extra arguments in between.
  EXPECT_NE(output.find("[-a]\r\n[-b]\r\n[middle part]\r\n[-z;]\r\n[touch]\r\n[" + marker + "]\r\n"),
            std::string::npos)
      << output;
  EXPECT_FALSE(std::filesystem::exists(marker));
}

// The program gets the real password, so LastCommandLine() holds it, while the logged copy shows
// "-p ****". Turning the setting off drops the starting directory line as well as the parameters.
TEST_F(ExecuteBaseActionTest, ParametersAreLoggedWithPasswordsMaskedUnlessTurnedOff) {
  for (const bool logParameters : {true, false}) {
    SCOPED_TRACE(logParameters);
    NewAction();
    action_->Executable = Script("exit 0");
    action_->Arguments = {"plain"};
    action_->Passwords = {{"-p", "s3cret"}};
    action_->SetLogProcessParameters(logParameters);
    EXPECT_TRUE(action_->Run());
    EXPECT_EQ(action_->LastCommandLine(), "plain -p s3cret");
    EXPECT_EQ(action_->Logged("Parameters: plain -p ****"), logParameters);
    EXPECT_EQ(action_->Logged("Starting Directory: " + folder_.Path() + "/"), logParameters);
    // Checked for both settings: switching the parameter line off must not let the password
    // through in some other message.
    for (const auto& message : action_->Messages()) EXPECT_EQ(message.text.find("s3cret"), std::string::npos);
  }
}

// Masking follows the variable and not its text: %Pw.ToUpper% yields S3CRET, which differs from
// the stored value, and is still logged as stars. The ordinary variable User is expanded and shown
// as BOB.
TEST_F(ExecuteBaseActionTest, ExtraParametersAreLoggedWithPasswordVariablesMasked) {
  auto variables = testing_support::MakeNamespace("Project", TVariableScope::vtProject);
  testing_support::AddVar(*variables, "Pw", TVariant("s3cret"), TVariableType::btPassword);
  testing_support::AddVar(*variables, "User", TVariant("bob"));
  action_->Variables = variables;
  action_->Executable = Script("exit 0");
  action_->SetExtraCmdLineParamsAtEnd("--password=%Pw% --user=%User.ToUpper% --again=%Pw.ToUpper%");
  EXPECT_TRUE(action_->Run());
  EXPECT_EQ(action_->LastCommandLine(), "--password=s3cret --user=BOB --again=S3CRET");
  EXPECT_TRUE(action_->Logged("Parameters: --password=***** --user=BOB --again=*****"));
  for (const auto& message : action_->Messages()) {
    // The search is case-sensitive, so both spellings have to be looked for.
    EXPECT_EQ(message.text.find("s3cret"), std::string::npos) << message.text;
    EXPECT_EQ(message.text.find("S3CRET"), std::string::npos) << message.text;
  }
}

TEST_F(ExecuteBaseActionTest, EnvironmentLinesWithAnEqualsSignReachTheProgram) {
  // The second command counts environment lines naming the entry without an equals sign; a count
  // of 0 shows that it was left out.
  action_->Executable = Script("echo \"A=$QUILLON_EXEC_A B=$QUILLON_EXEC_B\"; env | grep -c QUILLON_EXEC_NOEQ");
  TStringList lines;
  lines.Add("QUILLON_EXEC_A=alpha");
  lines.Add("QUILLON_EXEC_NOEQ");
  lines.Add("QUILLON_EXEC_B=two words");
  action_->SetEnvironmentVariables(lines);
  // Storing a list that has lines switches this flag on, and the empty list further down switches
  // it off again.
  EXPECT_TRUE(action_->GetStoreEnvVars());
  EXPECT_FALSE(action_->Run());  // grep -c finds nothing and exits 1
  const std::string output = action_->Joined(TStatusTag::Information);
  EXPECT_NE(output.find("A=alpha B=two words\r\n0\r\n"), std::string::npos) << output;

  action_->SetEnvironmentVariables(TStringList());
  EXPECT_FALSE(action_->GetStoreEnvVars());
}

// The first line is valid and the second is not. One bad line stops the whole action; the process
// is not started with a partial environment.
TEST_F(ExecuteBaseActionTest, AnEnvironmentLineThatCannotBeExpandedStopsTheActionBeforeTheProcessStarts) {
  const std::string marker = folder_ / "ran";
  action_->Executable = Script("touch '" + marker + "'");
  TStringList lines;
  lines.Add("QUILLON_EXEC_A=alpha");
  lines.Add("QUILLON_EXEC_B=%QUILLON_NO_SUCH_VARIABLE%");
  action_->SetEnvironmentVariables(lines);
  EXPECT_FALSE(action_->Run());
  const auto errors = action_->Texts(TStatusTag::Error);
  // An assertion and not an expectation, because errors[0] is read next.
  ASSERT_EQ(errors.size(), 1u);
  // rfind with position 0 matches at the very start or not at all, so this tests the prefix and
  // leaves the rest of the message open.
  EXPECT_EQ(errors[0].rfind("Error expanding environment variables : ", 0), 0u) << errors[0];
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(ExecuteBaseActionTest, AnInputFileIsFedToTheProgramAndAMissingOneStopsIt) {
  // Without arguments cat copies its standard input, so the logged output must equal the file's
  // content.
  action_->Executable = "cat";
  action_->SetInputFile(folder_.Write("input.txt", "from the file\n"));
  EXPECT_TRUE(action_->Run());
  EXPECT_EQ(action_->Texts(TStatusTag::Information).back(), "from the file");

  NewAction();
  action_->Executable = "cat";
  action_->SetInputFile(folder_ / "absent.txt");
  EXPECT_FALSE(action_->Run());
  EXPECT_EQ(action_->Texts(TStatusTag::Error), std::vector<std::string>{"Input file doesn't exist: " + (folder_ / "absent.txt")});
}

// The process is still running when Run() returns, so 259 is reported in place of an exit code.
// AcceptStillActive decides whether that counts as success or failure.
TEST_F(ExecuteBaseActionTest, NotWaitingSeesStillActiveAndKeepsTheProcessID) {
  for (const bool accept : {false, true}) {
    SCOPED_TRACE(accept);
    NewAction();
    action_->Executable = "sleep";
    action_->Arguments = {"30"};
    action_->SetWaitForCompletion(false);
    action_->AcceptStillActive = accept;
    EXPECT_EQ(action_->Run(), accept);
    const uint32_t pid = action_->GetProcessID();
    // Must stop the test on 0: kill() with process id 0 signals the caller's whole process group,
    // which would take the test program down with it.
    ASSERT_NE(pid, 0u);
    // Signal 0 only asks whether the process exists. It is then killed for real, as sleep would
    // otherwise outlive the test by up to 30 seconds.
    EXPECT_EQ(::kill(static_cast<pid_t>(pid), 0), 0) << "the process should still run";
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    if (accept) {
      EXPECT_EQ(action_->Successes, std::vector<int32_t>{259});
    } else {
      EXPECT_EQ(action_->Failures, std::vector<int32_t>{259});
      EXPECT_TRUE(action_->Logged("Action Failed\r\nsleep returned : 259"));
    }
  }
}

}  // namespace
}  // namespace quillon
