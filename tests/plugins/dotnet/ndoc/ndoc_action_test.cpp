// NDoc against the fake console: the documenter property lists and their growth on loading,
// the command lines of the three modes, the failures, the 1.3 console, the validation rules
// and the option object's round trip.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/actions/recording_validation_errors.h"
#include "core/options/option_round_trip.h"
#include "plugins/dotnet/dotnet_console_fixture.h"
#include "plugins/dotnet/ndoc/ndoc_action.h"

namespace quillon::testing {
namespace {

// Both console versions are registered with their own fakes, so a test can tell from the
// recordings which one the action started.
class NDocTest : public DotNetConsoleTest {
 protected:
  void SetUp() override {
    DotNetConsoleTest::SetUp();
    std::filesystem::create_directories(folder_.Path() + "/v12");
    std::filesystem::create_directories(folder_.Path() + "/v13");
    // The two fakes share a file name, so each needs its own folder; in one folder they would
    // overwrite each other and mix their recordings.
    console12_ = TFakeDotNetMachine::AddTool(folder_.Path() + "/v12", "NDocConsole.exe");
    console13_ = TFakeDotNetMachine::AddTool(folder_.Path() + "/v13", "NDocConsole.exe");
    // Registration comes first because the two setters below work on the registered object.
    ndoc_options::Register();
    ndoc_options::NDocOptions()->SetNDocLocation(console12_);
    ndoc_options::NDocOptions()->SetNDoc13Location(console13_);
  }
  // Each line has the form assembly=documentation file, and either side may be empty. The text is
  // taken as it is, so tests can pass lines that the action should drop.
  std::shared_ptr<TRunnable<TKWNDocAction>> Assemblies(const std::string& lines) {
    auto action = StartInProject<TKWNDocAction>();
    action->SetNDocMode(ndocAssemblies);
    TStringList list;
    list.SetText(lines);
    action->SetAssemblies(list);
    return action;
  }
  std::string console12_, console13_;
};

TEST(NDocPropertyListTest, EachDocumenterHasItsNames) {
  TKWNDocAction action;
  // The counts pin the length of each documenter's list. A name added to or removed from a list
  // has to be matched here.
  const std::vector<std::pair<TDocumenter, int>> counts = {
      {docHtmlHelp2, 46}, {docXML, 39},        {docLaTeX, 44},      {docMSDN, 59},
      {docMSDN2003, 51},  {docLinearHtml, 45}, {docJavaDoc, 52},    {docVSDotNet2003, 73}};
  for (const auto& [documenter, count] : counts) {
    EXPECT_EQ(action.DocumenterProps(documenter).Count(), count) << DocumenterListName(documenter);
  }
  // A fresh list already holds its names with empty values, in the form Name=.
  EXPECT_EQ(action.DocumenterProps(docMSDN)[0], "OutputDirectory=");
}

TEST(NDocPropertyListTest, AStoredListWithoutLangIDGainsItAtItsEnd) {
  TKWNDocAction action;
  TStringList stored;
  for (const std::string& name : DocumenterPropertyNames(docMSDN)) {
    // The stored list leaves out LangID and gives Title a value, so the test can see both that the
    // missing name is added and that existing content survives.
    if (name != "LangID") stored.Add(name + (name == "Title" ? "=Docs" : "="));
  }
  action.SetDocumenterProps(docMSDN, stored);
  // The missing name is added by this call, so it must follow the assignment, as it would when a
  // project is read.
  action.Loaded();
  const TStringList& list = action.DocumenterProps(docMSDN);
  EXPECT_EQ(list.Count(), 59);
  EXPECT_EQ(list[list.Count() - 1], "LangID=");
  // The new name goes to the end and existing entries keep their places; an insertion further up
  // would move Title.
  EXPECT_EQ(list.IndexOf("Title=Docs"), stored.IndexOf("Title=Docs"));
}

TEST_F(NDocTest, AssembliesModeWithTheDocumentersValues) {
  // The three lines cover the three forms. The first becomes "a.dll,a.xml", the second has no
  // documentation file and becomes plain "b.dll", and the third has no assembly and is left out of
  // the command line.
  auto action = Assemblies("a.dll=a.xml\nb.dll=\n=ignored.xml\n");
  action->SetDocumenter(docMSDN);
  // The list is changed in a copy and handed back whole. Of the 59 names only the two given a
  // value here appear as switches.
  TStringList props = action->DocumenterProps(docMSDN);
  props.SetValues("Title", "My Docs");
  props.SetValues("LangID", "%Pw%");
  action->SetDocumenterProps(docMSDN, props);
  action->SetVerbose(true);
  action->SetNamespaceSummFile("%Dir%/ns.txt");
  ExpectToolCall(*action, console12_,
                 "\"a.dll,a.xml\" \"b.dll\" -documenter=MSDN \"-Title=My Docs\" \"-LangID=s3cret\" -verbose "
                 "-namespacesummaries=\"<dir>/ns.txt\"",
                 {"a.dll,a.xml", "b.dll", "-documenter=MSDN", "-Title=My Docs", "-LangID=s3cret", "-verbose",
                  "-namespacesummaries=<dir>/ns.txt"});
  // The console received the password itself, as the arguments above show, while the log carries
  // the masked form with the switch's quotes around it.
  EXPECT_TRUE(LogHolds("\"-LangID=*****\"")) << Log();
  EXPECT_FALSE(LogHolds("s3cret")) << Log();
  // Assemblies mode starts the console in its own folder.
  EXPECT_EQ(TFakeDotNetMachine::RecordedFolder(console12_), folder_.Path() + "/v12");
  // The description counts stored lines, so it says 3 although only two assemblies were passed on.
  EXPECT_EQ(action->GetFormattedDescription(), "NDoc [ Assemblies: 3 ]");
}

TEST_F(NDocTest, SearchModeDropsTheTrailingDelimiter) {
  auto action = StartInProject<TKWNDocAction>();
  action->SetNDocMode(ndocFindAssemblies);
  // The folder ends in a backslash. Left in place, it would stand before the comma or the closing
  // quote, and a backslash before a quote escapes it under the usual Windows argument rules.
  action->SetFindDirectory("C:\\src\\");
  action->SetMaximumDepth("2");
  EXPECT_EQ(CommandLine(*action), "-recurse=\"C:\\src,2\"");
  // Without a depth the comma goes too, so the switch ends with the folder.
  action->SetMaximumDepth("");
  EXPECT_EQ(CommandLine(*action), "-recurse=\"C:\\src\"");
  action->SetFindDirectory("%Dir%/src");
  // The path is cut after its last delimiter, so for <dir>/src the start folder is <dir>/ and not
  // src itself. The console's own path, passed in, does not matter here.
  EXPECT_EQ(Hooks(*action).StartingDir(console12_), folder_.Path() + "/");
}

TEST_F(NDocTest, ProjectModePassesNoProperties) {
  // No mode is set, so the test also relies on project mode being the default.
  auto action = StartInProject<TKWNDocAction>();
  action->SetDocumenter(docMSDN);
  TStringList props = action->DocumenterProps(docMSDN);
  props.SetValues("Title", "My Docs");
  action->SetDocumenterProps(docMSDN, props);
  action->SetProjectFile("%Dir%/docs.ndoc");
  // Selecting this version must switch the executable to the second console; the last check
  // confirms that the first one recorded nothing.
  action->SetNDocVersion(NDoc13);
  ExpectToolCall(*action, console13_, "-documenter=MSDN -project=\"<dir>/docs.ndoc\"",
                 {"-documenter=MSDN", "-project=<dir>/docs.ndoc"});
  EXPECT_TRUE(TFakeDotNetMachine::RecordedArguments(console12_).empty());
}

TEST_F(NDocTest, AnEmptyListFailsAndValidationSaysSo) {
  auto action = Assemblies("");
  EXPECT_FALSE(Hooks(*action).Run());
  EXPECT_TRUE(Logged("Error: No assemblies found")) << Log();
  auto errors = std::make_shared<TRecordingValidationError>();
  // The three calls share one recorder, which gathers their messages in call order. The expected
  // list therefore holds one line for each mode.
  EXPECT_FALSE(action->Validate(errors));
  action->SetNDocMode(ndocFindAssemblies);
  EXPECT_FALSE(action->Validate(errors));
  action->SetNDocMode(ndocUseProjectFile);
  EXPECT_FALSE(action->Validate(errors));
  EXPECT_EQ(errors->Lines, (std::vector<std::string>{"Assemblies=Please specify at least one assembly",
                                                     "Directory=Search directory has not been set",
                                                     "Project File=Project file has not been set"}));
}

// This is a plain test without the fixture, since the fixture would register the options. Dropping
// the singletons first clears what earlier tests in the process registered, and the bare service
// then holds no NDoc object.
TEST(NDocWithoutOptionsTest, NoOptionObjectNoExecutable) {
  TCoreIoC::ReleaseSingletons();
  RegisterOptionsService();
  TKWNDocAction action;
  // With a project file set, the missing option is the one error left to report.
  action.SetProjectFile("x.ndoc");
  auto errors = std::make_shared<TRecordingValidationError>();
  EXPECT_FALSE(action.Validate(errors));
  EXPECT_EQ(errors->Lines, (std::vector<std::string>{"NDoc Options=Path to NDocConsole.exe not defined"}));
  // The service made here is dropped again so that it does not carry over into later tests.
  TCoreIoC::ReleaseSingletons();
}

class NDocOptionsRoundTrip : public OptionRoundTripTest {};

TEST_P(NDocOptionsRoundTrip, KeepsTheThreeValues) {
  EXPECT_EQ(GetParam().savedAfterLoading(GetParam().stored), GetParam().saved);
}

// The stored case lists its keys in a different order from the saved text, which shows that
// loading goes by name and saving has a fixed order. With nothing stored, the version is saved as
// 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, NDocOptionsRoundTrip,
    ::testing::Values(OptionRoundTripCase{"Empty", &OptionRoundTripTest::SavedAfterLoading<TKWNDocOptions>, "",
                                          "NDocLocation=\r\nNDoc13Location=\r\nDefaultVersion=0\r\n"},
                      OptionRoundTripCase{"Stored", &OptionRoundTripTest::SavedAfterLoading<TKWNDocOptions>,
                                          "DefaultVersion=1\r\nNDoc13Location=/b.exe\r\nNDocLocation=/a.exe\r\n",
                                          "NDocLocation=/a.exe\r\nNDoc13Location=/b.exe\r\nDefaultVersion=1\r\n"}),
    RoundTripName);

}  // namespace
}  // namespace quillon::testing
