// The NUnit action against a fake console that writes a prepared result to the path it is
// given: both command lines, the temporary result file, the totals and metrics, FailIfNoTests,
// the CI server's import line under a loaded context, and the missing option object; and its
// two pages.
#include "plugins/dotnet/nunit/nunit_action.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/actions/recording_validation_errors.h"
#include "core/scripting/meridian/meridian_context.h"
#include "plugins/dotnet/dotnet_console_fixture.h"
#include "plugins/dotnet/nunit/nunit_options.h"
#include "plugins/dotnet/pages/nunit_frames.h"
#include "test_paths.h"

namespace quillon::testing {
namespace {

// The prepared results and the fake console script live in this folder.
std::string NUnitFixture(const std::string& name) { return quillon::testing::FixturesDir() + "/dotnet/nunit/" + name; }

class NUnitActionTest : public DotNetConsoleTest {
 protected:
  void SetUp() override {
    DotNetConsoleTest::SetUp();
    StandardMachine();
    std::filesystem::create_directories(folder_.Path() + "/nunit");
    console_ = folder_.Path() + "/nunit/nunit-console.exe";
    // The script takes the name of the real console because the action looks for an executable at
    // the configured path.
    std::filesystem::copy_file(NUnitFixture("fake_nunit_console.sh"), console_);
    nunit_options::RegisterOptions(false);
    // Both versions point at the same fake, so a test can change version and still find its
    // arguments and result in one place.
    nunit_options::NUnitOptions()->SetNUnitLocation(console_);
    nunit_options::NUnitOptions()->SetNUnit30Location(console_);
  }
  // The CI context is reached through a global function, so one loaded by a test would still be
  // there for the next. Tests that expect no import line depend on this shutdown.
  void TearDown() override {
    ShutDownMeridianContext();
    DotNetConsoleTest::TearDown();
  }
  // The copy may replace an earlier result; without the overwrite option a second call in one test
  // would fail.
  void Writes(const std::string& resultFile) {
    std::filesystem::copy_file(NUnitFixture(resultFile), console_ + ".result",
                               std::filesystem::copy_options::overwrite_existing);
  }
  // For results small enough to read in the test itself. The stream closes with the statement, so
  // the text is on disk before the run.
  void WritesText(const std::string& text) { std::ofstream(console_ + ".result") << text; }
  // The action starts with two assemblies and no project file, which is the input most tests build
  // on. The %Dir% prefix lets them check that variables are expanded.
  std::shared_ptr<TRunnable<TKWNUnitAction>> NewAction(TNUnitVersion version) {
    auto action = StartInProject<TKWNUnitAction>();
    action->SetNUnitVersion(version);
    TStringList assemblies;
    assemblies.Add("%Dir%/a.dll");
    assemblies.Add("%Dir%/b.dll");
    action->SetUseProjectFile(false);
    action->SetAssemblies(assemblies);
    return action;
  }
  std::vector<std::string> Arguments() const {
    // The arguments are separated by zero bytes, so spaces, quotes or line breaks inside one do
    // not split it. The file is opened in binary mode to keep the bytes as written.
    std::ifstream in(console_ + ".argv", std::ios::binary);
    std::vector<std::string> arguments;
    // If the fake never ran there is no file, the first read fails and the result is empty.
    for (std::string argument; std::getline(in, argument, '\0');) arguments.push_back(argument);
    return arguments;
  }
  std::vector<std::string> Metrics() const {
    std::vector<std::string> metrics;
    for (const std::string& line : context_->Transcript()) {
      // Only integer metrics are kept. The string metric carries the whole run as XML and has a
      // test of its own.
      if (line.starts_with("MetricInt ")) metrics.push_back(line);
    }
    return metrics;
  }
  // Call this before the run. The second check makes sure that loading the file really switched
  // the context on, since otherwise a test for a missing import line could pass for the wrong
  // reason.
  void UnderMeridian() {
    ASSERT_TRUE(MeridianContext()->LoadFromFile(quillon::testing::FixturesDir() + "/meridian/context.xml"));
    ASSERT_TRUE(MeridianContext()->GetIsRunningUnderMeridian());
  }

