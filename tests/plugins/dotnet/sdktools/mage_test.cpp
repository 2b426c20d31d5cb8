// The manifest tool's action: its three command lines, the password masked in the log but not
// on the tool's line, failure judged from the output as well as the exit code, the working
// folder and validation; and its two pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/actions/recording_validation_errors.h"
#include "plugins/dotnet/pages/mage_frames.h"
#include "plugins/dotnet/sdktools/mage_action.h"
#include "plugins/dotnet/support/dotnet_action_fixture.h"

namespace quillon::testing {
namespace {

// Tests that run the tool begin with StartMage, set properties on the action, run it through Hooks
// and then read back what the fake mage.exe recorded under tool_. The validation and page tests
// call StandardMachine and Start themselves, so tool_ stays empty there and must not be passed to
// the fake machine.
class MageTest : public DotNetActionTest {
 protected:
  // The order matters: the machine is prepared before the action starts, and the action must exist
  // before the tool is added, because its SDK path decides where mage.exe is put. "%Dir%" expands
  // to the test's own folder, which later serves as the expected working folder.
  std::shared_ptr<TRunnable<TKWMageAction>> StartMage() {
    StandardMachine();
    auto action = Start<TKWMageAction>();
    tool_ = TFakeDotNetMachine::AddTool(action->GetSDKPath(), "mage.exe");
    action->SetProjectPath("%Dir%");
    action->SetProjectName("App");
    return action;
  }
  std::string tool_;
};

TEST_F(MageTest, ANewApplicationManifestReachesMageAsTwoWordsAndAddsNoDefaultSwitches) {
  auto action = StartMage();
  // The trailing backslash must not reach the command line. Under the usual Windows argument rules
  // a backslash before a closing quote escapes that quote, so "<dir>/bin\" would run on into
  // whatever follows. The expected text therefore ends in /bin".
  action->SetApplicationFilesPath("%Dir%/bin\\");
  EXPECT_EQ(CommandLine(*action), InFolder("-New Application -Name \"App\" -FromDirectory \"<dir>/bin\""));
  EXPECT_TRUE(Hooks(*action).Run()) << Log();
  // The text above has quotes and the recorded list has none: quoting only keeps a value together
  // as one argument. "-New Application" is written without quotes precisely so that it splits in
  // two.
  EXPECT_EQ(TFakeDotNetMachine::RecordedArguments(tool_),
            (std::vector<std::string>{"-New", "Application", "-Name", "App", "-FromDirectory", InFolder("<dir>/bin")}));
  EXPECT_EQ(TFakeDotNetMachine::RecordedFolder(tool_), folder_.Path());
}

TEST_F(MageTest, ADeploymentManifestNamesItsManifestProviderAndLocalInstall) {
  auto action = StartMage();
  action->SetManifestType(mmDeployment);
  action->SetAppManifestPath("a.manifest");
  action->SetProviderUrl("http://h/a");
  // False is written out as -Install "false" instead of the switch being left off. The processor,
  // by contrast, appears here because it was set and is absent from the application manifest test,
  // where it was not.
  action->SetInstallLocal(false);
  action->SetTargetProcessor("x86");
  action->SetTrustLevel("FullTrust");  // application manifests only
  EXPECT_EQ(CommandLine(*action),
            "-New Deployment -Name \"App\" -Processor \"x86\" -AppManifest \"a.manifest\" -ProviderUrl "
            "\"http://h/a\" -Install \"false\"");
}

TEST_F(MageTest, ThePasswordIsMaskedInTheLogButReachesTheTool) {
  auto action = StartMage();
  action->SetManifestType(mmUpdate);
  action->SetUpdateTarget("a.manifest");
  action->SetCertificate("c.pfx");
  // The password is given as a variable, so the test covers the expanded value: "%Pw%" becomes
  // s3cret on the tool's line, while the log must show the mask and hold the expanded text
  // nowhere.
  action->SetCertPassword("%Pw%");
  EXPECT_TRUE(Hooks(*action).Run()) << Log();
  EXPECT_TRUE(LogHolds("-Update \"a.manifest\" -Name \"App\" -CertFile \"c.pfx\" -Password ****")) << Log();
  EXPECT_FALSE(LogHolds("s3cret")) << Log();
  const auto arguments = TFakeDotNetMachine::RecordedArguments(tool_);
  // An assertion that stops the test, since calling back() on an empty vector is undefined
  // behaviour.
  ASSERT_FALSE(arguments.empty());
  EXPECT_EQ(arguments.back(), "s3cret");
}

TEST_F(MageTest, AnUnrecognisedArgumentFailsTheRunThoughTheToolExitsWithZero) {
  auto action = StartMage();
  action->SetApplicationFilesPath("bin");
  // The exit code is 0, so the text in the output is the one thing that can make this run fail.
  TFakeDotNetMachine::Script(tool_, "line one\nUnrecognized command line argument '-x'\n", "", 0);
  EXPECT_FALSE(Hooks(*action).Run()) << Log();
  const auto messages = Messages();
  // One message has to contain both lines. Logging line by line would give a count of 0, because
  // no message would hold both texts, and logging the block twice would give 2.
  EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                          [](const std::string& m) {
                            return m.find("line one") != std::string::npos &&
                                   m.find("Unrecognized command line argument") != std::string::npos;
                          }),
            1)
      << Log();  // the output logged as one block
  // The same action runs again with harmless output and succeeds, which ties the first failure to
  // the text and shows that the verdict is not carried over between runs.
  TFakeDotNetMachine::Script(tool_, "all fine\n", "", 0);
  EXPECT_TRUE(Hooks(*action).Run()) << Log();
}

