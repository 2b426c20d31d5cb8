// FxCop: the switches of its properties, the runs against the fake tool (exit-code bits, output
// and its "Messages" metric, an unrunnable tool, expansion failures), the validation rules and
// the option object's detection over a seeded registry.
#include "plugins/dotnet/fxcop/fxcop_action.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/actions/recording_validation_errors.h"
#include "core/options/option_round_trip.h"
#include "platform/registry_store.h"
#include "plugins/dotnet/dotnet_console_fixture.h"
#include "plugins/dotnet/fxcop/fxcop_options.h"
#include "plugins/dotnet/fxcop/fxcop_output.h"

namespace quillon::testing {
namespace {

// The action with its run reachable and the fixture's variables.
class TRunnableFxCop : public TKWFxCopAction {
 public:
  // StartFxCop fills this before it calls StartAction, so the action expands against the fixture's
  // variables; until then the override hands back null.
  std::shared_ptr<IVariableNameSpace> Variables;
  std::shared_ptr<IVariableNameSpace> GetVariableNameSpace() override { return Variables; }
  bool Run() { return Execute(); }
};

class FxCopTest : public DotNetConsoleTest {
 protected:
  // The option class is registered before the shared options object is asked for, and the fake
  // tool's path is stored in it, so a test starts with a known location. Tests about a missing or
  // broken tool overwrite that path before they run the action.
  void SetUp() override {
    DotNetConsoleTest::SetUp();
    OptionsService()->RegisterOption(OptionsClassOf<TKWFxCopOptions>(), "FXCOPICON");
    std::filesystem::create_directories(folder_.Path() + "/fxcop");
    tool_ = TFakeDotNetMachine::AddTool(folder_.Path() + "/fxcop", "FxCopCmd.exe");
    fxcop_options::FxCopOptions()->SetFxCopExe(tool_);
  }
  // Builds a fresh action in a fixed order: variables, context, then the project as root object.
  // Each call also replaces context_, so Metrics() reads the transcript of the action started
  // last.
  std::shared_ptr<TRunnableFxCop> StartFxCop() {
    auto action = std::make_shared<TRunnableFxCop>();
    action->Variables = variables_;
    context_ = std::make_shared<TFakeActionContext>();
    action->StartAction(context_);
    action->SetRootObject(project_);
    started_.push_back(action);
    return action;
  }
  // The smallest setup that counts as complete without a project file: targets together with
  // rules. It yields "/f:a.dll /r:r.dll /c". Neither file is created, and the runs built on it
  // still succeed.
  std::shared_ptr<TRunnableFxCop> Analysis() {
    auto action = StartFxCop();
    action->SetTargets("a.dll");
    action->SetRules("r.dll");
    return action;
  }
  // Keeps the transcript lines that begin with "MetricInt ", in order and with repeats, so a test
  // can see a metric sent twice and in which sequence. The rfind with position 0 is a prefix test.
  std::vector<std::string> Metrics() const {
    std::vector<std::string> lines;
    for (const std::string& line : context_->Transcript()) {
      if (line.rfind("MetricInt ", 0) == 0) lines.push_back(line);
    }
    return lines;
  }
  // The path AddTool returned; the same string is the key for scripting the tool and for reading
  // back its recorded arguments and folder.
  std::string tool_;
};

// Params is the whole expected text, not a fragment, so a switch that appears unasked fails the
// case too. Name becomes the test's suffix, which GoogleTest wants unique and made of letters,
// digits or underscores.
struct TSwitchCase {
  const char* Name;
  std::function<void(TKWFxCopAction&)> Set;
  const char* Params;
};

class FxCopSwitchTest : public FxCopTest, public ::testing::WithParamInterface<TSwitchCase> {};

// Calls GetParams directly, so no process starts. Most cases set neither a project file nor both
// targets and rules, which shows that building the switches does not depend on the validation
// rules.
TEST_P(FxCopSwitchTest, BuildsTheSwitches) {
  auto action = StartFxCop();
  GetParam().Set(*action);
  TFxCopParams params;
  ASSERT_TRUE(action->GetParams(params)) << Log();
  EXPECT_EQ(params.Value, GetParam().Params);
}

// The "New" case shows that output capture is on for a fresh action: it alone gives "/c", and
// "Everything" loses that switch by turning capture off. Lists differ: targets and excluded rules
// become one switch per item, while the analysed types stay together as "/t:N.A,N.B".
INSTANTIATE_TEST_SUITE_P(
    Cases, FxCopSwitchTest,
    ::testing::Values(
        TSwitchCase{"New", [](TKWFxCopAction&) {}, "/c"},
        TSwitchCase{"Targets", [](TKWFxCopAction& a) { a.SetTargets("a.dll,\"c:\\my dir\\b.dll\""); },
                    "/f:a.dll /f:\"c:\\my dir\\b.dll\" /c"},
        TSwitchCase{"ExcludedRules", [](TKWFxCopAction& a) { a.SetExludeRules("R1,R2"); }, "/rid:-R1 /rid:-R2 /c"},
        TSwitchCase{"ApplyWithoutTransformation", [](TKWFxCopAction& a) { a.SetApplyXSLToReport(true); }, "/c"},
        TSwitchCase{"Transformation",
                    [](TKWFxCopAction& a) {
                      // The stylesheet is what lets the apply flag through: the case above sets
                      // the same flag without one and gets no "/aXsl". The space in the output
                      // name brings the quotes.
                      a.SetTransformationXSL("t.xsl");
                      a.SetApplyXSLToReport(true);
                      a.SetOutXSL("o x.xsl");
                    },
                    "/cXsl:t.xsl /aXsl /oXsl:\"o x.xsl\" /c"},
        TSwitchCase{"Everything",
                    [](TKWFxCopAction& a) {
                      a.SetRules("r.dll");
                      a.SetDirectories("deps");
                      a.SetImportReports("old.xml");
                      a.SetOutputFilename("out.xml");
                      a.SetPlatformFolder("plat");
                      a.SetAnalyzeTypes("N.A,N.B");
                      a.SetCaptureOutput(false);
                      a.SetSummaryReport(true);
                      a.SetVerboseReport(true);
                      a.SetUpdateProjectFile(true);
                      a.SetSearchGac(true);
                      a.SetCulture("en");
                      a.SetIgnoreGenerated(true);
                      // The extra arguments are expected last, after the switches built from
                      // properties.
                      a.SetAdditionalCommandLineArgs("/extra");
                    },
                    "/r:r.dll /directory:deps /i:old.xml /o:out.xml /plat:plat /t:N.A,N.B /s /v /u /searchgac "
                    "/culture:en /igc /extra"}),
    [](const ::testing::TestParamInfo<TSwitchCase>& info) { return std::string(info.param.Name); });

TEST_F(FxCopTest, TheToolFolderReplacesFxCopDirInTheProjectFile) {
  // The folder taken from the tool's path keeps its closing backslash, and the project file adds
  // its own, hence the doubled separator in both expected texts. The working folder is the
  // expanded project path cut after its last separator, while the description keeps the variable
  // unexpanded.
  fxcop_options::FxCopOptions()->SetFxCopExe("C:\\Tools\\FxCop\\FxCopCmd.exe");
  auto action = StartFxCop();
  action->SetProjectFile("$(FxCopDir)\\Projects\\all.FxCop");
  TFxCopParams params;
  ASSERT_TRUE(action->GetParams(params));
  EXPECT_EQ(params.Value, "/p:C:\\Tools\\FxCop\\\\Projects\\all.FxCop /c");
  EXPECT_EQ(params.WorkingFolder, "C:\\Tools\\FxCop\\\\Projects\\");
  EXPECT_EQ(action->GetFormattedDescription(), "FxCop [ $(FxCopDir)\\Projects\\all.FxCop ]");
}

TEST_F(FxCopTest, ThePasswordShowsMaskedInTheLoggedLine) {
  auto action = Analysis();
  // The password is expanded twice with different results: masked for the log, plain for the
  // process. Checking the recorded arguments as well matters, since a tool that was handed the
  // asterisks would satisfy the log checks alone.
  action->SetAdditionalCommandLineArgs("/key:%Pw%");
  ASSERT_TRUE(action->Run()) << Log();
  EXPECT_TRUE(Logged("Information: Calling FxCop with command line: /f:a.dll /r:r.dll /c /key:*****")) << Log();
  EXPECT_FALSE(LogHolds("s3cret")) << Log();
  EXPECT_EQ(TFakeDotNetMachine::RecordedArguments(tool_),
            (std::vector<std::string>{"/f:a.dll", "/r:r.dll", "/c", "/key:s3cret"}));
}

TEST_F(FxCopTest, AFailedOptionalExpansionStartsNothing) {
  auto action = Analysis();
  // Out XSL is an optional property: its failed expansion is logged and Run returns false, before
  // the command line is logged. A target with the same undefined variable behaves differently and
  // throws, as the next test shows.
  action->SetOutXSL("%Nope%.xsl");
  EXPECT_FALSE(action->Run());
  EXPECT_TRUE(LogHolds("Error expanding Out XSL : ")) << Log();
  EXPECT_FALSE(LogHolds("Calling FxCop")) << Log();
  EXPECT_TRUE(TFakeDotNetMachine::RecordedArguments(tool_).empty());
}

TEST_F(FxCopTest, AnUndefinedVariableInATargetFailsBeforeTheTool) {
  auto action = Analysis();
  action->SetTargets("%Nope%.dll");
  // The exception leaves Run instead of becoming a false result, so a caller has to be ready for
  // both kinds of failure. The empty record proves the process was not started.
  EXPECT_ANY_THROW(action->Run());
  EXPECT_TRUE(TFakeDotNetMachine::RecordedArguments(tool_).empty());
}

TEST_F(FxCopTest, KnownBitsBecomeErrorLinesBeforeTheOutput) {
  // Exit code 0x14 is 0x10 plus 0x04, so two bits are set and two error lines follow the heading.
  // The three "Messages" lines probe the metric: "17 x" counts as 17, a bare "17" as 0, and the
  // one with a single space before the colon gives no metric, which leaves two entries.
  TFakeDotNetMachine::Script(tool_, "first\nMessages  : 17 x\nMessages  : 17\nMessages : 5 x\nsecond\n", "", 0x14);
  auto action = Analysis();
  // Capture is off, yet the output is expected in the log: a failing exit code brings it out
  // regardless. SuccessWithoutCaptureLogsNoOutput holds the other half of this rule.
  action->SetCaptureOutput(false);
  EXPECT_FALSE(action->Run());
  const std::vector<std::string> messages = Messages();
  const auto start = std::find(messages.begin(), messages.end(), "Error: FXCOP ERROR(S):");
  // This must stop the test when the heading is absent. Otherwise the range below would be empty
  // and the comparison would say little about the cause. Comparing from the heading to the end
  // ignores earlier lines but allows nothing extra afterwards.
  ASSERT_NE(start, messages.end()) << Log();
  EXPECT_EQ(std::vector<std::string>(start, messages.end()),
            (std::vector<std::string>{"Error: FXCOP ERROR(S):", "Error: Could not load the project file",
                                      "Error: Could not load a rules library", "Information: first",
                                      "Information: Messages  : 17 x", "Information: Messages  : 17",
                                      "Information: Messages : 5 x", "Information: second"}));
  EXPECT_EQ(Metrics(), (std::vector<std::string>{"MetricInt Static_Analysis/Messages=17",
                                                 "MetricInt Static_Analysis/Messages=0"}));
}

// A process here cannot end with 0x400: the bits are read directly.
TEST_F(FxCopTest, AnUnknownBitFailsWithoutErrorLines) {
  // Messages() accumulates over the calls. The first call adds nothing, so the second check sees
  // just the lines for 0x1000000, a bit that does have the "Unknown error" text. Both codes fail;
  // zero is the success value.
  auto action = Analysis();
  EXPECT_FALSE(action->SendErrorMessage(0x400));
  EXPECT_TRUE(Messages().empty()) << Log();
  EXPECT_FALSE(action->SendErrorMessage(0x1000000));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Error: FXCOP ERROR(S):", "Error: Unknown error"}));
  EXPECT_TRUE(action->SendErrorMessage(0));
}

TEST_F(FxCopTest, SuccessWithoutCaptureLogsNoOutput) {
  TFakeDotNetMachine::Script(tool_, "hidden line", "", 0);
  auto action = Analysis();
  action->SetCaptureOutput(false);
  EXPECT_TRUE(action->Run()) << Log();
  EXPECT_FALSE(LogHolds("hidden line")) << Log();
  // Without a project file there is no folder to derive, so the tool runs in the current directory
  // of this process.
  EXPECT_EQ(TFakeDotNetMachine::RecordedFolder(tool_), std::filesystem::current_path().string());
}

TEST_F(FxCopTest, TheProjectFolderIsTheToolsFolder) {
  auto action = StartFxCop();
  // The working folder comes from the expanded project path, so "%Dir%/all.FxCop" leads to the
  // test's folder. The project file itself is not created and the run still succeeds.
  action->SetProjectFile("%Dir%/all.FxCop");
  EXPECT_TRUE(action->Run()) << Log();
  EXPECT_EQ(TFakeDotNetMachine::RecordedFolder(tool_), folder_.Path());
}

TEST_F(FxCopTest, AnUnrunnableToolSaysWhy) {
  const std::string broken = folder_.Path() + "/fxcop/broken.exe";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // run. The file exists, which takes the action past the missing-location check and makes the
  // launch itself fail.
  std::ofstream(broken) << "not a program";
  fxcop_options::FxCopOptions()->SetFxCopExe(broken);
  auto action = Analysis();
  EXPECT_FALSE(action->Run());
  EXPECT_TRUE(LogHolds("Error: Error running FXCop : Failed to execute program. Error : ")) << Log();
}

TEST_F(FxCopTest, WithoutALocationNothingStarts) {
  // An empty path makes the options look for the tool in the registry. The two variables point
  // that search at folders under the test's own, where no key was written, so a copy installed on
  // the machine cannot change the result.
  fxcop_options::FxCopOptions()->SetFxCopExe("");
  ::setenv("QUILLON_USER_REGISTRY_DIR", (folder_.Path() + "/registry/user").c_str(), 1);
  ::setenv("QUILLON_MACHINE_REGISTRY_DIR", (folder_.Path() + "/registry/machine").c_str(), 1);
  auto action = Analysis();
  // A non-fatal check on purpose of order: the test must go on to unset the variables even when
  // this fails, or later tests in the process would inherit them.
  EXPECT_FALSE(action->Run());
  ::unsetenv("QUILLON_USER_REGISTRY_DIR");
  ::unsetenv("QUILLON_MACHINE_REGISTRY_DIR");
  EXPECT_TRUE(Logged("Error: The path to the FxCop executable has not been set under Tools->Options->.NET Tools"))
      << Log();
}

// The result says whether the line has the prefix, with two spaces before the colon, and not
// whether a number was read. A matching line without a usable number still returns true and sets
// the count to 0; starting from -1 shows that the count is really written.
TEST(FxCopOutputTest, OnlyTheExactPrefixCarriesACount) {
  int32_t count = -1;
  EXPECT_TRUE(FxCopMessagesCount("Messages  : 17 x", count));
  EXPECT_EQ(count, 17);
  EXPECT_TRUE(FxCopMessagesCount("Messages  : 17", count));
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(FxCopMessagesCount("Messages  : many words", count));
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(FxCopMessagesCount("Messages : 17 x", count));
}

TEST_F(FxCopTest, ValidationWithAndWithoutAList) {
  auto action = StartFxCop();
  // With the GAC search on, targets without rules are accepted; turning it off makes the same
  // properties fail. Lines collects over both calls, so the single entry also shows that the first
  // call reported nothing.
  action->SetSearchGac(true);
  action->SetTargets("a.dll");
  auto errors = std::make_shared<TRecordingValidationError>();
  EXPECT_TRUE(action->Validate(errors));
  action->SetSearchGac(false);
  EXPECT_FALSE(action->Validate(errors));
  EXPECT_EQ(errors->Lines,
            (std::vector<std::string>{"ProjectFile=Either ProjectFile or both Targets and Rules must be specified"}));
  errors->Lines.clear();
  fxcop_options::FxCopOptions()->SetFxCopExe("");
  // The project file settles the rule about targets and rules, which leaves the missing tool path
  // and the missing output as the two expected entries, in that order.
  action->SetProjectFile("all.FxCop");
  action->SetCaptureOutput(false);
  ::setenv("QUILLON_USER_REGISTRY_DIR", (folder_.Path() + "/registry/user").c_str(), 1);
  ::setenv("QUILLON_MACHINE_REGISTRY_DIR", (folder_.Path() + "/registry/machine").c_str(), 1);
  EXPECT_FALSE(action->Validate(errors));
  ::unsetenv("QUILLON_USER_REGISTRY_DIR");
  ::unsetenv("QUILLON_MACHINE_REGISTRY_DIR");
  EXPECT_EQ(errors->Lines, (std::vector<std::string>{
                               "FxCop Options=The path to FxCopCmd.exe has not been set in the options",
                               "OutputFilename=Either OutputFilename or CaptureOutput must be set"}));
  action->SetProjectFile("");
  action->SetCaptureOutput(false);
  // With no error list to fill, the messages go to the log instead, worded with a closing
  // exclamation mark.
  EXPECT_FALSE(action->ExecuteValidate(nullptr));
  EXPECT_TRUE(Logged("Error: Either OutputFilename or CaptureOutput must be set!")) << Log();
  EXPECT_TRUE(Logged("Error: Either ProjectFile or both Targets and Rules must be specified!")) << Log();
}

// ---- Detection.

class FxCopDetectionTest : public OptionsFixture {
 protected:
  // The variables are set before the store is created, so the keys a test writes land in the same
  // folders the options object reads when it searches.
  FxCopDetectionTest() {
    ::setenv("QUILLON_USER_REGISTRY_DIR", (folder_.Path() + "/registry/user").c_str(), 1);
    ::setenv("QUILLON_MACHINE_REGISTRY_DIR", (folder_.Path() + "/registry/machine").c_str(), 1);
    store_ = NewRegistryStore();
  }
  ~FxCopDetectionTest() override {
    ::unsetenv("QUILLON_USER_REGISTRY_DIR");
    ::unsetenv("QUILLON_MACHINE_REGISTRY_DIR");
  }
  // Registry strings are stored with their terminating zero, which is added here. A failed ASSERT
  // leaves this helper but not the calling test.
  void Value(TRegistryRoot root, const std::string& key, const std::string& name, const std::string& text) {
    ASSERT_TRUE(store_->WriteValue(root, key, name, {REG_SZ, text + '\0'}));
  }
  // Makes a plain file where the search expects the tool. It is not runnable, and need not be, as
  // these tests look no further than the path that was found.
  std::string Tool(const std::string& folder) {
    std::filesystem::create_directories(folder_.Path() + "/" + folder);
    const std::string path = folder_.Path() + "/" + folder + "/FxCopCmd.exe";
    std::ofstream(path) << "program";
    return path;
  }
  // Names a folder without creating it, so a registry value can point to a place that holds no
  // tool.
  std::string Folder(const std::string& name) const { return folder_.Path() + "/" + name; }

