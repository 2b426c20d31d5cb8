// The three obfuscator actions against the fake tool: Dotfuscator's properties switch, quiet
// runs and missing configuration; Demeanor's category switches, exclusions and created folders;
// XenoCode's release syntax, presets, default output folder, path map and masked pass phrase;
// their exit texts and validation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/actions/recording_validation_errors.h"
#include "plugins/dotnet/dotnet_console_fixture.h"
#include "plugins/dotnet/obfuscators/demeanor_action.h"
#include "plugins/dotnet/obfuscators/dotfuscator_action.h"
#include "plugins/dotnet/obfuscators/obfuscator_options.h"
#include "plugins/dotnet/obfuscators/xenocode_action.h"

namespace quillon::testing {
namespace {

class ObfuscatorActionsTest : public DotNetConsoleTest {
 protected:
  void SetUp() override {
    DotNetConsoleTest::SetUp();
    OptionsService()->RegisterOption(OptionsClassOf<TKWDotfuscatorOptions>(), "");
    OptionsService()->RegisterOption(OptionsClassOf<TKWDemeanorOptions>(), "");
    OptionsService()->RegisterOption(OptionsClassOf<TKWXenoCodeOptions>(), "");
    for (const char* folder : {"dot", "dem", "xc4", "xc5", "xc7"}) {
      std::filesystem::create_directories(folder_.Path() + "/" + folder);
    }
    dotfuscator_ = TFakeDotNetMachine::AddTool(folder_.Path() + "/dot", "dotfuscator.exe");
    demeanor_ = TFakeDotNetMachine::AddTool(folder_.Path() + "/dem", "Demeanor.exe");
    xc2004_ = TFakeDotNetMachine::AddTool(folder_.Path() + "/xc4", "xc.exe");
    xc2005_ = TFakeDotNetMachine::AddTool(folder_.Path() + "/xc5", "xcc.exe");
    xc2007_ = TFakeDotNetMachine::AddTool(folder_.Path() + "/xc7", "xbuild.exe");
    obfuscator_options::DotfuscatorOptions()->SetDotfuscatorExe(dotfuscator_);
    obfuscator_options::DemeanorOptions()->SetDemeanorExe(demeanor_);
    auto xenocode = obfuscator_options::XenoCodeOptions();
    xenocode->SetXenoCodeExe(XenoCode2004, xc2004_);
    xenocode->SetXenoCodeExe(XenoCode2005, xc2005_);
    xenocode->SetXenoCodeExe(XenoCode2007, xc2007_);
    config_ = folder_.Path() + "/config.xml";
    std::ofstream(config_) << "<config/>";
  }
  std::vector<std::string> InFolderAll(const std::vector<std::string>& lines) const {
    std::vector<std::string> out;
    for (const std::string& line : lines) out.push_back(InFolder(line));
    return out;
  }
  std::vector<std::string> Recorded(const std::string& tool) const {
    return TFakeDotNetMachine::RecordedArguments(tool);
  }
  std::string dotfuscator_, demeanor_, xc2004_, xc2005_, xc2007_, config_;
};

// ---- Dotfuscator.

TEST_F(ObfuscatorActionsTest, DotfuscatorJoinsItsPropertiesIntoOneSwitch) {
  auto action = Start<TKWDotfuscatorAction>();
  TStringList lines;
  lines.SetText("a=b c\nab\nx=1\n");
  action->SetProperties(lines);
  action->SetConfigurationFile("%Dir%/config.xml");
  action->SetInvestigateOnly(true);
  ExpectToolCall(*action, dotfuscator_, "/i /p=a=\"b c\",x=1 \"<dir>/config.xml\"",
                 {"/i", "/p=a=b c,x=1", "<dir>/config.xml"});
  EXPECT_TRUE(Logged("Information: Using commandline: /i /p=a=\"b c\",x=1 \"" + config_ + "\"")) << Log();
  EXPECT_TRUE(Logged("Success: Return value is: $00000000")) << Log();
  EXPECT_EQ(TFakeDotNetMachine::RecordedFolder(dotfuscator_), folder_.Path());
  EXPECT_EQ(action->GetFormattedDescription(), "Dotfuscator [ %Dir%/config.xml ]");
}

TEST_F(ObfuscatorActionsTest, AQuietDotfuscatorLogsNoCommandLineAndSaysDone) {
  auto action = Start<TKWDotfuscatorAction>();
  action->SetConfigurationFile(config_);
  action->SetVerbosity(dvQuiet);
  ExpectToolCall(*action, dotfuscator_, "/q \"<dir>/config.xml\"", {"/q", "<dir>/config.xml"});
  EXPECT_FALSE(LogHolds("Using commandline")) << Log();
  EXPECT_TRUE(Logged("Success: Done")) << Log();
  EXPECT_TRUE(action->GetHideWindow());
}

TEST_F(ObfuscatorActionsTest, DotfuscatorWithoutItsConfigurationStartsNothing) {
  auto action = Start<TKWDotfuscatorAction>();
  action->SetConfigurationFile(folder_.Path() + "/none.xml");
  EXPECT_FALSE(Hooks(*action).Run());
  EXPECT_TRUE(Logged("Error: Error: Configuration file does not exists or not specified")) << Log();
  EXPECT_TRUE(Recorded(dotfuscator_).empty());
}

TEST_F(ObfuscatorActionsTest, NonZeroExitCodesAreReportedInHexadecimal) {
  TFakeDotNetMachine::Script(dotfuscator_, "", "", 1);
  auto dotfuscator = Start<TKWDotfuscatorAction>();
  dotfuscator->SetConfigurationFile(config_);
  EXPECT_FALSE(Hooks(*dotfuscator).Run());
  EXPECT_TRUE(Logged("Error: Return value is: $00000001")) << Log();
  TFakeDotNetMachine::Script(demeanor_, "", "", 255);
  auto demeanor = Start<TKWDemeanorAction>();
  demeanor->SetAssemblyName("app.exe");
  EXPECT_FALSE(Hooks(*demeanor).Run());
  EXPECT_TRUE(Logged("Error: ReturnValue is $000000FF")) << Log();
  TFakeDotNetMachine::Script(xc2007_, "", "", 1);
  auto xenocode = Start<TKWXenoCodeAction>();
  xenocode->SetXenoCodeVersion(XenoCode2007);
  xenocode->SetConfigFile(config_);
  xenocode->SetOutputFolder(folder_.Path() + "/out");
  EXPECT_FALSE(Hooks(*xenocode).Run());
  EXPECT_TRUE(Logged("Error: Return value is: $00000001")) << Log();
}

// ---- Demeanor.

TEST_F(ObfuscatorActionsTest, DemeanorSwitchesOffEveryCategoryNotChosen) {
  auto action = Start<TKWDemeanorAction>();
  action->SetAssemblyName("app.exe");
  EXPECT_EQ(CommandLine(*action), "/names:alpha \"app.exe\"");
  action->SetObfuscateCategories({});
  action->SetNaming(dnoUnicode);
  EXPECT_EQ(CommandLine(*action),
            "/names:unicode /noEnumerations /noEvents /noFields /noMethods /noParameters /noProperties /noTypes "
            "/noResources \"app.exe\"");
}

TEST_F(ObfuscatorActionsTest, DemeanorCreatesItsFoldersAndWritesExclusionsAsCommaText) {
  auto action = Start<TKWDemeanorAction>();
  action->SetAssemblyName("%Dir%/app.exe");
  action->SetOutputFolder("%Dir%/out dir");
  action->SetReportFile("%Dir%/reports/app.xml");
  TStringList exclude;
  exclude.SetText("N.A\nN.B c\n");
  action->SetExclude(exclude);
  TStringList expressions;
  expressions.SetText("^N\\..*$\n");
  action->SetRegularExpressions(expressions);
  action->SetObfuscateAll(true);
  action->SetForceParameters(true);
  ExpectToolCall(*action, demeanor_,
                 "/all /x:N.A,\"N.B c\" /xr:^N\\..*$ /names:alpha /out:\"<dir>/out dir\" "
                 "/report:<dir>/reports/app.xml /forceparameters \"<dir>/app.exe\"",
                 {"/all", "/x:N.A,N.B c", "/xr:^N\\..*$", "/names:alpha", "/out:<dir>/out dir",
                  "/report:<dir>/reports/app.xml", "/forceparameters", "<dir>/app.exe"});
  EXPECT_TRUE(std::filesystem::is_directory(folder_.Path() + "/out dir"));
  EXPECT_TRUE(std::filesystem::is_directory(folder_.Path() + "/reports"));
  TStringList hidden;
  action->GetHiddenProperties(hidden);
  EXPECT_GE(hidden.IndexOf("EnterpriseSatelliteAssemblies"), 0);
}

// ---- XenoCode.

TEST_F(ObfuscatorActionsTest, XenoCode2004WritesTheFolderAloneAndRefusesSize) {
  auto action = Start<TKWXenoCodeAction>();
  // The loaded option object settled its default on the installed 2007 release.
  EXPECT_EQ(action->GetXenoCodeVersion(), XenoCode2007);
  action->SetXenoCodeVersion(XenoCode2004);
  action->SetConfigFile(config_);
  action->SetOutputFolder("%Dir%/out");
  EXPECT_EQ(CommandLine(*action), InFolder("\"<dir>/config.xml\" <dir>/out"));
  action->SetPreset(xpcSize);
  EXPECT_FALSE(Hooks(*action).Run());
  EXPECT_TRUE(Logged("Error: Size preset not applicable for XenoCode 2004")) << Log();
  EXPECT_TRUE(Recorded(xc2004_).empty());
  action->SetXenoCodeVersion(XenoCode2005);
  ExpectToolCall(*action, xc2005_, "\"<dir>/config.xml\" /o <dir>/out /p \"size\"",
                 {"<dir>/config.xml", "/o", "<dir>/out", "/p", "size"});
  EXPECT_TRUE(Logged("Success: Done")) << Log();
}

TEST_F(ObfuscatorActionsTest, AnEmptyOutputFolderIsCreatedBesideTheProgram) {
  auto action = Start<TKWXenoCodeAction>();
  action->SetXenoCodeVersion(XenoCode2007);
  action->SetConfigFile(config_);
  TStringList marks;
  marks.SetText("Mark one\n");
  action->SetWatermarks(marks);
  action->SetEncryptStrings(true);
  ExpectToolCall(*action, xc2007_, "\"<dir>/config.xml\" /o <dir>/xc7/XenoCode /w \"Mark one\" /allstrings",
                 {"<dir>/config.xml", "/o", "<dir>/xc7/XenoCode", "/w", "Mark one", "/allstrings"});
  EXPECT_TRUE(std::filesystem::is_directory(folder_.Path() + "/xc7/XenoCode"));
}

TEST_F(ObfuscatorActionsTest, ThePathMapNeedsBothPatterns) {
  auto action = Start<TKWXenoCodeAction>();
  action->SetXenoCodeVersion(XenoCode2007);
  action->SetConfigFile(config_);
  action->SetOutputFolder(folder_.Path() + "/out");
  action->SetPathPrefix("C:\\src");
  auto errors = std::make_shared<TRecordingValidationError>();
  EXPECT_FALSE(action->Validate(errors));
  EXPECT_EQ(errors->Lines, (std::vector<std::string>{"Path Replacement=You must specify a path replacement pattern "
                                                     "if you specify a path prefix pattern"}));
  EXPECT_EQ(CommandLine(*action), "<failed>");
  EXPECT_TRUE(Logged("Error: You must specify both a path prefix pattern and a path replacement pattern (or neither)"))
      << Log();
  action->SetPathReplacement("D:\\build");
  EXPECT_EQ(CommandLine(*action), InFolder("\"<dir>/config.xml\" /o <dir>/out /pathmap \"C:\\src\" \"D:\\build\""));
}

TEST_F(ObfuscatorActionsTest, ThePassPhraseIsMaskedInTheLog) {
  auto action = Start<TKWXenoCodeAction>();
  action->SetXenoCodeVersion(XenoCode2007);
  action->SetConfigFile(config_);
  action->SetOutputFolder(folder_.Path() + "/out");
  action->SetPassPhrase("open sesame");
  EXPECT_TRUE(Hooks(*action).Run()) << Log();
  EXPECT_EQ(Recorded(xc2007_), InFolderAll({"<dir>/config.xml", "/o", "<dir>/out", "/passphrase", "open sesame"}));
  EXPECT_TRUE(LogHolds("/passphrase ****")) << Log();
  EXPECT_FALSE(LogHolds("sesame")) << Log();
}

TEST_F(ObfuscatorActionsTest, ValidationNamesTheOptionsAndTheFiles) {
  auto dotfuscator = Start<TKWDotfuscatorAction>();
  obfuscator_options::DotfuscatorOptions()->SetDotfuscatorExe("");
  auto errors = std::make_shared<TRecordingValidationError>();
  EXPECT_FALSE(dotfuscator->Validate(errors));
  EXPECT_EQ(errors->Lines, (std::vector<std::string>{"Dotfuscation Option=Dotfuscator Executable path not set",
                                                     "Configuration File=Configuration file is not set"}));
  errors->Lines.clear();
  auto demeanor = Start<TKWDemeanorAction>();
  obfuscator_options::DemeanorOptions()->SetDemeanorExe(folder_.Path() + "/none.exe");
  EXPECT_FALSE(demeanor->Validate(errors));
  EXPECT_EQ(errors->Lines, (std::vector<std::string>{"Demeanor Options=Path to demeanor.exe not specified or not found",
                                                     "Assembly Name=Assembly name has not been set"}));
}

TEST_F(ObfuscatorActionsTest, WithoutOptionObjectsThereIsNoProgram) {
  // A fresh options service with no option class registered.
  ShutDownOptionsStore();
  ResetRegisteredOptionsList();
  TCoreIoC::ReleaseSingleton<IOptionsService>();
  auto action = Start<TKWXenoCodeAction>();
  EXPECT_EQ(action->GetXenoCodeVersion(), XenoCode2004);
  action->SetConfigFile(config_);
  action->SetOutputFolder(folder_.Path() + "/out");
  EXPECT_FALSE(Hooks(*action).Run());
  EXPECT_TRUE(Logged("Error: Target executable not specified.")) << Log();
}

}  // namespace
}  // namespace quillon::testing
