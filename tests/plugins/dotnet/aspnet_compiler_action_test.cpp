// Precompile ASP.NET 2.0 Application: the path, target and strong-name switches, the required
// values that stop a run, the log line before the tool starts, and the version a new action
// starts on.
#include "plugins/dotnet/aspnet_compiler_action.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/dotnet/support/dotnet_action_fixture.h"

namespace quillon::testing {
namespace {

// Turns a table of settings into checks of the compiler's command line. Each case names a function
// that configures a new action, the text expected for it and the arguments the tool should
// receive; "<dir>" in them stands for the test's folder. The shared test installs a fake compiler
// in the v4.0 framework folder, starts the action, applies the settings and compares both forms.
// The separate tests after the table cover an empty target folder, the starting directory and the
// default version.
struct CompilerCase {
  const char* name;
  void (*configure)(TASPNetCompilerAction&);
  const char* commandLine;
  std::vector<std::string> arguments;
};

class CompilerCommandLineTest : public DotNetActionTest, public ::testing::WithParamInterface<CompilerCase> {};

TEST_P(CompilerCommandLineTest, BuildsTheTextAndTheToolReceivesItsArguments) {
  StandardMachine();
  // The standard machine is set up first, because the fake goes into its v4.0 folder, where a new
  // action looks for the compiler.
  const std::string tool = TFakeDotNetMachine::AddTool(machine_.FrameworkFolder("v4.0"), "aspnet_compiler.exe");
  auto action = Start<TASPNetCompilerAction>();
  GetParam().configure(*action);
  ExpectToolCall(*action, tool, GetParam().commandLine, GetParam().arguments);
  // The log names the tool without its folder, and InFolder puts the test's folder into the
  // expected text as the action would.
  EXPECT_TRUE(Logged("Information: Command Line: aspnet_compiler.exe " + InFolder(GetParam().commandLine))) << Log();
}

void NewAction(TASPNetCompilerAction&) {}
void Metabase(TASPNetCompilerAction& a) {
  a.SetUsePathSpecifier(apMetabase);
  a.SetFullMetabasePath("/LM/W3SVC/1/Root/app");
}
void Physical(TASPNetCompilerAction& a) {
  a.SetUsePathSpecifier(apVirtualPhysical);
  a.SetVirtualDirPath("/app");
  // The blank decides the quoting: the text needs quotes around the path, while the tool receives
  // it as one argument without them.
  a.SetPhysicalDirPath("%Dir%/my site");
}
// A full rebuild is requested too, yet no -c is expected. The -d in the result is the debug switch
// and takes no value; the path after it is the target folder, a positional argument.
void Target(TASPNetCompilerAction& a) {
  a.SetUseTargetDir(true);
  a.SetTargetDirPath("%Dir%/out");
  a.SetMakeUpdatable(true);
  a.SetOverwrite(true);
  a.SetDebug(true);
  a.SetFixedNames(true);
  a.SetFullRebuild(true);  // in place only
  a.SetErrorStack(true);
}
// The reverse of the target case: -c appears and -fixednames is dropped, because no target folder
// is used.
void InPlaceRebuild(TASPNetCompilerAction& a) {
  a.SetFullRebuild(true);
  a.SetFixedNames(true);  // with a target folder only
}
// Both extra settings are on, but the expected line carries only the key file; with a key
// container the same two settings do produce their switches.
void KeyFileWithDelay(TASPNetCompilerAction& a) {
  a.SetUseStrongName(snKeyFile);
  a.SetKeyFilePath("k.snk");
  a.SetDelaySigning(true);
  a.SetAllowPartiallyTrusted(true);
}
void KeyContainer(TASPNetCompilerAction& a) {
  a.SetUseStrongName(snKeyContainer);
  a.SetKeyContainerName("Container");
  a.SetDelaySigning(true);
  a.SetAllowPartiallyTrusted(true);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompilerCommandLineTest,
    ::testing::Values(
        CompilerCase{"NewActionCompilesTheRootInPlace", NewAction, "-v /", {"-v", "/"}},
        CompilerCase{"Metabase", Metabase, "-m /LM/W3SVC/1/Root/app", {"-m", "/LM/W3SVC/1/Root/app"}},
        CompilerCase{"PhysicalWithBlank", Physical, "-v /app -p \"<dir>/my site\"", {"-v", "/app", "-p", "<dir>/my site"}},
        CompilerCase{"TargetFolder", Target, "-v / -u -f -d <dir>/out -fixednames -errorstack",
                     {"-v", "/", "-u", "-f", "-d", "<dir>/out", "-fixednames", "-errorstack"}},
        CompilerCase{"InPlaceRebuild", InPlaceRebuild, "-v / -c", {"-v", "/", "-c"}},
        CompilerCase{"KeyFileTakesNoDelaySign", KeyFileWithDelay, "-v / -keyfile k.snk", {"-v", "/", "-keyfile", "k.snk"}},
        CompilerCase{"KeyContainer", KeyContainer, "-v / -keycontainer Container -aptca -delaySign",
                     {"-v", "/", "-keycontainer", "Container", "-aptca", "-delaySign"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DotNetActionTest, PrecompileWithAnEmptyTargetFolderStartsNothing) {
  StandardMachine();
  const std::string tool = TFakeDotNetMachine::AddTool(machine_.FrameworkFolder("v4.0"), "aspnet_compiler.exe");
  auto action = Start<TASPNetCompilerAction>();
  action->SetUseTargetDir(true);
  // The run fails before the tool starts. The empty record proves it, as even a new action passes
  // "-v /" to a tool that does start.
  EXPECT_FALSE(Hooks(*action).Run());
  EXPECT_TRUE(Logged("Error: Target Directory Path is empty")) << Log();
  EXPECT_TRUE(TFakeDotNetMachine::RecordedArguments(tool).empty());
}

TEST_F(DotNetActionTest, PrecompileRunsInItsStartingDirectory) {
  StandardMachine();
  const std::string tool = TFakeDotNetMachine::AddTool(machine_.FrameworkFolder("v4.0"), "aspnet_compiler.exe");
  auto action = Start<TASPNetCompilerAction>();
  action->SetStartingDirectory("%Dir%");
  EXPECT_TRUE(Hooks(*action).Run()) << Log();
  // The variable is expanded before the folder is used, so the tool sees the real path and not
  // "%Dir%".
  EXPECT_EQ(TFakeDotNetMachine::RecordedFolder(tool), folder_.Path());
  EXPECT_EQ(action->GetFormattedDescription(), "Precompile ASP.NET 2.0 Application [ / ]");
}

TEST_F(DotNetActionTest, PrecompileOverAnOlderDefaultStartsOnAnExplicitV20) {
  machine_.AddFramework("v1.1", true);
  machine_.AddFramework("v2.0", true);
  // Install follows the AddFramework calls, so both versions are in place when the action looks
  // for them.
  machine_.Install();
  // Makes v1.1 the default, and is a named local so that it lasts while the action is created. The
  // action cannot use that version, so it starts with the override on and v2.0 chosen.
  TScopedHostedVersion hosted("v1.1");
  auto action = Start<TASPNetCompilerAction>();
  EXPECT_TRUE(action->GetOverrideSDKDefault());
  EXPECT_EQ(action->GetSDKVersion(), "v2.0");
}

}  // namespace
}  // namespace quillon::testing