  TempFolder folder_;
  std::shared_ptr<IRegistryStore> store_;
};

constexpr const char* kFxCopKey = "Software\\Microsoft\\FxCop";

TEST_F(FxCopDetectionTest, TheInstalledAssemblyWinsWithoutAnExistenceTest) {
  // The key's own name carries the path, with "|" in place of the separators:
  // "|opt|fx|FxCopCmd.exe" becomes "/opt/fx/FxCopCmd.exe". That file is not created, while the
  // user's InstallRoot below has a real one and still loses.
  ASSERT_TRUE(store_->CreateKey(TRegistryRoot::CurrentUser,
                                "SOFTWARE\\Microsoft\\Installer\\Assemblies\\|opt|fx|FxCopCmd.exe"));
  Value(TRegistryRoot::CurrentUser, kFxCopKey, "InstallRoot", Folder("user"));
  Tool("user");
  TKWFxCopOptions options;
  EXPECT_EQ(options.GetFxCopExe(), "/opt/fx/FxCopCmd.exe");
  // Finding a path by search changes the options, although nothing but the getter was called.
  EXPECT_TRUE(options.IsModified());
}

TEST_F(FxCopDetectionTest, AUserKeyWithoutInstallRootStopsBeforeTheMachine) {
  Value(TRegistryRoot::CurrentUser, kFxCopKey, "Other", "x");
  Value(TRegistryRoot::LocalMachine, kFxCopKey, "InstallRoot", Folder("machine"));
  Tool("machine");
  TKWFxCopOptions options;
  // The user's key exists but lacks InstallRoot, and that ends the search with an empty result
  // even though the machine's key is complete. Once the user's key is deleted the same object
  // finds the machine's tool, so an empty result is not remembered.
  EXPECT_EQ(options.GetFxCopExe(), "");
  ASSERT_TRUE(store_->DeleteKey(TRegistryRoot::CurrentUser, kFxCopKey, true));
  EXPECT_EQ(options.GetFxCopExe(), Folder("machine") + "/FxCopCmd.exe");
}

TEST_F(FxCopDetectionTest, TheDevelopmentEnvironmentsInTheirOrder) {
  const std::string edev = "Software\\Microsoft\\VisualStudio\\%s\\Setup\\EDev";
  auto key = [&](const std::string& version) {
    std::string text = edev;
    return text.replace(text.find("%s"), 2, version);
  };
  Value(TRegistryRoot::LocalMachine, key("9.0"), "FxCopDir", Folder("vs9"));  // no file there
  Value(TRegistryRoot::LocalMachine, key("8.0"), "FxCopDir", Folder("vs8"));
  Value(TRegistryRoot::LocalMachine, key("8.0Exp"), "FxCopDir", Folder("vs8exp"));
  // Tools are added from the lowest rank to the highest, so each new one has to beat those already
  // there: 8.0Exp, then 8.0, then 9.0. A registered folder without the file is passed over.
  Tool("vs8exp");
  TKWFxCopOptions options;
  EXPECT_EQ(options.GetFxCopExe(), Folder("vs8exp") + "/FxCopCmd.exe");
  Tool("vs8");
  // Clearing the path is what makes the next read search again; a path already found would be
  // returned as it stands.
  options.SetFxCopExe("");
  EXPECT_EQ(options.GetFxCopExe(), Folder("vs8") + "/FxCopCmd.exe");
  Tool("vs9");
  options.SetFxCopExe("");
  EXPECT_EQ(options.GetFxCopExe(), Folder("vs9") + "/FxCopCmd.exe");
}

TEST_F(FxCopDetectionTest, TheStoredPathRoundTrips) {
  EXPECT_EQ(OptionRoundTripTest::SavedAfterLoading<TKWFxCopOptions>("FxCopExe=/t/FxCopCmd.exe\r\n"),
            "FxCopExe=/t/FxCopCmd.exe\r\n");
  TKWFxCopOptions options;
  options.SetFxCopExe("/t/FxCopCmd.exe");
  // The variable is matched regardless of case and its replacement ends with the separator, so
  // "$(fxcopdir)Rules" needs none of its own to become "/t/Rules".
  EXPECT_EQ(options.ReplaceFxCopDir("$(fxcopdir)Rules"), "/t/Rules");
}

}  // namespace
}  // namespace quillon::testing
