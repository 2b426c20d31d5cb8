// The three global assembly cache actions: the command line each builds from its properties,
// what the tool receives, the checks that stop a run before the tool starts, validation and
// the descriptions of the project tree.
#include "plugins/dotnet/gac_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/actions/recording_validation_errors.h"
#include "plugins/dotnet/support/dotnet_action_fixture.h"

namespace quillon::testing {
namespace {

// Lets a table row name the action class to build. Configure functions that cast down to the
// uninstall or list class depend on their row carrying the matching value.
enum class Kind { Install, Uninstall, List };

class GacActionTest : public DotNetActionTest {
 protected:
  // Returns the common base, which is what the configure functions take. The null after the switch
  // is reached just for a value outside the enumerators, and the tests dereference the result
  // unchecked.
  std::shared_ptr<TKWGACAction> StartKind(Kind kind) {
    switch (kind) {
      case Kind::Install: return Start<TGACInstallAction>();
      case Kind::Uninstall: return Start<TGACUninstallAction>();
      case Kind::List: return Start<TGACListAction>();
    }
    return nullptr;
  }
};

// The text and the arguments are stated separately because quoting lives in between: the text /i
// "<dir>/x.dll" must arrive as the two arguments /i and <dir>/x.dll.
struct GacCase {
  const char* name;
  Kind kind;
  void (*configure)(TKWGACAction&);
  const char* commandLine;  // with <dir> for the test's folder
  std::vector<std::string> arguments;
};

// Each pass searches again from the start and replaces the five characters of the marker, until
// none is left. The folder must not contain "<dir>" itself, or the loop would not end.
std::string Replaced(std::string text, const std::string& dir) {
  for (std::size_t at; (at = text.find("<dir>")) != std::string::npos;) text.replace(at, 5, dir);
  return text;
}

class GacCommandLineTest : public GacActionTest, public ::testing::WithParamInterface<GacCase> {};

TEST_P(GacCommandLineTest, BuildsTheTextAndTheToolReceivesItsArguments) {
  StandardMachine();
  // The tool is placed in the v3.5 SDK folder, the one the action is expected to choose on the
  // standard machine. A run that chose another SDK would leave no record here and fail the
  // comparison.
  const std::string tool = TFakeDotNetMachine::AddTool(machine_.SdkFolder("v3.5"), "gacutil.exe");
  const GacCase& c = GetParam();
  auto action = StartKind(c.kind);
  c.configure(*action);
  // The text is built once for this check and again by the run, on the same action, so building it
  // must not alter the properties.
  EXPECT_EQ(CommandLine(*action), Replaced(c.commandLine, folder_.Path()));
  EXPECT_TRUE(Hooks(*action).Run()) << Log();
  std::vector<std::string> expected;
  for (const std::string& argument : c.arguments) expected.push_back(Replaced(argument, folder_.Path()));
  EXPECT_EQ(TFakeDotNetMachine::RecordedArguments(tool), expected);
  // The tool runs in its own folder.
  EXPECT_EQ(TFakeDotNetMachine::RecordedFolder(tool), machine_.SdkFolder("v3.5"));
}

// Sets both a list file and a path to show that the list decides: "unused.dll" appears nowhere in
// the expected arguments. The space in the list's name shows that it travels as one argument.
void ForcedListInstall(TKWGACAction& a) {
  a.SetForce(true);
  a.SetUseListFile(true);
  a.SetAssemblyListFile("%Dir%/a list.txt");
  a.SetAssemblyPath("unused.dll");
}
// The path already has quotes, and the expected text has a single pair, so they must not be
// doubled.
void PathInstall(TKWGACAction& a) { a.SetAssemblyPath("\"%Dir%/x.dll\""); }
// The scheme, identifier and description follow /r in that order, ahead of /i, and each is quoted
// even when it has no space. Tests reuse this as a complete setup and then change one part of it.
void CountedInstall(TKWGACAction& a) {
  a.SetAssemblyPath("x.dll");
  a.SetReferenceCount(true);
  a.SetRefScheme("s");
  a.SetRefID("id");
  a.SetRefDescription("d e");
}
// Texts with quotes and a closing backslash still reach the tool as three arguments.
void CountedInstallWithQuotes(TKWGACAction& a) {
  CountedInstall(a);
  a.SetRefID(R"(say "id")");
  a.SetRefDescription(R"(C:\d e\)");
}
// Both choices are switched on at once, and the list file takes precedence over the path. The cast
// is valid just for an uninstall action, so the row must use Kind::Uninstall.
void ListAndPathUninstall(TKWGACAction& a) {
  a.SetUseListFile(true);
  static_cast<TGACUninstallAction&>(a).SetUseAssemblyPath(true);
  a.SetAssemblyListFile("l.txt");
  a.SetAssemblyPath("p.dll");
}
// The path flag is what makes the path count here; the name is set as well and must not reach the
// command line.
void PathUninstall(TKWGACAction& a) {
  static_cast<TGACUninstallAction&>(a).SetUseAssemblyPath(true);
  a.SetAssemblyPath("p.dll");
  a.SetAssemblyName("ignored");
}
// A full assembly name holds a comma and a space, so it must stay one quoted argument after /u.
// Force adds /f in front.
void NameUninstall(TKWGACAction& a) {
  a.SetAssemblyName("Lib, Version=1.0.0.0");
  a.SetForce(true);
}
void Defaults(TKWGACAction&) {}
void DeleteCache(TKWGACAction& a) {
  static_cast<TGACListAction&>(a).SetDeleteDownloadCache(true);
  a.SetForce(true);  // the download cache takes no common switches
}

// The two list rows show the choice for the download cache: a fresh action lists it with /ldl, and
// the delete flag turns that into /cdl.
INSTANTIATE_TEST_SUITE_P(
    Cases, GacCommandLineTest,
    ::testing::Values(
        GacCase{"ForcedListInstall", Kind::Install, ForcedListInstall, "/f /il \"<dir>/a list.txt\"",
                {"/f", "/il", "<dir>/a list.txt"}},
        GacCase{"QuotedPathInstall", Kind::Install, PathInstall, "/i \"<dir>/x.dll\"", {"/i", "<dir>/x.dll"}},
        GacCase{"ReferenceTriple", Kind::Install, CountedInstall, "/r \"s\" \"id\" \"d e\" /i \"x.dll\"",
                {"/r", "s", "id", "d e", "/i", "x.dll"}},
        GacCase{"ReferenceTripleWithQuotes", Kind::Install, CountedInstallWithQuotes,
                R"(/r "s" "say \"id\"" "C:\d e\\" /i "x.dll")", {"/r", "s", R"(say "id")", R"(C:\d e\)", "/i", "x.dll"}},
        GacCase{"ListFileWins", Kind::Uninstall, ListAndPathUninstall, "/ul \"l.txt\"", {"/ul", "l.txt"}},
        GacCase{"PathUninstall", Kind::Uninstall, PathUninstall, "/u \"p.dll\"", {"/u", "p.dll"}},
        GacCase{"NameUninstall", Kind::Uninstall, NameUninstall, "/f /u \"Lib, Version=1.0.0.0\"",
                {"/f", "/u", "Lib, Version=1.0.0.0"}},
        GacCase{"ListCache", Kind::List, Defaults, "/ldl", {"/ldl"}},
        GacCase{"DeleteCache", Kind::List, DeleteCache, "/cdl", {"/cdl"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GacActionTest, AnEmptyReferenceIdStopsBeforeTheTool) {
  StandardMachine();
  const std::string tool = TFakeDotNetMachine::AddTool(machine_.SdkFolder("v3.5"), "gacutil.exe");
  auto action = Start<TGACInstallAction>();
  CountedInstall(*action);
  // Starts from the complete triple and empties one part, so the missing identifier is the sole
  // reason for the failure. The empty record shows that the tool was not launched.
  action->SetRefID("");
  EXPECT_FALSE(Hooks(*action).Run());
  EXPECT_TRUE(Logged("Error: ID is empty")) << Log();
  EXPECT_TRUE(TFakeDotNetMachine::RecordedArguments(tool).empty());
}

TEST_F(GacActionTest, TheToolsErrorsAndExitCodeDecide) {
  StandardMachine();
  const std::string tool = TFakeDotNetMachine::AddTool(machine_.SdkFolder("v3.5"), "gacutil.exe");
  // Scripts standard output, standard error and exit code 3 in one run. Output is logged as
  // information and error text as an error, and the run as a whole fails.
  TFakeDotNetMachine::Script(tool, "installed\n", "warning on stderr\n", 3);
  auto action = Start<TGACInstallAction>();
  action->SetAssemblyPath("x.dll");
  EXPECT_FALSE(Hooks(*action).Run());
  EXPECT_TRUE(Logged("Information: installed")) << Log();
  EXPECT_TRUE(Logged("Error: warning on stderr")) << Log();
}

TEST_F(GacActionTest, APasswordReachesTheToolButNotTheLog) {
  StandardMachine();
  const std::string tool = TFakeDotNetMachine::AddTool(machine_.SdkFolder("v3.5"), "gacutil.exe");
  auto action = Start<TGACInstallAction>();
  // The variable is expanded in full for the process and masked for the log, so both sides are
  // compared: "s3cret.dll" in the record, "*****.dll" in the logged parameters.
  action->SetAssemblyPath("%Pw%.dll");
  EXPECT_TRUE(Hooks(*action).Run()) << Log();
  EXPECT_EQ(TFakeDotNetMachine::RecordedArguments(tool), (std::vector<std::string>{"/i", "s3cret.dll"}));
  EXPECT_FALSE(LogHolds("s3cret")) << Log();
  EXPECT_TRUE(Logged("Information: Parameters: /i \"*****.dll\"")) << Log();
}

TEST_F(GacActionTest, ANewActionFollowsTheDefaultSdk) {
  machine_.Install();
  auto action = Start<TGACInstallAction>();
  EXPECT_FALSE(action->GetOverrideSDKDefault());
}

// Each expected error is the property's display name, an equals sign and the message. An empty
// list means the action is valid, and the test derives Validate's expected result from that.
struct GacValidationCase {
  const char* name;
  Kind kind;
  void (*configure)(TKWGACAction&);
  std::vector<std::string> errors;
  const char* description;
};

class GacValidationTest : public GacActionTest, public ::testing::WithParamInterface<GacValidationCase> {};

TEST_P(GacValidationTest, ReportsWhatIsMissingAndDescribesTheAction) {
  StandardMachine();
  const GacValidationCase& c = GetParam();
  auto action = StartKind(c.kind);
  c.configure(*action);
  auto errors = std::make_shared<TRecordingValidationError>();
  EXPECT_EQ(action->Validate(errors), c.errors.empty());
  EXPECT_EQ(errors->Lines, c.errors);
  // The description is built from the properties as typed: "%Dir%" stays unexpanded and an empty
  // value leaves two spaces before the bracket. It is available for an invalid action too.
  EXPECT_EQ(action->GetFormattedDescription(), c.description);
}

void EmptyList(TKWGACAction& a) { a.SetUseListFile(true); }
void NamedOnly(TKWGACAction& a) { a.SetAssemblyName("Lib"); }
void PathChosenEmpty(TKWGACAction& a) {
  static_cast<TGACUninstallAction&>(a).SetUseAssemblyPath(true);
}

// The chosen source decides which property is demanded: with a list file switched on, the missing
// path or name is not reported in addition. The list action demands nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, GacValidationTest,
    ::testing::Values(
        GacValidationCase{"InstallWithoutPath", Kind::Install, Defaults,
                          {"Assembly Path=Assembly path has not been set"}, "GAC Install [ Assembly Path:  ]"},
        GacValidationCase{"InstallEmptyList", Kind::Install, EmptyList,
                          {"List File=Assembly list file has not been set"}, "GAC Install [ Assembly List:  ]"},
        GacValidationCase{"InstallPath", Kind::Install, PathInstall, {}, "GAC Install [ Assembly Path: \"%Dir%/x.dll\" ]"},
        GacValidationCase{"UninstallWithoutName", Kind::Uninstall, Defaults,
                          {"Assembly Name=Assembly name has not been set"}, "GAC Uninstall [ Assembly Name:  ]"},
        GacValidationCase{"UninstallByName", Kind::Uninstall, NamedOnly, {}, "GAC Uninstall [ Assembly Name: Lib ]"},
        GacValidationCase{"UninstallPathEmpty", Kind::Uninstall, PathChosenEmpty,
                          {"Assembly Path=Assembly path has not been set"}, "GAC Uninstall [ Assembly Path:  ]"},
        GacValidationCase{"UninstallEmptyList", Kind::Uninstall, EmptyList,
                          {"List File=Assembly list file has not been set"}, "GAC Uninstall [ Assembly List:  ]"},
        GacValidationCase{"DownloadCache", Kind::List, Defaults, {}, "GAC Download Cache"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillon::testing
