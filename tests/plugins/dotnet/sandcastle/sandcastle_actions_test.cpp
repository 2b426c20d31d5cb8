// The Sandcastle actions against the fake tool: MRefBuilder's inputs from a file set (held
// while read) and its dependencies, XslTransform's arguments as written, BuildAssembler's
// required configuration, the working folders, the validation rules, and the tool locations
// with their defaults under the program-files folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/actions/recording_validation_errors.h"
#include "core/options/option_round_trip.h"
#include "core/variables/filesets/fileset_test_tree.h"
#include "platform/environment.h"
#include "plugins/dotnet/dotnet_console_fixture.h"
#include "plugins/dotnet/pages/sandcastle_frames.h"
#include "plugins/dotnet/sandcastle/buildassembler_action.h"
#include "plugins/dotnet/sandcastle/mrefbuilder_action.h"
#include "plugins/dotnet/sandcastle/xsltransform_action.h"

namespace quillon::testing {
namespace {

// Runs the three Sandcastle actions against fake executables whose paths SetUp puts into the
// shared options, which is where the actions find their tools. After a call, the arguments and
// working folder are looked up by the tool's path. The remaining tests start no tool: they compare
// validation messages, pass options through their page, save them after loading, and derive
// default paths from PROGRAMFILES. That variable belongs to the whole process, so the tests that
// depend on it set or unset it first.
class SandCastleTest : public DotNetConsoleTest {
 protected:
  void SetUp() override {
    // The base goes first, since folder_ is used on the next line.
    DotNetConsoleTest::SetUp();
    std::filesystem::create_directories(folder_.Path() + "/tools");
    // Registration comes before the lookup of the options object. If that lookup gave null, the
    // assertion would end SetUp, and googletest would not run the test body.
    sandcastle_options::Register();
    auto options = sandcastle_options::SandCastleOptions();
    ASSERT_TRUE(options);
    mref_ = TFakeDotNetMachine::AddTool(folder_.Path() + "/tools", "MRefBuilder.exe");
    assembler_ = TFakeDotNetMachine::AddTool(folder_.Path() + "/tools", "BuildAssembler.exe");
    xsl_ = TFakeDotNetMachine::AddTool(folder_.Path() + "/tools", "XslTransform.exe");
    options->SetMRefBuilderPath(mref_);
    options->SetBuildAssemblerPath(assembler_);
    options->SetXslTransformPath(xsl_);
  }
  // Full paths of the fake tools, kept because the recorded arguments and folders are asked for by
  // path.
  std::string mref_, assembler_, xsl_;
};

TEST_F(SandCastleTest, MRefBuilderTakesTheFileSetAndTheDependencies) {
  std::filesystem::create_directories(folder_.Path() + "/bin");
  std::filesystem::create_directories(folder_.Path() + "/out");
  std::ofstream(folder_.Path() + "/bin/a.dll") << "a";
  // The space in this name makes the second file need quotes on the command line, while a.dll goes
  // without.
  std::ofstream(folder_.Path() + "/bin/b c.dll") << "b";
  auto fileSet = NewFileSet(folder_.Path() + "/bin");
  fileSet->Set_Name("Asm");
  AddPattern(*fileSet->GetPatternList(), "*.dll");
  // A fixed order, a.dll before "b c.dll", whatever order the directory is read in. The expected
  // text depends on it, as it quotes files[1] only.
  fileSet->SetSortBy(fsNameASCII);
  fileSet->SetSortAscending(true);
  fileSet->RefreshFileSet(nullptr);
  // Makes the set available under the name "Asm", by which the action asks for it below.
  objects_->objects.push_back(fileSet);
  // Taken from the refreshed set, so the expected text uses the paths in the very form the set
  // gives.
  const std::vector<std::string> files(fileSet->GetFileList().begin(), fileSet->GetFileList().end());
  ASSERT_EQ(files.size(), 2u);

  auto action = StartInProject<TKWSandCastleMRefBuilderAction>();
  action->SetUseInputFileSet(true);
  action->SetInputFileSetName("Asm");
  TStringList deps;
  // One entry with a variable and one with a space: the first is expanded, the second becomes
  // /dep:"dep 2.dll", with the quotes after the colon.
  deps.SetText("%Dir%/dep1.dll\ndep 2.dll\n");
  action->SetDependencyAssemblies(deps);
  action->SetOutputFile("%Dir%/out/r.xml");
  const std::string expected = files[0] + " \"" + files[1] + "\" /dep:<dir>/dep1.dll /dep:\"dep 2.dll\" " +
                               "/out:<dir>/out/r.xml /internal-";
  ExpectToolCall(*action, mref_, expected,
                 {files[0], files[1], "/dep:<dir>/dep1.dll", "/dep:dep 2.dll", "/out:<dir>/out/r.xml", "/internal-"});
  EXPECT_TRUE(Logged("Information: Calling MRefBuilder with parameters: " + InFolder(expected))) << Log();
  // The tool runs in the folder of its output file, not in the one with the inputs.
  EXPECT_EQ(TFakeDotNetMachine::RecordedFolder(mref_), folder_.Path() + "/out");
  // Held for each reading and given back each time.
  EXPECT_EQ(objects_->acquired, 2);
  EXPECT_EQ(objects_->released, 2);
  EXPECT_EQ(action->GetFormattedDescription(), "SandCastle - MRefBuilder [ Asm ]");
}

TEST_F(SandCastleTest, MRefBuilderFromTheListWithInternals) {
  auto action = StartInProject<TKWSandCastleMRefBuilderAction>();
  TStringList assemblies;
  assemblies.SetText("%Dir%/x.dll\n");
  action->SetAssemblies(assemblies);
  action->SetOutputFile("r.xml");
  action->SetIncludeInternal(true);
  EXPECT_EQ(CommandLine(*action), InFolder("<dir>/x.dll /out:r.xml /internal+"));
  // A missing file set adds nothing.
  action->SetUseInputFileSet(true);
  action->SetInputFileSetName("None");
  EXPECT_EQ(CommandLine(*action), "/out:r.xml /internal+");
}

TEST_F(SandCastleTest, XslTransformPassesArgumentsAsWritten) {
  auto action = StartInProject<TKWSandCastleXslTransformAction>();
  TStringList lines;
  // The empty line in the middle must not give an empty /xsl: switch; the two names around it give
  // one switch each.
  lines.SetText("a.xsl\n\n%Dir%/b.xsl\n");
  action->SetTransformFiles(lines);
  // Arguments go out without expansion: %Pw% stays as it is, while %Dir% in the transform, input
  // and output files is replaced.
  lines.SetText("name=value\nkey=%Pw%\n");
  action->SetArguments(lines);
  action->SetInputFile("%Dir%/in.xml");
  action->SetOutputFile("%Dir%/o.xml");
  // The order is fixed: transforms, the input file, the arguments, then the output file, although
  // the action was given its arguments before its input.
  const std::string expected = "/xsl:a.xsl /xsl:<dir>/b.xsl <dir>/in.xml /arg:name=value /arg:key=%Pw% /out:<dir>/o.xml";
  ExpectToolCall(*action, xsl_, expected,
                 {"/xsl:a.xsl", "/xsl:<dir>/b.xsl", "<dir>/in.xml", "/arg:name=value", "/arg:key=%Pw%",
                  "/out:<dir>/o.xml"});
  EXPECT_TRUE(Logged("Information: Calling XslTransform with parameteres: " + InFolder(expected))) << Log();
  EXPECT_EQ(TFakeDotNetMachine::RecordedFolder(xsl_), folder_.Path());
}

TEST_F(SandCastleTest, BuildAssemblerNeedsItsConfigurationAndRunsInItsFolder) {
  // The folder has to exist because the tool is started in it; the configuration file itself is
  // not created.
  std::filesystem::create_directories(folder_.Path() + "/cfg");
  auto action = StartInProject<TKWSandCastleBuildAssemblerAction>();
  action->SetManifestFile("%Dir%/manifest.xml");
  // With the manifest set and the configuration missing, the run fails before the tool is called.
  EXPECT_FALSE(Hooks(*action).Run());
  EXPECT_TRUE(Logged("Error: Configuration is empty")) << Log();
  EXPECT_TRUE(TFakeDotNetMachine::RecordedArguments(assembler_).empty());
  // The same action runs again after its failure, so the first attempt must leave nothing behind
  // that blocks the second.
  action->SetConfigFile("%Dir%/cfg/sandcastle.config");
  ExpectToolCall(*action, assembler_, "<dir>/manifest.xml /config:<dir>/cfg/sandcastle.config",
                 {"<dir>/manifest.xml", "/config:<dir>/cfg/sandcastle.config"});
  // The configuration file decides the folder; the manifest lies one level higher.
  EXPECT_EQ(TFakeDotNetMachine::RecordedFolder(assembler_), folder_.Path() + "/cfg");
}

TEST_F(SandCastleTest, ValidationNamesWhatIsMissing) {
  // One recorder serves all four Validate calls and is not emptied between them, so the expected
  // list is their lines in call order: 2, 2, 2 and 3. An added or moved message shifts the ones
  // after it.
  auto errors = std::make_shared<TRecordingValidationError>();
  TKWSandCastleMRefBuilderAction mref;
  EXPECT_FALSE(mref.Validate(errors));
  // Choosing the file set replaces the complaint about the assemblies with one about the set; the
  // missing output file is reported both times.
  mref.SetUseInputFileSet(true);
  EXPECT_FALSE(mref.Validate(errors));
  TKWSandCastleBuildAssemblerAction assembler;
  EXPECT_FALSE(assembler.Validate(errors));
  TKWSandCastleXslTransformAction xsl;
  EXPECT_FALSE(xsl.Validate(errors));
  EXPECT_EQ(errors->Lines, (std::vector<std::string>{
                               "Assemblies=One or more input assemblies must be specified",
                               "Output File=An output file must be specified",
                               "Input File Set=The file set to retrieve the input assemblies from must be specified",
                               "Output File=An output file must be specified",
                               "Manifest=The Manifest file must be specified",
                               "Configuration=The Configuration file must be specified",
                               "Output File=An output file must be specified",
                               "Input File=An input file must be specified",
                               "Transform Files=One or more transform files need to be specified"}));
  // Nothing above set this property, so the check is on its default.
  EXPECT_TRUE(mref.GetIncludeNamespace());
}

TEST_F(SandCastleTest, OptionPageReadsAndWritesTheObject) {
  // A local object, so the registered options from SetUp stay as they are.
  TKWSandCastleOptions options;
  options.SetXslTransformPath("/x/XslTransform.exe");
  TSandCastleOptionsFrame page;
  // Reading and writing go through the interface, while the controls are reached through the page
  // object itself.
  IKWOptionPage& asPage = page;
  asPage.ReadOptions(options);
  EXPECT_EQ(page.XslTransformLocation.Text, "/x/XslTransform.exe");
  page.MRefBuilderLocation.Text = "/m/MRefBuilder.exe";
  asPage.WriteOptions(options);
  EXPECT_EQ(options.GetMRefBuilderPath(), "/m/MRefBuilder.exe");
  EXPECT_EQ(asPage.GetPageName(), "SandCastle Options");
}

class SandCastleOptionsRoundTrip : public OptionRoundTripTest {
 protected:
  // Without PROGRAMFILES the default paths are empty, as the expected texts require. With it, a
  // machine that has the tools installed could save real paths instead.
  void SetUp() override {
    std::string error;
    TProcessEnvironment::TryUnset("PROGRAMFILES", error);
  }
};

TEST_P(SandCastleOptionsRoundTrip, WritesThePathsInOrder) {
  // The case brings the function that loads the stored text and returns what is saved afterwards;
  // the comparison includes line order and the "\r\n" endings.
  EXPECT_EQ(GetParam().savedAfterLoading(GetParam().stored), GetParam().saved);
}

// The Stored case gives its two lines in the opposite order and leaves one path out. The saved
// text has its own fixed order, and the absent path is written with an empty value.
INSTANTIATE_TEST_SUITE_P(
    Cases, SandCastleOptionsRoundTrip,
    ::testing::Values(
        OptionRoundTripCase{"Empty", &OptionRoundTripTest::SavedAfterLoading<TKWSandCastleOptions>, "",
                            "SandCastleMRefBuilderPath=\r\nSandCastleBuildAssemblerPath=\r\n"
                            "SandCastleXslTransformPath=\r\n"},
        OptionRoundTripCase{"Stored", &OptionRoundTripTest::SavedAfterLoading<TKWSandCastleOptions>,
                            "SandCastleXslTransformPath=/x/X.exe\r\nSandCastleMRefBuilderPath=/m/M.exe\r\n",
                            "SandCastleMRefBuilderPath=/m/M.exe\r\nSandCastleBuildAssemblerPath=\r\n"
                            "SandCastleXslTransformPath=/x/X.exe\r\n"}),
    RoundTripName);

TEST_F(SandCastleTest, DefaultsComeFromTheProgramFilesFolderWhenTheToolIsThere) {
  const std::string tools = folder_.Path() + "/pf/Sandcastle/ProductionTools";
  std::filesystem::create_directories(tools);
  // Only this file is created, so the lookup of XslTransform.exe in the same folder has to give an
  // empty path: a default is offered only where the file exists.
  std::ofstream(tools + "/MRefBuilder.exe") << "x";
  std::string error;
  ASSERT_TRUE(TProcessEnvironment::TrySet("PROGRAMFILES", folder_.Path() + "/pf", error));
  EXPECT_EQ(TKWSandCastleOptions::DefaultToolPath("MRefBuilder.exe"), tools + "/MRefBuilder.exe");
  EXPECT_EQ(TKWSandCastleOptions::DefaultToolPath("XslTransform.exe"), "");
  // The file is still there, but without the variable it is no longer found, so the variable is
  // read at each call and not remembered from the first.
  TProcessEnvironment::TryUnset("PROGRAMFILES", error);
  EXPECT_EQ(TKWSandCastleOptions::DefaultToolPath("MRefBuilder.exe"), "");
}

}  // namespace
}  // namespace quillon::testing
