// MSBuild Project: the command line, the missing project, the run against a fake msbuild that
// prints the logger's tagged lines or the plain summary, the metrics, the logging rules of
// structured runs, the version of a stored action and the masked property group.
#include "plugins/dotnet/msbuild/msbuild_action.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/actions/recording_validation_errors.h"
#include "core/utils/path_utils.h"
#include "platform/environment.h"
#include "plugins/dotnet/support/dotnet_action_fixture.h"

namespace quillon::testing {
namespace {

// Exercises the MSBuild action against a fake MSBuild.exe in a temporary folder. The fixture
// points MSBuild17Path at the fake tool and writes a minimal project, and NewAction gives a plain
// v17 action that each test then alters. Command-line tests compare the text the action builds.
// Run tests script the tool's output and exit code, run the action through its hooks, and then
// read the log, the recorded context calls and the arguments the tool received.
class MSBuildActionTest : public DotNetActionTest {
 protected:
  void SetUp() override {
    DotNetActionTest::SetUp();
    StandardMachine();
    // The locator's cache is static and outlives a test, so locations found earlier in the process
    // are dropped first.
    TMSBuildLocator::ClearCache();
    std::filesystem::create_directories(folder_.Path() + "/msb");
    tool_ = TFakeDotNetMachine::AddTool(folder_.Path() + "/msb", "MSBuild.exe");
    std::string error;
    ASSERT_TRUE(TProcessEnvironment::TrySet("MSBuild17Path", tool_, error));
    std::ofstream(folder_.Path() + "/p.proj") << "<Project/>";
  }
  // The variable belongs to the whole process; left set, it would point later tests at a tool in a
  // folder that is gone.
  void TearDown() override {
    std::string error;
    TProcessEnvironment::TryUnset("MSBuild17Path", error);
    DotNetActionTest::TearDown();
  }
  // The baseline for the tests: v17 matches the variable set in SetUp, and structured logging is
  // off, so tests of the logger protocol have to switch it on.
  std::shared_ptr<TRunnable<TMSBuildAction>> NewAction() {
    auto action = Start<TMSBuildAction>();
    action->SetBuildFile("%Dir%/p.proj");
    action->SetMSBuildVersion(v17);
    action->SetStructuredLogging(false);
    return action;
  }
  // Joins each integer metric's name and text with a slash, so a warning count of 3 becomes the
  // pair "Compiler/Warnings" and 3, in the order sent.
  std::vector<std::pair<std::string, int64_t>> Metrics() const {
    std::vector<std::pair<std::string, int64_t>> out;
    for (const auto& record : context_->Records(TFakeActionContext::Call::MetricInt)) {
      out.emplace_back(record.name + "/" + record.text, record.number);
    }
    return out;
  }
  // The logger assembly is expected in the program's own folder, with quotes around the path. The
  // v4.0 assembly is the one for the v17 that NewAction sets.
  std::string Logger() const {
    return "\"" + TPathUtils::GetProgramFolder() + "Kilnworks.MSBuild.Logging.v4.0.dll\"";
  }

