// NAnt Project against a fake nant.exe compiled with the file version of NAnt 0.84 or 0.86:
// the framework switch by version, the logging and indent switches, properties and targets as
// NAnt splits them, the missing build file and nant.exe, the missing option object, the
// masked property in the log, and the option's round trip.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/actions/recording_validation_errors.h"
#include "core/options/option_round_trip.h"
#include "plugins/dotnet/dotnet_console_fixture.h"
#include "plugins/dotnet/nant/nant_action.h"
#include "plugins/dotnet/pages/nant_frames.h"
#include "plugins/dotnet/support/fake_nant.h"

namespace quillon::testing {
namespace {

// Tests that need the tool call UseNAnt first and NewAction second. Those that skip UseNAnt run
// without a NAnt option object, and one test depends on exactly that.
class NAntTest : public DotNetConsoleTest {
 protected:
  // The fake is compiled for the given version because the action reads the version from the
  // executable and picks its framework switch by it.
  void UseNAnt(const std::string& version) {
    tool_ = BuildFakeNAnt(version);
    if (tool_.empty()) GTEST_SKIP() << "mcs or mono is not installed";
    // The fake records beside itself: copy it into the test's folder so tests stay apart.
    std::filesystem::create_directories(folder_.Path() + "/nant");
    std::filesystem::copy_file(tool_, folder_.Path() + "/nant/nant.exe");
    // From here on tool_ names the copy, so the option, the expected command and the recorded
    // arguments all refer to the same file.
    tool_ = folder_.Path() + "/nant/nant.exe";
    // The option object exists only after registration, so this has to come before the location is
    // set.
    nant_options::Register();
    nant_options::NAntOptions()->SetNAntLocation(tool_);
  }
  // An empty project is written first because the action refuses a build file that does not exist.
  // %Dir% expands to the test's folder, which the expected lines write as <dir>.
  std::shared_ptr<TRunnable<TNAntAction>> NewAction() {
    std::ofstream(folder_.Path() + "/default.build") << "<project/>";
    auto action = StartInProject<TNAntAction>();
    action->SetBuildFile("%Dir%/default.build");
    return action;
  }
  std::string tool_;
};

TEST_F(NAntTest, NewNAntTakesTheTargetFrameworkAndOldTheDefaultOne) {
  UseNAnt("0.86.0.0");
  auto action = NewAction();
  action->SetFramework("net-2.0");
  // The two expectations differ on purpose: the first is the quoted command line, the second is
  // the arguments as the tool received them, with the quotes gone.
  ExpectToolCall(*action, tool_, "-buildfile:\"<dir>/default.build\" -targetframework:\"net-2.0\"",
                 {"-buildfile:<dir>/default.build", "-targetframework:net-2.0"});
  EXPECT_EQ(TFakeDotNetMachine::RecordedFolder(tool_), folder_.Path());
  EXPECT_DOUBLE_EQ(TNAntAction::NAntVersion(tool_), 0.86);
}

TEST_F(NAntTest, OldNAntTakesTheDefaultFramework) {
  UseNAnt("0.84.0.0");
  auto action = NewAction();
  action->SetFramework("net-2.0");
  // Only the built line is compared here; the same framework value now appears under the older
  // switch name.
  EXPECT_EQ(CommandLine(*action), InFolder("-buildfile:\"<dir>/default.build\" -defaultframework:\"net-2.0\""));
}

TEST_F(NAntTest, SwitchesPropertiesAndTargetsSplitAsNAntReadsThem) {
  UseNAnt("0.86.0.0");
  auto action = NewAction();
  action->SetLogLevel(TNAntLogLevel::llDebug);
  action->SetIndentLevel(TNAntIndent::i3);
  action->SetNoLogo(true);
  action->SetOutputToLog(true);
  action->SetLogFile("%Dir%/nant.log");
  TStringList lines;
  // Three rules meet in this text. The line with a blank name is dropped. Values are looked up by
  // name without regard to case and the first match wins, so A gets "b c" from the first line and
  // not "other". The value is not quoted, so its space splits it and "c" arrives as a separate
  // argument.
  lines.SetText("a=b c\n =skipped\nA=other\n");
  action->SetProperties(lines);
  action->SetTargets("build test");
  ExpectToolCall(*action, tool_,
                 "-debug -buildfile:\"<dir>/default.build\" -D:a=b c -D:A=b c -logfile:\"<dir>/nant.log\" -nologo "
                 "-indent:\"3\" build test",
                 {"-debug", "-buildfile:<dir>/default.build", "-D:a=b", "c", "-D:A=b", "c", "-logfile:<dir>/nant.log",
                  "-nologo", "-indent:3", "build", "test"});
}

TEST_F(NAntTest, PasswordInAPropertyIsMaskedInTheLog) {
  UseNAnt("0.86.0.0");
  auto action = NewAction();
  TStringList lines;
  lines.SetText("secret=%Pw%\n");
  action->SetProperties(lines);
  EXPECT_TRUE(Hooks(*action).Run()) << Log();
  // Index 0 is the build file switch, so the property is at index 1, and there it carries the real
  // password.
  EXPECT_EQ(TFakeDotNetMachine::RecordedArguments(tool_)[1], "-D:secret=s3cret");
  EXPECT_TRUE(LogHolds("-D:secret=*****")) << Log();
  EXPECT_FALSE(LogHolds("s3cret")) << Log();
}

TEST_F(NAntTest, MissingBuildFileAndMissingNAnt) {
  UseNAnt("0.86.0.0");
  auto action = NewAction();
  action->SetBuildFile("%Dir%/none.build");
  EXPECT_EQ(CommandLine(*action), "<failed>");
  EXPECT_TRUE(Logged("Error: Build file does not exist : " + folder_.Path() + "/none.build")) << Log();
  // The build file is still missing at this point, so the nant.exe message has to appear
  // regardless of that. The message also shows that %Dir% in the option's location is expanded.
  nant_options::NAntOptions()->SetNAntLocation("%Dir%/gone/nant.exe");
  EXPECT_EQ(CommandLine(*action), "<failed>");
  EXPECT_TRUE(Logged("Error: [" + folder_.Path() + "/gone/nant.exe] not found, check location in Options")) << Log();
}

// UseNAnt is left out on purpose. The build file exists during the run, so the missing executable
// is the cause of that failure.
TEST_F(NAntTest, WithoutTheOptionObjectThereIsNoExecutable) {
  auto action = NewAction();
  EXPECT_FALSE(Hooks(*action).Run());
  EXPECT_TRUE(Logged("Error: Target executable not specified.")) << Log();
  auto errors = std::make_shared<TRecordingValidationError>();
  action->SetBuildFile("");
  EXPECT_FALSE(action->Validate(errors));
  // Both problems are reported in one pass; validation does not stop at the first one.
  EXPECT_EQ(errors->Lines, (std::vector<std::string>{"NAnt Options=Path to nant.exe not defined",
                                                     "Build File=Build file has not been set"}));
  EXPECT_EQ(action->GetFormattedDescription(), "NAnt Project [  ]");
}

TEST_F(NAntTest, PageKeepsAnEmptyRowAndDropsItWhenWriting) {
  auto action = NewAction();
  TStringList lines;
  lines.SetText("a=1\n");
  action->SetProperties(lines);
  action->SetIndentLevel(TNAntIndent::i2);
  TNAntFrame page;
  page.ReadActionData(*action);
  // One property gives two rows, because the grid keeps a blank one at the end for a new entry.
  // Writing the page back must not turn that row into a property.
  EXPECT_EQ(page.Grid().RowCount(), 2);
  // Level i2 is item 3 of the list, so the position is not the number in the level's name.
  EXPECT_EQ(page.Control("cbIndent").ItemIndex, 3);
  page.Control("cbLogLevel").ItemIndex = 2;
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetProperties().Text(), "a=1\n");
  EXPECT_EQ(action->GetLogLevel(), TNAntLogLevel::llVerbose);
}

TEST_F(NAntTest, OptionPageAndLoadingMarkTheObject) {
  TKWNAntOptions options;
  TNAntOptionsFrame page;
  page.Location.Text = "/opt/nant/nant.exe";
  // The page writes through the option page interface, and the write must also mark the object as
  // modified, not just change its text.
  static_cast<IKWOptionPage&>(page).WriteOptions(options);
  EXPECT_EQ(options.GetNAntLocation(), "/opt/nant/nant.exe");
  EXPECT_TRUE(options.IsModified());
}

// The class adds nothing of its own. It gives these cases a suite name, which the test and the
// instantiation below must share.
class NAntOptionsRoundTrip : public OptionRoundTripTest {};

TEST_P(NAntOptionsRoundTrip, KeepsTheLocation) {
  // Each case carries the function that loads its stored text into an option object and returns
  // the text saved from it.
  EXPECT_EQ(GetParam().savedAfterLoading(GetParam().stored), GetParam().saved);
}

// Loading nothing still saves the key with an empty value, and saved lines end in CR LF.
INSTANTIATE_TEST_SUITE_P(Cases, NAntOptionsRoundTrip,
                         ::testing::Values(OptionRoundTripCase{"Empty",
                                                               &OptionRoundTripTest::SavedAfterLoading<TKWNAntOptions>,
                                                               "", "NAntLocation=\r\n"},
                                           OptionRoundTripCase{"Stored",
                                                               &OptionRoundTripTest::SavedAfterLoading<TKWNAntOptions>,
                                                               "NAntLocation=/opt/nant.exe\r\n",
                                                               "NAntLocation=/opt/nant.exe\r\n"}),
                         RoundTripName);

}  // namespace
}  // namespace quillon::testing
