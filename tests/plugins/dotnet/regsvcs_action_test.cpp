// Serviced Components Installation Tool: the mode switches, the switches each mode leaves out,
// values joined to their switch by ":", the run in the assembly's folder and its log line.
#include "plugins/dotnet/regsvcs_action.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/actions/recording_validation_errors.h"
#include "plugins/dotnet/support/dotnet_action_fixture.h"

namespace quillon::testing {
namespace {

// Checks what regsvcs is given for several setups, as text and as received arguments, then the
// folder it ran in and the line logged for it. Each case is a function applied to an action that
// already has its assembly; Uninstall builds on Everything, so the difference between their
// expected texts is what the mode leaves out. The last test covers validation, which has to work
// with no framework installed.
struct RegsvcsCase {
  const char* name;
  void (*configure)(TRegsvcsAction&);
  const char* commandLine;
  std::vector<std::string> arguments;
};

class RegsvcsCommandLineTest : public DotNetActionTest, public ::testing::WithParamInterface<RegsvcsCase> {};

TEST_P(RegsvcsCommandLineTest, BuildsTheTextAndRunsInTheAssemblysFolder) {
  StandardMachine();
  // Only the folder is made, because the tool is started in it; x.dll itself is not created.
  std::filesystem::create_directories(folder_.Path() + "/asm");
  const std::string tool = TFakeDotNetMachine::AddTool(machine_.FrameworkFolder("v4.0"), "regsvcs.exe");
  auto action = Start<TRegsvcsAction>();
  action->SetAssemblyFile("%Dir%/asm/x.dll");
  GetParam().configure(*action);
  ExpectToolCall(*action, tool, GetParam().commandLine, GetParam().arguments);
  // Reads what the call above left behind, as does the log check after it, so both must follow
  // that call.
  EXPECT_EQ(TFakeDotNetMachine::RecordedFolder(tool), folder_.Path() + "/asm");
  EXPECT_TRUE(Logged("Information: Command line : regsvcs " + InFolder(GetParam().commandLine))) << Log();
}

// Changes nothing, so its case shows what a new action gives: /fc and /reconfig.
void Defaults(TRegsvcsAction&) {}
// The flag is set on purpose: in create mode neither /reconfig nor /noreconfig may appear.
void CreateWithoutReconfiguring(TRegsvcsAction& a) {
  a.SetCreateMode(raCreate);
  a.SetNoReconfigure(true);
}
// The folder with a space gets quotes after the colon, while the name that comes with its own
// quotes loses them: "App" in quotes becomes /appname:App. The mode set here gives two switches,
// /fc and /exapp.
void Everything(TRegsvcsAction& a) {
  a.SetCreateMode(raFindExpect);
  a.SetAppRootDir("%Dir%/app root");
  a.SetAppName("\"App\"");
  a.SetPartitionName("P");
  a.SetComponentsOnly(true);
  a.SetUseExistingTypeLibrary(true);
  a.SetNoReconfigure(true);
  a.SetTlbFileName("t.tlb");
  a.SetQuietMode(true);
}
// The mode is set last because Everything sets one of its own. Against that case, /componly,
// /extlb, /noreconfig and /tlb drop out, while the folder, application, partition and quiet
// switches stay.
void Uninstall(TRegsvcsAction& a) {
  Everything(a);
  a.SetCreateMode(raUninstall);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegsvcsCommandLineTest,
    ::testing::Values(
        RegsvcsCase{"FindOrCreate", Defaults, "/fc /reconfig <dir>/asm/x.dll", {"/fc", "/reconfig", "<dir>/asm/x.dll"}},
        RegsvcsCase{"CreateHasNoReconfigureSwitch", CreateWithoutReconfiguring, "/c <dir>/asm/x.dll",
                    {"/c", "<dir>/asm/x.dll"}},
        RegsvcsCase{"Everything", Everything,
                    "/fc /exapp /appdir:\"<dir>/app root\" /appname:App /parname:P /componly /extlb /noreconfig "
                    "/tlb:t.tlb /q <dir>/asm/x.dll",
                    {"/fc", "/exapp", "/appdir:<dir>/app root", "/appname:App", "/parname:P", "/componly", "/extlb",
                     "/noreconfig", "/tlb:t.tlb", "/q", "<dir>/asm/x.dll"}},
        RegsvcsCase{"UninstallLeavesTheInstallSwitchesOut", Uninstall,
                    "/u /appdir:\"<dir>/app root\" /appname:App /parname:P /q <dir>/asm/x.dll",
                    {"/u", "/appdir:<dir>/app root", "/appname:App", "/parname:P", "/q", "<dir>/asm/x.dll"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DotNetActionTest, RegsvcsValidatesOnlyTheAssembly) {
  machine_.Install();  // no framework: the version checks wait for the run
  auto action = Start<TRegsvcsAction>();
  auto errors = std::make_shared<TRecordingValidationError>();
  EXPECT_FALSE(action->Validate(errors));
  EXPECT_EQ(errors->Lines, (std::vector<std::string>{"Assembly File Name=No Assembly specified to register."}));
  // A bare name is enough: the test creates no such file, and Validate still accepts it.
  action->SetAssemblyFile("x.dll");
  EXPECT_TRUE(action->Validate(errors));
  EXPECT_EQ(action->GetFormattedDescription(), "Serviced Components Installation Tool  [REGSVCS] [ x.dll ]");
  // No mode was set on this action, so this is the default, the one behind /fc in the FindOrCreate
  // case.
  EXPECT_EQ(action->GetCreateMode(), raFindCreate);
}

}  // namespace
}  // namespace quillon::testing