  std::string console_;
};

TEST_F(NUnitActionTest, Version26WithATemporaryResultAndACategoryFilter) {
  // The result holds one passed, one failed and one skipped test, which is where the three counts
  // of 1 below come from.
  Writes("result_26.xml");
  auto action = NewAction(TNUnitVersion::Version26);
  action->SetCategoryMaskType(TNUnitCategoryMaskType::Include);
  action->SetCategoryMask("Fast");
  EXPECT_TRUE(Hooks(*action).Run()) << Log();  // a failed test leaves the verdict to the exit code
  const auto arguments = Arguments();
  // The later checks index into the list, so a wrong count has to stop the test here.
  ASSERT_EQ(arguments.size(), 4u) << Log();
  EXPECT_EQ(arguments[0], InFolder("<dir>/a.dll"));
  EXPECT_EQ(arguments[1], InFolder("<dir>/b.dll"));
  const std::string xml = arguments[2];
  ASSERT_TRUE(xml.starts_with("/xml=")) << xml;
  // The prefix /xml= has five characters; what follows is the path. No output file was set, so the
  // action chose this name itself.
  const std::string results = xml.substr(5);
  EXPECT_TRUE(std::filesystem::path(results).filename().string().starts_with("KWN")) << results;
  EXPECT_FALSE(std::filesystem::exists(results));  // read, then deleted
  // The recorded argument has no quotes, while the logged command line below shows them around the
  // value.
  EXPECT_EQ(arguments[3], "/Include:Fast");
  EXPECT_TRUE(LogHolds("Command Line: \"" + InFolder("<dir>/a.dll") + "\" \"" + InFolder("<dir>/b.dll") + "\" /xml=\"" +
                       results + "\" /Include:\"Fast\""))
      << Log();
  EXPECT_EQ(Metrics(), (std::vector<std::string>{
                           "MetricInt Unit_Tests/Tests_Successful=1", "MetricInt Unit_Tests/Tests_Failed=1",
                           "MetricInt Unit_Tests/Tests_Not_Run=1", "MetricInt Unit_Tests/Tests_Run_Time=56"}));
  // The console runs in the folder of the assemblies and not in its own nunit folder.
  EXPECT_EQ(TFakeDotNetMachine::RecordedFolder(console_), folder_.Path());
}

TEST_F(NUnitActionTest, TheRunIsReportedAsItsXmlForm) {
  Writes("result_30.xml");
  auto action = NewAction(TNUnitVersion::Version30);
  // The verdict is ignored because this test looks only at the report, which is written whatever
  // the outcome.
  Hooks(*action).Run();
  bool found = false;
  for (const std::string& line : context_->Transcript()) {
    if (!line.starts_with("MetricString Unit_Tests/Test_Results=")) continue;
    // The flag guards the loop: if no such metric were reported, the check inside would never run
    // and the test would pass without testing anything.
    found = true;
    // The run takes its name from the action's description, which shows file names without
    // folders. Of the 5 tests run, 2 passed and 2 failed, so one counts as neither.
    EXPECT_NE(line.find("<KWUnitTestRun Name=\"NUnit [ a.dll, b.dll ]\" TotalRun=\"5\" TotalNotRun=\"1\" "
                        "TotalPassed=\"2\" TotalFailed=\"2\""),
              std::string::npos)
        << line;
  }
  EXPECT_TRUE(found) << Log();
}

// A row of the command line table. The set-up is a plain function pointer, so the lambdas in the
// table must not capture anything.
struct LineCase {
  const char* name;
  TNUnitVersion version;
  void (*setUp)(TKWNUnitAction& action);
  const char* expectedTail;  // the command line after the input and result arguments
};

// Combines the fixture with the table's parameter, so the cases get the same fake console and
// helpers.
class NUnitCommandLineTest : public NUnitActionTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(NUnitCommandLineTest, BuildsTheRunnersLine) {
  const LineCase& c = GetParam();
  auto action = NewAction(c.version);
  // A fixed result path keeps the line predictable, where a temporary one would differ from run to
  // run. It is set before the case's own set-up, which may add to it.
  action->SetXMLOutputFile("%Dir%/r.xml");
  c.setUp(*action);
  const std::string line = CommandLine(*action);
  const std::string tail = InFolder(c.expectedTail);
  // Comparing the end lets each case begin at the first switch it cares about. The rest of the
  // line is still fixed, including the order of the switches.
  EXPECT_TRUE(line.ends_with(tail)) << line << "\nexpected to end with\n" << tail;
}

// The name also becomes the test's name, so it may hold only letters, digits and underscores. The
// defaults differ by version: 3.0 asks for shadow copying unless it is turned off, while 2.6 says
// nothing unless it is turned off.
INSTANTIATE_TEST_SUITE_P(
    Cases, NUnitCommandLineTest,
    ::testing::Values(
        LineCase{"ShadowCopyUnlessDisabled", TNUnitVersion::Version30, [](TKWNUnitAction&) {},
                 "--result=\"<dir>/r.xml\" --shadowcopy --trace=Verbose"},
        LineCase{"Framework30", TNUnitVersion::Version30,
                 [](TKWNUnitAction& a) {
                   // The flag and the version go together. The leading v is replaced by net-, so
                   // v4.0 becomes net-4.0.
                   a.SetSetFrameworkVer(true);
                   a.SetFrameworkVer("v4.0");
                   a.SetNoShadow(true);
                 },
                 "\"<dir>/b.dll\" --framework:net-4.0 --result=\"<dir>/r.xml\" --trace=Verbose"},
        LineCase{"Framework26", TNUnitVersion::Version26,
                 [](TKWNUnitAction& a) {
                   a.SetSetFrameworkVer(true);
                   // A capital V is dropped just like a small one.
                   a.SetFrameworkVer("V4.0");
                 },
                 "\"<dir>/b.dll\" /framework:net-4.0 /xml=\"<dir>/r.xml\""},
        LineCase{"EverySwitch26", TNUnitVersion::Version26,
                 [](TKWNUnitAction& a) {
                   // Every option here has a switch of its own in 2.6, including the transform,
                   // which 3.0 joins to the result path. The where expression must leave no trace
                   // in the expected line.
                   a.SetFixture("N.F");
                   a.SetTransformFile("t.xslt");
                   a.SetProjectConfig("Debug");
                   a.SetNoLogo(true);
                   a.SetXMLToConsole(true);
                   a.SetNoThread(true);
                   a.SetNoShadow(true);
                   a.SetCategoryMaskType(TNUnitCategoryMaskType::Exclude);
                   a.SetCategoryMask("Slow");
                   a.SetWhereExpression("cat==x");  // 3.0 only
                 },
                 "/fixture=\"N.F\" /xml=\"<dir>/r.xml\" /transform=\"t.xslt\" /config=\"Debug\" /nologo /xmlConsole "
                 "/nothread /noshadow /Exclude:\"Slow\""},
        LineCase{"EverySwitch30", TNUnitVersion::Version30,
                 [](TKWNUnitAction& a) {
                   // The project file takes the place of the two assemblies that NewAction added,
                   // although they are still in the list.
                   a.SetUseProjectFile(true);
                   a.SetProjectFile("%Dir%/p.nunit");
                   a.SetFixture("N.F");
                   // In 3.0 the transform has no switch of its own and follows the result path
                   // after a semicolon, inside the same quotes.
                   a.SetTransformFile("t.xslt");
                   a.SetProjectConfig("Debug");
                   a.SetNoLogo(true);
                   a.SetWhereExpression("cat==x");
                   a.SetCategoryMaskType(TNUnitCategoryMaskType::Include);  // 2.6 only
                 },
                 "\"<dir>/p.nunit\" --test=\"N.F\" --result=\"<dir>/r.xml;transform=t.xslt\" --config=\"Debug\" "
                 "--noheader --shadowcopy --where=\"cat==x\" --trace=Verbose"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NUnitActionTest, OnlyIgnoredTestsFailTheRunWithFailIfNoTests) {
  // The single test is ignored, so the result is valid and has no failures, yet nothing was run.
  WritesText(
      "<test-run start-time='2020-01-01 00:00:00Z'><test-case name='a' runstate='Ignored' result='Skipped'/>"
      "</test-run>");
  auto action = NewAction(TNUnitVersion::Version30);
  EXPECT_TRUE(Hooks(*action).Run()) << Log();
  // The same action and the same prepared result are used again, so this option alone turns
  // success into failure.
  action->SetFailIfNoTests(true);
  EXPECT_FALSE(Hooks(*action).Run()) << Log();
}

TEST_F(NUnitActionTest, AnUnreadableResultFailsTheRunAndNamesTheFile) {
  // The value of executed is not a truth value, so the XML is well formed but cannot be
  // interpreted as a result.
  WritesText("<test-results><test-case name='a' executed='perhaps'/></test-results>");
  auto action = NewAction(TNUnitVersion::Version26);
  // A named file gives the second error message a path the test can predict.
  action->SetXMLOutputFile("%Dir%/r.xml");
  EXPECT_FALSE(Hooks(*action).Run());
  EXPECT_TRUE(LogHolds("Error: Could not interpret NUnit results: ")) << Log();
  EXPECT_TRUE(Logged("Error: NUnit test results file: " + InFolder("<dir>/r.xml"))) << Log();
}

TEST_F(NUnitActionTest, UnderTheCIServerANamedResultIsImported) {
  // The context is loaded before the action runs, since the import line is written during the run.
  UnderMeridian();
  Writes("result_30.xml");
  auto action = NewAction(TNUnitVersion::Version30);
  action->SetXMLOutputFile("%Dir%/r.xml");
  action->SetMeridianRegisterResults(true);
  action->SetMeridianQuiet(true);
  Hooks(*action).Run();
  // The two fail switches are true without being set here, so they show the action's defaults;
  // quiet follows the setting above and verbose stays off.
  EXPECT_TRUE(
      Logged(InFolder("Information: @@meridian[importUnitTestResults type='nunit' filePatterns='<dir>/r.xml' "
                      "failIfTestFails='true' failIfTestErrors='true' quiet='true' verbose='false']")))
      << Log();
  EXPECT_TRUE(std::filesystem::exists(InFolder("<dir>/r.xml")));  // a named result stays
}

TEST_F(NUnitActionTest, UnderTheCIServerAnApostropheOrATemporaryFileGetsAWarningInstead) {
  UnderMeridian();
  Writes("result_30.xml");
  auto action = NewAction(TNUnitVersion::Version30);
  action->SetMeridianRegisterResults(true);
  // The import line puts its values in single quotes, so an apostrophe in the path would end the
  // value too early. The action warns and writes no import line.
  action->SetXMLOutputFile("%Dir%/it's.xml");
  Hooks(*action).Run();
  EXPECT_TRUE(Logged("Warning: Results path contains an apostrophe, cannot register with Meridian CI")) << Log();
  EXPECT_FALSE(LogHolds("@@meridian")) << Log();
  // An empty output file means a temporary one, which is deleted once it has been read, so the
  // server would have nothing left to import.
  action->SetXMLOutputFile("");
  Hooks(*action).Run();
  EXPECT_TRUE(Logged("Warning: Action using temporary file for results, cannot register with Meridian CI")) << Log();
}

TEST_F(NUnitActionTest, OutsideTheCIServerNothingIsImported) {
  Writes("result_30.xml");
  auto action = NewAction(TNUnitVersion::Version30);
  action->SetXMLOutputFile("%Dir%/r.xml");
  // Registration is asked for, but no context is loaded, so the setting alone must not produce the
  // line.
  action->SetMeridianRegisterResults(true);
  Hooks(*action).Run();
  EXPECT_FALSE(LogHolds("@@meridian")) << Log();
}

TEST_F(NUnitActionTest, WithoutTheOptionObjectValidationNamesTheVersionAndTheRunHasNoProgram) {
  // SetUp has already registered the options, so they are removed again before the action is made.
  ResetRegisteredOptionsList();
  auto action = NewAction(TNUnitVersion::Version26);
  // With the list emptied, one validation has to report both the missing option and the missing
  // input.
  action->SetAssemblies(TStringList());
  auto errors = std::make_shared<TRecordingValidationError>();
  EXPECT_FALSE(action->Validate(errors));
  EXPECT_EQ(errors->Lines,
            (std::vector<std::string>{"NUnit Options=Path to nunit-console.exe not defined for [NUnit 2.6]",
                                      "Assemblies=No assemblies have been specified"}));
  // Changing the kind of input changes which field the second message names, and the version
  // changes the text in brackets.
  action->SetUseProjectFile(true);
  action->SetNUnitVersion(TNUnitVersion::Version30);
  // The recorder adds to its list, so the lines of the first pass must go before the second is
  // compared.
  errors->Lines.clear();
  action->Validate(errors);
  EXPECT_EQ(errors->Lines,
            (std::vector<std::string>{"NUnit Options=Path to nunit-console.exe not defined for [NUnit 3.0]",
                                      "Project File=Project file has not been set"}));
  EXPECT_EQ(action->GetFormattedDescription(), "NUnit [  ]");
  // The input is now given, which leaves the missing program as the reason for the failure.
  action->SetProjectFile("p.nunit");
  EXPECT_FALSE(Hooks(*action).Run());
  EXPECT_TRUE(Logged("Error: Target executable not specified.")) << Log();
}

TEST_F(NUnitActionTest, TheRunnerStartsInTheInputsFolderOrElseItsOwn) {
  auto action = NewAction(TNUnitVersion::Version26);
  // The folder comes from the assemblies, once %Dir% is expanded, and keeps its trailing
  // delimiter.
  EXPECT_EQ(Hooks(*action).StartingDir("/opt/n/nunit-console.exe"), folder_.Path() + "/");
  action->SetUseProjectFile(true);
  // A bare file name has no folder to start in, so the folder of the console path passed in is
  // used instead.
  action->SetProjectFile("p.nunit");
  EXPECT_EQ(Hooks(*action).StartingDir("/opt/n/nunit-console.exe"), "/opt/n/");
}

TEST_F(NUnitActionTest, TheFilesPageKeepsTheAssembliesAndEnablesTheCIChecksWithRegistering) {
  auto action = NewAction(TNUnitVersion::Version26);
  TNUnitActionFrame page;
  page.ReadActionData(*action);
  EXPECT_TRUE(page.Control("rbAssemblies").Checked);
  EXPECT_FALSE(page.Control("chkQuiet").Enabled);
  // Ticking the box does not enable the dependent checks by itself; that happens when
  // UpdateActions runs.
  page.Control("chkRegisterResults").Checked = true;
  page.UpdateActions();
  EXPECT_TRUE(page.Control("chkQuiet").Enabled);
  page.Control("txtAssembly").Text = "c.dll";
  // The typed name joins the two assemblies read from the action, which makes the 3 checked below.
  page.AcceptAssembly();
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetAssemblies().Count(), 3);
  EXPECT_TRUE(action->GetMeridianRegisterResults());
}

TEST_F(NUnitActionTest, TheOptionsPageShowsEachVersionsControlsAndTheFrameworkOnlyWhenSet) {
  auto action = NewAction(TNUnitVersion::Version26);
  TNUnitActionOptionFrame page;
  // The action has no framework or category filter yet, so those controls start disabled, although
  // the framework list already has an entry selected.
  page.ReadActionData(*action);
  EXPECT_EQ(page.Control("cbFramework").Items, (std::vector<std::string>{"v2.0", "v3.5", "v4.0"}));
  EXPECT_EQ(page.Control("cbFramework").ItemIndex, 2);  // the last one
  EXPECT_FALSE(page.Control("cbFramework").Enabled);
  EXPECT_TRUE(page.Control("chkNoThread").Visible);
  EXPECT_FALSE(page.Control("txtWhereClause").Visible);
  EXPECT_FALSE(page.Control("txtCategoryMask").Enabled);
  // Item 1 is version 3.0. The controls of each version are shown or hidden only when
  // UpdateActions runs.
  page.Control("cbVersion").ItemIndex = 1;
  page.UpdateActions();
  EXPECT_FALSE(page.Control("rbInclude").Visible);
  EXPECT_TRUE(page.Control("txtWhereClause").Visible);
  // The disabled framework list still has an entry selected, and writing must not store it.
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetNUnitVersion(), TNUnitVersion::Version30);
  EXPECT_EQ(action->GetFrameworkVer(), "");  // not ticked: emptied

  // With the flag set the page selects the stored version instead of the last entry: v2.0 is item
  // 0, and choosing item 1 writes v3.5.
  action->SetSetFrameworkVer(true);
  action->SetFrameworkVer("v2.0");
  page.ReadActionData(*action);
  EXPECT_EQ(page.Control("cbFramework").ItemIndex, 0);
  EXPECT_TRUE(page.Control("cbFramework").Enabled);
  // Choosing the mask through the page must end up as the matching filter type on the action.
  page.ChooseCategoryMask("rbExclude");
  page.Control("cbFramework").ItemIndex = 1;
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetFrameworkVer(), "v3.5");
  EXPECT_EQ(action->GetCategoryMaskType(), TNUnitCategoryMaskType::Exclude);
}

}  // namespace
}  // namespace quillon::testing