  std::string tool_;
};

// One row of the command-line table. The function changes the action from NewAction, and <dir> in
// the expected text stands for the test's folder, which is known only at run time.
struct CommandLineCase {
  const char* name;
  void (*configure)(TMSBuildAction&);
  const char* commandLine;
};

class MSBuildCommandLineTest : public MSBuildActionTest, public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(MSBuildCommandLineTest, Builds) {
  auto action = NewAction();
  GetParam().configure(*action);
  EXPECT_EQ(CommandLine(*action), InFolder(GetParam().commandLine)) << Log();
}

void Plain(TMSBuildAction&) {}
// For v3 both /nr:false and /m disappear, though the action's other settings are those of the
// plain case.
void Version3(TMSBuildAction& a) { a.SetMSBuildVersion(v3); }
// Property names are matched without regard to case, but each line keeps its own spelling: A=1 and
// a=2 give /p:A="1" and /p:a="1". The line without a name is left out, and B without an equals
// sign gets an empty value.
void RepeatedName(TMSBuildAction& a) {
  TStringList lines;
  lines.SetText("A=1\n=skipped\na=2\nB\n");
  a.SetProperties(lines);
}
void TrailingDelimiter(TMSBuildAction& a) {
  TStringList lines;
  lines.SetText("Out=\"C:\\out\\\"\nTwo=C:\\x\\\\\n");
  a.SetProperties(lines);
}
// Each target is quoted on its own and the semicolon stays outside the quotes. The processor count
// turns /m into /m:"2", and switching NoLogo off removes /nologo.
void TwoTargets(TMSBuildAction& a) {
  a.SetTargets("A;B");
  a.SetMaxCPUCount(2);
  a.SetNoLogo(false);
  a.SetLogLevel(llDetailed);
}
// Used by a test of its own and not by the table, because the expected line holds the logger's
// path in the program folder. Switching DisableNodeReuse off removes /nr:false.
void QuietStructured(TMSBuildAction& a) {
  a.SetStructuredLogging(true);
  a.SetLogLevel(llQuiet);
  a.SetDisableNodeReuse(false);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MSBuildCommandLineTest,
    ::testing::Values(
        CommandLineCase{"Plain", Plain, "/v:normal /nr:false /nologo /m \"<dir>/p.proj\""},
        CommandLineCase{"Version3HasNoNodeReuseNorParallelSwitch", Version3, "/v:normal /nologo \"<dir>/p.proj\""},
        CommandLineCase{"RepeatedNameTakesTheFirstValue", RepeatedName,
                        "/v:normal /nr:false /p:A=\"1\" /p:a=\"1\" /p:B=\"\" /nologo /m \"<dir>/p.proj\""},
        CommandLineCase{"TrailingDelimiterDoubled", TrailingDelimiter,
                        "/v:normal /nr:false /p:Out=\"C:\\out\\\\\" /p:Two=\"C:\\x\\\\\" /nologo /m \"<dir>/p.proj\""},
        CommandLineCase{"Targets", TwoTargets, "/v:detailed /nr:false /target:\"A\";\"B\" /m:\"2\" \"<dir>/p.proj\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MSBuildActionTest, QuietStructuredLoggingWritesTwoLoggers) {
  auto action = NewAction();
  QuietStructured(*action);
  EXPECT_EQ(CommandLine(*action), "/v:quiet /nologo /logger:KilnworksLogger," + Logger() + " /logger:NullLogger," +
                                      Logger() + " /noconlog /m \"" + folder_.Path() + "/p.proj\"");
}

// Checks what arrives after the command line has been split: the quotes are gone, a doubled
// trailing backslash is single again, and "A";"B" has become the one argument /target:A;B. The
// tool also has to start in the project's folder.
TEST_F(MSBuildActionTest, TheToolGetsTheArguments) {
  auto action = NewAction();
  TrailingDelimiter(*action);
  action->SetTargets("A;B");
  EXPECT_TRUE(Hooks(*action).Run()) << Log();
  EXPECT_EQ(TFakeDotNetMachine::RecordedArguments(tool_),
            (std::vector<std::string>{"/v:normal", "/nr:false", "/p:Out=C:\\out\\", "/p:Two=C:\\x\\", "/nologo",
                                      "/target:A;B", "/m", folder_.Path() + "/p.proj"}));
  EXPECT_EQ(TFakeDotNetMachine::RecordedFolder(tool_), folder_.Path());
  EXPECT_TRUE(Logged("Information: Using : " + tool_)) << Log();
}

TEST_F(MSBuildActionTest, MissingProjectIsReported) {
  auto action = NewAction();
  action->SetBuildFile("%Dir%/none.proj");
  // The marker shows that no command line was built; the reason goes to the log as an error.
  EXPECT_EQ(CommandLine(*action), "<failed>");
  EXPECT_TRUE(Logged("Error: Project file does not exist : " + folder_.Path() + "/none.proj")) << Log();
}

TEST_F(MSBuildActionTest, PlainSummarySendsTheMetrics) {
  auto action = NewAction();
  // In plain mode the counts come from the summary text: 3 and 0 here. The zero is sent as a
  // metric as well.
  TFakeDotNetMachine::Script(tool_, "Build succeeded.\n    3 Warning(s)\n    0 Error(s)\n", "", 0);
  EXPECT_TRUE(Hooks(*action).Run()) << Log();
  EXPECT_EQ(Metrics(), (std::vector<std::pair<std::string, int64_t>>{{"Compiler/Warnings", 3}, {"Compiler/Errors", 0}}));
  EXPECT_TRUE(LogHolds("    3 Warning(s)")) << Log();
  EXPECT_TRUE(LogHolds("Parameters: ")) << Log();
}

TEST_F(MSBuildActionTest, StructuredRunRebuildsTheGroupsAndLeavesTheFailureToTheLogger) {
  auto action = NewAction();
  action->SetStructuredLogging(true);
  // Tag 13 opens a group, 12 logs an error, 11 a warning, and 18 logs its text and then closes the
  // group. The 16 that follows finds no open group and must change nothing. Only tags 12 and 11
  // count, hence one error and one warning.
  TFakeDotNetMachine::Script(tool_, "|13|Build p.proj\n|12|boom\n|11|careful\n|18|failed\n|16|\n|10|after\n", "", 1);
  EXPECT_FALSE(Hooks(*action).Run());
  std::vector<std::string> groups;
  for (const auto& record : context_->Records()) {
    if (record.kind == TFakeActionContext::Call::StartGroup) groups.push_back("open " + record.name);
    if (record.kind == TFakeActionContext::Call::EndGroup) groups.push_back("close");
  }
  EXPECT_EQ(groups, (std::vector<std::string>{"open Build p.proj", "close"}));
  // The extra close lost no line.
  EXPECT_TRUE(Logged("Information: after")) << Log();
  EXPECT_TRUE(Logged("Error: boom")) << Log();
  // Exit code 1 still fails the run, but a structured run adds no general failure line, since the
  // tool's own error has been logged.
  EXPECT_FALSE(LogHolds("Action Failed")) << Log();
  EXPECT_FALSE(LogHolds("Parameters: ")) << Log();
  EXPECT_EQ(Metrics(), (std::vector<std::pair<std::string, int64_t>>{{"Compiler/Warnings", 1}, {"Compiler/Errors", 1}}));
}

// A structured run normally leaves the parameters out of the log; the diagnostic level brings them
// back.
TEST_F(MSBuildActionTest, DiagnosticStructuredRunLogsTheParameters) {
  auto action = NewAction();
  action->SetStructuredLogging(true);
  action->SetLogLevel(llDiagnostic);
  EXPECT_TRUE(Hooks(*action).Run()) << Log();
  EXPECT_TRUE(LogHolds("Parameters: /v:diagnostic")) << Log();
  // The qualified name calls the base class's getter directly, past any override in the MSBuild
  // action, and so checks the base setting after the run.
  EXPECT_TRUE(action->TKWExecuteAbstractAction::GetLogProcessParameters());
}

TEST_F(MSBuildActionTest, PlainFailureIsReported) {
  auto action = NewAction();
  TFakeDotNetMachine::Script(tool_, "", "", 2);
  // Without structured logging a non-zero exit code is reported by the action itself, even when
  // the tool printed nothing.
  EXPECT_FALSE(Hooks(*action).Run());
  EXPECT_TRUE(LogHolds("Action Failed")) << Log();
}

TEST_F(MSBuildActionTest, PasswordShowsMaskedInThePropertyGroup) {
  auto action = NewAction();
  action->SetStructuredLogging(true);
  TStringList lines;
  lines.SetText("Secret=%Pw%\n");
  action->SetProperties(lines);
  EXPECT_TRUE(Hooks(*action).Run()) << Log();
  EXPECT_TRUE(Logged("Information: Secret : *****")) << Log();
  EXPECT_FALSE(LogHolds("s3cret")) << Log();
  // The tool must get the real value while the log shows the mask. Index 2 is the first property,
  // after /v and /nr:false.
  EXPECT_EQ(TFakeDotNetMachine::RecordedArguments(tool_)[2], "/p:Secret=s3cret");
  bool grouped = false;
  for (const auto& record : context_->Records(TFakeActionContext::Call::StartGroup)) {
    grouped = grouped || (record.name == "Setting Project Properties" && record.groupType == gtActionProperties);
  }
  EXPECT_TRUE(grouped);
}

TEST_F(MSBuildActionTest, StoredActionWithoutVersionTakesItsFrameworks) {
  for (const auto& [framework, expected] :
       std::vector<std::pair<std::string, TMSBuildVersion>>{{"v4.5", v4}, {"v3.5", v35}, {"v2.0", v2}}) {
    TMSBuildAction action;
    action.SetOverrideSDKDefault(true);
    action.SetSDKVersion(framework);
    action.Loaded();
    EXPECT_EQ(action.GetMSBuildVersion(), expected) << framework;
  }
  TMSBuildAction kept;
  kept.SetMSBuildVersion(v15);
  kept.Loaded();
  EXPECT_EQ(kept.GetMSBuildVersion(), v15);
}

TEST_F(MSBuildActionTest, ValidatesTheProjectAndDescribesIt) {
  TMSBuildAction action;
  auto errors = std::make_shared<TRecordingValidationError>();
  EXPECT_FALSE(action.Validate(errors));
  EXPECT_EQ(errors->Lines, (std::vector<std::string>{"Project File=Project file has not been set"}));
  action.SetBuildFile("a.sln");
  EXPECT_EQ(action.GetFormattedDescription(), "MSBuild Project [ a.sln ]");
  // The outer single quotes are removed and the lone trailing backslash is doubled. On the next
  // line the value already ends in two, so none is added.
  EXPECT_EQ(QuoteMSBuildArg("'x\\'"), "\"x\\\\\"");
  EXPECT_EQ(QuoteMSBuildArg("x\\\\"), "\"x\\\\\"");
}

}  // namespace
}  // namespace quillon::testing