TEST_F(MageTest, AnUpdateWithoutTargetStartsNothing) {
  auto action = StartMage();
  action->SetManifestType(mmUpdate);
  EXPECT_FALSE(Hooks(*action).Run());
  EXPECT_TRUE(LogHolds("TargetManifest is empty")) << Log();
  // The fake tool records its arguments when it is started, so an empty list shows that the run
  // was refused before any process began.
  EXPECT_TRUE(TFakeDotNetMachine::RecordedArguments(tool_).empty());
}

TEST_F(MageTest, AnUnexpandableProjectPathRunsInTheCurrentFolderWithAWarning) {
  auto action = StartMage();
  action->SetProjectPath("%Nowhere%");
  // A project path that cannot be expanded gives an empty starting folder, not the raw
  // "%Nowhere%". The folder of the executable passed in is not used as a fallback either.
  EXPECT_EQ(Hooks(*action).StartingDir("/x/mage.exe"), "");
  EXPECT_TRUE(Logged("Warning: Warning: working directory is blank")) << Log();
}

TEST_F(MageTest, ValidationReportsEveryMissingValue) {
  StandardMachine();
  auto action = Start<TKWMageAction>();
  // A password without a certificate is an error of its own, which accounts for the fourth line
  // expected below.
  action->SetCertPassword("pw");
  auto errors = std::make_shared<TRecordingValidationError>();
  EXPECT_FALSE(action->Validate(errors));
  EXPECT_EQ(errors->Lines,
            (std::vector<std::string>{"Project Path=Project path is not set", "Project Name=Project name is not set",
                                      "Application Files=Application files path is not set",
                                      "Certificate Password=A Certificate has not been set"}));
  // The recorder keeps adding to Lines, so it is cleared before the second pass. Project path and
  // name are still missing and take positions 0 and 1; position 2 now asks for the application
  // manifest instead of the application files, because the required path depends on the manifest
  // type.
  action->SetManifestType(mmDeployment);
  errors->Lines.clear();
  action->Validate(errors);
  EXPECT_EQ(errors->Lines.at(2), "Application Manifest Path=Path not set");
  EXPECT_EQ(action->GetFormattedDescription(), "Manifest Generation and Editing Tool [MAGE] [  ]");
}

TEST_F(MageTest, TheModePageEnablesOnlyTheChosenModesFieldsAndTheListsShowTheStoredText) {
  StandardMachine();
  auto action = Start<TKWMageAction>();
  // "Custom" is not an entry of the trust level list, so that box shows no selection, index -1.
  // The processor was never set and shows the first entry, index 0.
  action->SetTrustLevel("Custom");
  TKWMageActionFrame options;
  options.ReadActionData(*action);
  EXPECT_EQ(options.Control("ComboBoxTargetProcessor").ItemIndex, 0);
  EXPECT_EQ(options.Control("ComboBoxTrustLevel").ItemIndex, -1);
  // The choice travels back as text: index 3 is stored in the action as "amd64", not as a number.
  options.Control("ComboBoxTargetProcessor").ItemIndex = 3;
  options.WriteActionData(*action);
  EXPECT_EQ(action->GetTargetProcessor(), "amd64");

  // No manifest type has been set on this action, so the enabled application files field also pins
  // down the default mode.
  TKWMageModeFrame modes;
  modes.ReadActionData(*action);
  EXPECT_TRUE(modes.Control("RzButtonEditApplicationFiles").Enabled);
  EXPECT_FALSE(modes.Control("RzEditProviderUrl").Enabled);
  // Choosing a mode switches the fields at once, but the action is changed only when
  // WriteActionData is called.
  modes.ChooseMode("RadioButtonUpdateManifest");
  EXPECT_FALSE(modes.Control("RzButtonEditApplicationFiles").Enabled);
  EXPECT_TRUE(modes.Control("RzButtonEditUpdateTargetManifest").Enabled);
  modes.WriteActionData(*action);
  EXPECT_EQ(action->GetManifestType(), mmUpdate);
}

}  // namespace
}  // namespace quillon::testing
