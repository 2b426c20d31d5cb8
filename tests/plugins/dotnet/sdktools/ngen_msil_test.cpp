// The native image generator and IL assembler actions: their command lines, what the tool
// receives, the logged command line, the working folder and validation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/actions/recording_validation_errors.h"
#include "plugins/dotnet/sdktools/msil_assembler_action.h"
#include "plugins/dotnet/sdktools/ngen_actions.h"
#include "plugins/dotnet/support/dotnet_action_fixture.h"

namespace quillon::testing {
namespace {

// Tests that run a tool go through StartWithTool. Those that only look at the command line, the
// starting folder or validation prepare the machine and start the action directly, since no
// executable is needed for that.
class NGenMsilTest : public DotNetActionTest {
 protected:
  // The action itself is asked for its framework folder and tool name, so the fake executable
  // lands where the action will look for it. That is why the action has to be started before the
  // tool is added. The path comes back through the reference for later queries.
  template <class A>
  std::shared_ptr<TRunnable<A>> StartWithTool(std::string& tool) {
    StandardMachine();
    auto action = Start<A>();
    tool = TFakeDotNetMachine::AddTool(action->GetFrameWorkPath(), action->GetDotNetTool());
    return action;
  }
};

TEST_F(NGenMsilTest, QueuedInstallOfAPathWithABlank) {
  std::string tool;
  auto action = StartWithTool<TKWNGen20InstallAction>(tool);
  action->SetAssemblyPath("%Dir%/a b.dll");
  action->SetQueued(true);
  // A queued install carries the suffix ":3", while the queued update in the next test writes a
  // bare "/queue". The two must not be merged into one shared switch.
  EXPECT_EQ(CommandLine(*action), InFolder("install \"<dir>/a b.dll\" /queue:3"));
  EXPECT_TRUE(Hooks(*action).Run()) << Log();
  EXPECT_EQ(TFakeDotNetMachine::RecordedArguments(tool),
            (std::vector<std::string>{"install", InFolder("<dir>/a b.dll"), "/queue:3"}));
  // No working folder was set: it is derived from the assembly path, so "%Dir%/a b.dll" runs in
  // the expansion of "%Dir%".
  EXPECT_EQ(TFakeDotNetMachine::RecordedFolder(tool), folder_.Path());
  EXPECT_TRUE(LogHolds("Command line : ngen install")) << Log();
}

TEST_F(NGenMsilTest, UpdateQueuedAndVerbose) {
  StandardMachine();
  auto action = Start<TKWNGen20UpdateAction>();
  action->SetQueued(true);
  action->SetVerbose(true);
  EXPECT_EQ(CommandLine(*action), "update /queue /verbose");
  // An update names no assembly, so there is no path to take a folder from and the result is
  // empty.
  EXPECT_EQ(Hooks(*action).StartingDir("/x/ngen.exe"), "");
}

TEST_F(NGenMsilTest, CacheNameWithPropertiesIsQuotedAndRunsInNoFolder) {
  StandardMachine();
  auto action = Start<TKWNGen20UninstallAction>();
  action->SetUseAssemblyName(true);
  // The blank after the comma is what makes quotes necessary; unquoted, the name would reach the
  // tool as two arguments.
  action->SetAssemblyName("Lib, Version=1.0.0.0");
  action->SetDebug(true);
  action->SetUseExecConfig(true);
  action->SetExeConfigPath("%Dir%/r un.exe");
  // For /ExeConfig the quotes go round the value after the colon, not round the whole switch.
  EXPECT_EQ(CommandLine(*action), InFolder("uninstall \"Lib, Version=1.0.0.0\" /Debug /ExeConfig:\"<dir>/r un.exe\""));
  // An assembly name has no folder, and the folder of the configuration executable is not used in
  // its place, although that path is set.
  EXPECT_EQ(Hooks(*action).StartingDir("/x/ngen.exe"), "");
  EXPECT_EQ(action->GetFormattedDescription(), "NGen 2.0 Uninstall Native Image [ Lib, Version=1.0.0.0 ]");
}

TEST_F(NGenMsilTest, UnexpandablePathFailsTheAction) {
  std::string tool;
  auto action = StartWithTool<TKWNGen20InstallAction>(tool);
  // A failed expansion ends the run with an error before the tool starts; the raw variable text is
  // never passed on.
  action->SetAssemblyPath("%NoSuchVariable%");
  EXPECT_FALSE(Hooks(*action).Run());
  EXPECT_TRUE(LogHolds("Assembly Path could not be expanded.")) << Log();
  EXPECT_TRUE(TFakeDotNetMachine::RecordedArguments(tool).empty());
}

TEST_F(NGenMsilTest, IlasmNewActionBuildsAnExe) {
  std::string tool;
  auto action = StartWithTool<TKWMSILAssemblerAction>(tool);
  // One source per line. The empty middle line is dropped instead of becoming an empty argument,
  // and just the path with a blank gets quotes. With no output kind chosen, /exe is written.
  action->SetSourceFile("a.il\n\n%Dir%/b c.il\n");
  EXPECT_EQ(CommandLine(*action), InFolder("/exe a.il \"<dir>/b c.il\""));
  EXPECT_TRUE(Hooks(*action).Run()) << Log();
  EXPECT_EQ(TFakeDotNetMachine::RecordedArguments(tool),
            (std::vector<std::string>{"/exe", "a.il", InFolder("<dir>/b c.il")}));
  EXPECT_TRUE(LogHolds("Command line : ilasm /exe")) << Log();
}

TEST_F(NGenMsilTest, IlasmEverySwitchInOrder) {
  StandardMachine();
  auto action = Start<TKWMSILAssemblerAction>();
  // The source is set first but comes last in the text: the action fixes the order of the
  // switches, not the order of these calls. Each of the four numbers is set together with its
  // override flag; the test above leaves the flags alone and gets none of these switches.
  action->SetSourceFile("a.il");
  action->SetOverrideFileAlignment(true);
  action->SetFileAlignment(512);
  action->SetOverrideImageBase(true);
  action->SetImageBase(4194304);
  action->SetOverrideImageSubsystem(true);
  action->SetImageSubsystem(3);
  action->SetOverrideImageFlags(true);
  action->SetImageFlags(-1);
  action->SetDebug(true);
  // /dll takes the place of the /exe seen in the default case, so the two never stand together
  // here.
  action->SetBuildDLL(true);
  action->SetQuiet(true);
  action->SetUseKey(true);
  action->SetKey("@src");
  action->SetResourceFile("r.res");
  action->SetOutputFile("o ut.dll");
  EXPECT_EQ(CommandLine(*action),
            "/alignment=512 /base=4194304 /subsystem=3 /flags=-1 /debug /dll /quiet /key:@src /res:r.res "
            "/output:\"o ut.dll\" a.il");
}

TEST_F(NGenMsilTest, IlasmWithoutSourceIsInvalid) {
  StandardMachine();
  auto action = Start<TKWMSILAssemblerAction>();
  auto errors = std::make_shared<TRecordingValidationError>();
  EXPECT_FALSE(action->Validate(errors));
  EXPECT_EQ(errors->Lines, (std::vector<std::string>{"Source File(s)=No source file specified."}));
}

}  // namespace
}  // namespace quillon::testing
