// Loading Visual Studio 2002/2003 and C#Builder project files: the ampersand repair, the
// configuration match, references of every kind, resources, licences, configuration files and
// the errors of files that are not what they claim.
#include "plugins/dotnet/compilers/compiler_project_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/actions/action_script_interfaces.h"
#include "core/base/string_list.h"
#include "core/base/variant.h"
#include "core/process/command_line_builder.h"
#include "plugins/dotnet/compilers/csproj_compiler_action.h"
#include "plugins/dotnet/compilers/jsproj_compiler_action.h"
#include "plugins/dotnet/compilers/vbproj_compiler_action.h"
#include "plugins/dotnet/utils/dotnet_registry_lookups.h"
#include "platform/registry_store.h"
#include "project_compiler_fixture.h"

namespace quillon::testing {
namespace {

// Most tests write a small project into the fixture's folder, name a configuration, load the file
// through an action, and then read the outcome from the action's getters, the log, the output
// folder and the arguments the fake tools recorded. The configuration must be named before
// loading, because it selects which options and which output folder are used. Loading does real
// work beyond parsing: it may run import or licence tools, call a script and copy files. The text
// helpers for ampersands, VB defines and namespaces are tested directly, without loading a
// project.
struct AmpersandCase {
  const char* text;
  const char* repaired;
};
class AmpersandRepairTest : public ::testing::TestWithParam<AmpersandCase> {};
TEST_P(AmpersandRepairTest, EscapesOnlyBareAmpersands) { EXPECT_EQ(RepairAmpersands(GetParam().text), GetParam().repaired); }
// An ampersand is left alone only when it starts a complete entity. "&#;" and "&#x;" have no
// digits, "& lt;" has a blank after the ampersand, and "end&" has nothing after it, so each of
// those is escaped.
INSTANTIATE_TEST_SUITE_P(Texts, AmpersandRepairTest,
                         ::testing::Values(AmpersandCase{"R&D", "R&amp;D"}, AmpersandCase{"&amp;", "&amp;"},
                                           AmpersandCase{"a &lt; b", "a &lt; b"}, AmpersandCase{"&quot;", "&quot;"},
                                           AmpersandCase{"&#10;&#x1F;", "&#10;&#x1F;"},
                                           AmpersandCase{"&#;&#x;", "&amp;#;&amp;#x;"},
                                           AmpersandCase{"& lt;", "&amp; lt;"}, AmpersandCase{"end&", "end&amp;"}));

// Takes one project through the whole run. The configuration is asked for as "debug" and still
// matches; the intermediate folder keeps that spelling, obj/debug, while the output folder comes
// from the project, bin/Debug.
TEST_F(ProjectCompilerTest, TheFixtureBuildsItsResponseFileWithTheCompiledResource) {
  // With default options this copies the files at the top level of the folder but does not descend
  // into subfolders.
  std::filesystem::copy(FixturesDir() + "/dotnet/compilers/hello", project_);
  auto action = Start<TKWCSProjCompilerAction>();
  action->SetProjectFile(project_ + "/Hello.csproj");
  action->SetConfigName("debug");
  ASSERT_TRUE(Hooks(*action).Run()) << Log();
  // resgen gets the source and then the target. The response file below embeds that target, not
  // the .resx.
  EXPECT_EQ(TFakeDotNetMachine::RecordedArguments(resgen_),
            (std::vector<std::string>{project_ + "/Strings.resx", project_ + "/obj/debug/Hello.Strings.resources"}));
  std::string expected = "\xEF\xBB\xBF";
  // A range-for over a braced list needs a single element type, so the bare literals are wrapped
  // in std::string to match the concatenated ones.
  for (const std::string& line :
       {std::string("/checked-"), std::string("/warn:4"), std::string("/target:exe"),
        std::string("/reference:System.dll"), std::string("/debug:full"), std::string("/define:DEBUG;TRACE"),
        "/resource:" + project_ + "/obj/debug/Hello.Strings.resources", "/out:" + project_ + "/bin/Debug/Hello.exe",
        project_ + "/Program.cs"}) {
    expected += line + "\r\n";
  }
  // The response file lies beside the project file, not in the root of the test's folder.
  EXPECT_EQ(TempFolder::Read(project_ + "/kwresp.rsp"), expected);
  EXPECT_EQ(TFakeDotNetMachine::RecordedArguments(csc_), std::vector<std::string>{"@" + project_ + "/kwresp.rsp"});
  EXPECT_TRUE(Logged("Information: Adding Reference : System.dll")) << Log();
}

// Repair must not disturb real entities: &lt; is decoded to a less-than sign, while the bare
// ampersand in R&D survives in both an attribute value and a file name. The output file is joined
// from the configuration's path, the assembly name and the extension for an Exe.
TEST_F(ProjectCompilerTest, BareAmpersandsLoadAndEntitiesKeepTheirMeaning) {
  Write("a.csproj", CSharpProject("", DebugConfig("DefineConstants = \"A&lt;B;R&D\""), "", CompileFile("R&D.cs")));
  auto action = Start<TKWCSProjCompilerAction>();
  action->SetConfigName("Debug");
  ASSERT_TRUE(action->LoadProjectFile(project_ + "/a.csproj")) << Log();
  EXPECT_EQ(action->GetDefines(), "A<B;R&D");
  EXPECT_EQ(action->GetFiles(), project_ + "/R&D.cs");
  EXPECT_EQ(action->GetOutputFile(), project_ + "/bin/Debug/App.exe");
}

// The project only has Debug, so asking for Release must fail rather than fall back to another
// configuration.
TEST_F(ProjectCompilerTest, AMissingConfigurationIsNamed) {
  Write("a.csproj", CSharpProject("", DebugConfig(), "", CompileFile("a.cs")));
  auto action = Start<TKWCSProjCompilerAction>();
  action->SetConfigName("Release");
  EXPECT_FALSE(action->LoadProjectFile(project_ + "/a.csproj"));
  EXPECT_TRUE(Logged("Error: Configuration : Release - not found in project file")) << Log();
}

// The project's platform is .NET, so the Pocket PC reference is dropped without failing the load.
// The missing extension is added even where the name already has a dot, so System.Xml becomes
// System.Xml.dll.
TEST_F(ProjectCompilerTest, AReferenceForAnotherPlatformIsSkipped) {
  const std::string settings = "";
  std::string text = CSharpProject(settings, DebugConfig(),
                                   "        <Reference Name = \"A\" AssemblyName = \"A\" Platform = \".NET\" />\n"
                                   "        <Reference Name = \"B\" AssemblyName = \"B.DLL\" Platform = \"Pocket PC\" />\n"
                                   "        <Reference Name = \"C\" AssemblyName = \"System.Xml\" />\n",
                                   CompileFile("a.cs"));
  // Replacing zero characters inserts the text, which puts the Platform element inside Settings,
  // just before its closing tag.
  text.replace(text.find("      </Settings>"), 0, "        <Platform Name = \".NET\" />\n");
  Write("a.csproj", text);
  auto action = Start<TKWCSProjCompilerAction>();
  action->SetConfigName("Debug");
  ASSERT_TRUE(action->LoadProjectFile(project_ + "/a.csproj")) << Log();
  EXPECT_EQ(action->GetReferences(), "A.dll,System.Xml.dll");
}

// The parameter tells whether the interop assembly is already in the output folder before the
// project is loaded.
class TlbimpReferenceTest : public ProjectCompilerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TlbimpReferenceTest, AnExistingCopyLocalInteropIsNotRegenerated) {
  const bool existing = GetParam();
  const std::string guid = "{00000001-0000-0000-0000-000000000001}";
  Write("lib.tlb", "type library");
  // The key path is built from the reference's Guid, its version 1.0 and its Lcid 0, so these must
  // agree with the attributes written below. The data ends in an explicit NUL because a REG_SZ
  // value is stored with its terminator.
  ASSERT_TRUE(NewRegistryStore()->WriteValue(TRegistryRoot::ClassesRoot, "TypeLib\\" + guid + "\\1.0\\0\\win32", "",
                                             {REG_SZ, project_ + "/lib.tlb" + '\0'}));
  // The name must be exactly Interop. plus the reference's name, in the output folder, or it would
  // not count as the existing copy.
  if (existing) Write("bin/Debug/Interop.Lib.dll", "interop");
  const std::string tlbimp = TFakeDotNetMachine::AddTool(machine_.SdkFolder("v4.0"), "tlbimp.exe");
  Write("a.csproj", CSharpProject("", DebugConfig(),
                                  "        <Reference Name = \"Lib\" Guid = \"" + guid +
                                      "\" VersionMajor = \"1\" VersionMinor = \"0\" Lcid = \"0\" WrapperTool = "
                                      "\"tlbimp\" Private = \"True\" />\n",
                                  CompileFile("a.cs")));
  auto action = Start<TKWCSProjCompilerAction>();
  action->SetConfigName("Debug");
  ASSERT_TRUE(action->LoadProjectFile(project_ + "/a.csproj")) << Log();
  // The resulting reference is the same either way; only the tlbimp call differs.
  EXPECT_EQ(action->GetReferences(), project_ + "/bin/Debug/Interop.Lib.dll");
  if (existing) {
    EXPECT_TRUE(TFakeDotNetMachine::RecordedArguments(tlbimp).empty());
  } else {
    // The type library path comes from the registry value, and the namespace from the reference's
    // name.
    EXPECT_EQ(TFakeDotNetMachine::RecordedArguments(tlbimp),
              (std::vector<std::string>{project_ + "/lib.tlb", "/out:" + project_ + "/bin/Debug/Interop.Lib.dll",
                                        "/nologo", "/silent", "/namespace:Lib"}));
  }
}
INSTANTIATE_TEST_SUITE_P(InteropExists, TlbimpReferenceTest, ::testing::Bool());

// Without library locations nothing can find the assembly, so loading fails. Once they are set,
// the reference is passed on as the bare name Other.dll, with no check that the file exists. The
// same action is loaded twice, so the failed attempt must leave nothing in the references.
TEST_F(ProjectCompilerTest, AnUnresolvedProjectReferenceNeedsLibraryLocations) {
  Write("a.csproj", CSharpProject("", DebugConfig(), "        <Reference Name = \"Other\" Project = \"{1}\" />\n",
                                  CompileFile("a.cs")));
  auto action = Start<TKWCSProjCompilerAction>();
  action->SetConfigName("Debug");
  EXPECT_FALSE(action->LoadProjectFile(project_ + "/a.csproj"));
  EXPECT_TRUE(Logged("Error: Unable to resolve project reference: Other")) << Log();
  action->SetLibLocations("/libs");
  ASSERT_TRUE(action->LoadProjectFile(project_ + "/a.csproj")) << Log();
  EXPECT_EQ(action->GetReferences(), "Other.dll");
}

// A matching file in the configuration's output folder settles the reference with its full path,
// so neither library locations nor a script is needed.
TEST_F(ProjectCompilerTest, AProjectReferenceFoundInTheOutputFolderIsUsed) {
  Write("bin/Debug/Other.dll", "assembly");
  Write("a.csproj", CSharpProject("", DebugConfig(), "        <Reference Name = \"Other\" Project = \"{1}\" />\n",
                                  CompileFile("a.cs")));
  auto action = Start<TKWCSProjCompilerAction>();
  action->SetConfigName("Debug");
  ASSERT_TRUE(action->LoadProjectFile(project_ + "/a.csproj")) << Log();
  EXPECT_EQ(action->GetReferences(), project_ + "/bin/Debug/Other.dll");
}

// The parameter tells whether the script fills in a path.
class ResolveScriptTest : public ProjectCompilerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ResolveScriptTest, TheScriptMayNameTheProjectReferencesFile) {
  const bool answers = GetParam();
  // The file is there in both cases and lies outside the output folder, so only the script's
  // answer can lead to it.
  Write("libs/Other.dll", "assembly");
  Write("a.csproj", CSharpProject("", DebugConfig(), "        <Reference Name = \"Other\" Project = \"{1}\" />\n",
                                  CompileFile("a.cs")));
  auto action = Start<TKWCSProjCompilerAction>();
  action->SetConfigName("Debug");
  // The scripts have to be added first, because the next line uses the result of the lookup
  // without a null check.
  action->AddActionScripts();
  action->GetScriptByName(kOnResolveProjectReferenceScript)->SetScript("resolve");
  std::vector<std::string> given;
  // Stands in for running the script: it reads the input parameter and, when answering, writes the
  // output parameter. It captures locals by reference, so they must outlive the load.
  context_->SetScriptCallback([&](IKWAction& self, const std::string& name, TVariant&) {
    auto params = dynamic_cast<TKWAction&>(self).GetScriptByName(name)->GetParams();
    given.push_back(params->GetParamByName("AssemblyName")->GetValue().ToString());
    if (answers) params->GetParamByName("ResolvedAssemblyFilePath")->SetValue(TVariant(project_ + "/libs/Other.dll"));
    // The script succeeds in both cases, so the failed load comes from the path left unset and not
    // from a script error.
    return true;
  });
  EXPECT_EQ(action->LoadProjectFile(project_ + "/a.csproj"), answers) << Log();
  // The script gets the name with .dll added, though the project only says Other, and it is called
  // once.
  EXPECT_EQ(given, std::vector<std::string>{"Other.dll"});
  if (answers) EXPECT_EQ(action->GetReferences(), project_ + "/libs/Other.dll");
}
INSTANTIATE_TEST_SUITE_P(ScriptAnswers, ResolveScriptTest, ::testing::Bool());

// The file has the .csproj extension but a different root element, so it must be recognised by
// content and answered with advice instead of a parse error.
TEST_F(ProjectCompilerTest, AnMSBuildProjectIsSentToTheMSBuildAction) {
  Write("new.csproj",
        "<Project DefaultTargets=\"Build\" xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\n"
        "  <PropertyGroup><OutputType>Exe</OutputType></PropertyGroup>\n</Project>\n");
  auto action = Start<TKWCSProjCompilerAction>();
  action->SetConfigName("Debug");
  EXPECT_FALSE(action->LoadProjectFile(project_ + "/new.csproj"));
  EXPECT_TRUE(Logged("Error: " + project_ +
                     "/new.csproj is a Visual Studio 2005 project file (MSBuild.) It needs to be compiled with the "
                     "MSBuild action."))
      << Log();
}

struct BrokenCase {
  const char* name;
  // Owns its text, because two of the cases build theirs at run time.
  std::string text;
};
class BrokenProjectTest : public ProjectCompilerTest, public ::testing::WithParamInterface<BrokenCase> {};

// Each kind of damage must come back as a logged error with a reason and a line, never as a crash
// or a hang. Only the fixed parts of the message are compared, since the reason varies with the
// input.
TEST_P(BrokenProjectTest, FailsWithAClearErrorNamingTheFile) {
  Write("broken.csproj", GetParam().text);
  auto action = Start<TKWCSProjCompilerAction>();
  action->SetConfigName("Debug");
  EXPECT_FALSE(action->LoadProjectFile(project_ + "/broken.csproj"));
  EXPECT_TRUE(LogHolds("Error: Error Loading Project File : " + project_ + "/broken.csproj\r\nReason : ")) << Log();
  EXPECT_TRUE(LogHolds("\r\nLine   : ")) << Log();
}

// The elements are never closed, so the text is both malformed and extremely deep; a parser that
// recurses for each level could run out of stack on it.
std::string Nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<a>";
  return text;
}
// Each entity from l1 to l9 holds ten references to the one before, so expanding l9 in full would
// give 10 to the power of 9 copies of l0 from a very short file.
std::string Laughs() {
  std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n<!ENTITY l0 \"lollollollollollollollollollol\">\n";
  for (int i = 1; i < 10; ++i) {
    text += "<!ENTITY l" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j) text += "&l" + std::to_string(i - 1) + ";";
    text += "\">\n";
  }
  return text + "]>\n<r>&l9;</r>\n";
}

// The truncated text stops in the middle of a tag, and the nested one opens 100000 elements.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenProjectTest,
    ::testing::Values(BrokenCase{"Truncated", "<VisualStudioProject>\n  <CSHARP SchemaVersion = \"2.0\">\n    <Bui"},
                      BrokenCase{"NestedDeeply", Nested(100000)}, BrokenCase{"EntityBomb", Laughs()}),
    [](const auto& info) { return std::string(info.param.name); });

// Both lines name GridLib, yet /i:GridLib.dll appears once. Only the Grid licence exists, so the
// missing Chart licence gives a warning and the load still succeeds.
TEST_F(ProjectCompilerTest, ALicenceListNamingAnAssemblyTwiceIncludesItOnce) {
  TFakeDotNetMachine::AddTool(machine_.SdkFolder("v4.0"), "lc.exe");
  Write("licenses.licx", "Ns.Grid, GridLib, Version=1.0\nNs.Chart, GridLib\n");
  Write("bin/Debug/Ns.Grid.lic", "licence");
  Write("a.csproj", CSharpProject("", DebugConfig(), "",
                                  CompileFile("a.cs") +
                                      "        <File RelPath = \"licenses.licx\" BuildAction = \"EmbeddedResource\" />\n"));
  auto action = Start<TKWCSProjCompilerAction>();
  action->SetConfigName("Debug");
  ASSERT_TRUE(action->LoadProjectFile(project_ + "/a.csproj")) << Log();
  // The tool is planted in the SDK folder, but its arguments are recorded under the output folder:
  // a copy is run from there.
  EXPECT_EQ(TFakeDotNetMachine::RecordedArguments(project_ + "/bin/Debug/lc.exe"),
            (std::vector<std::string>{"/target:App.exe", "/complist:" + project_ + "/licenses.licx", "/i:GridLib.dll",
                                      "/outdir:" + project_ + "/obj/Debug"}));
  // The copy must be gone after loading, so it does not end up among the build's output.
  EXPECT_FALSE(Exists("bin/Debug/lc.exe"));
  EXPECT_TRUE(Logged("Warning: Warning : Unable to locate Lic file : " + project_ + "/bin/Debug/Ns.Chart.lic")) << Log();
  EXPECT_FALSE(LogHolds("Unable to locate Lic file : " + project_ + "/bin/Debug/Ns.Grid.lic")) << Log();
}

// The project lists neither file; they are picked up from its folder. app.config is renamed after
// the output file, App.exe.config, while log.config keeps its name.
TEST_F(ProjectCompilerTest, ConfigurationFilesAreCopiedToTheOutputFolder) {
  Write("app.config", "<configuration/>");
  Write("log.config", "<log/>");
  Write("a.csproj", CSharpProject("", DebugConfig(), "", CompileFile("a.cs")));
  auto action = Start<TKWCSProjCompilerAction>();
  action->SetConfigName("Debug");
  action->SetCopyConfigFiles(true);
  ASSERT_TRUE(action->LoadProjectFile(project_ + "/a.csproj")) << Log();
  EXPECT_EQ(TempFolder::Read(project_ + "/bin/Debug/App.exe.config"), "<configuration/>");
  EXPECT_EQ(TempFolder::Read(project_ + "/bin/Debug/log.config"), "<log/>");
  // The renamed file replaces the plain copy, so app.config must not appear under its own name as
  // well.
  EXPECT_FALSE(Exists("bin/Debug/app.config"));
}

TEST_F(ProjectCompilerTest, ACompactFrameworkProjectPassesNoConfigAndNoStdLibFirst) {
  Write("a.csdproj", CSharpProject("", DebugConfig(), "", CompileFile("a.cs"), "ECSHARP"));
  auto action = Start<TKWCSProjCompilerAction>();
  action->SetProjectFile(project_ + "/a.csdproj");
  action->SetConfigName("Debug");
  // Asking for the command line also loads the project, so the two getters are checked after it.
  // Both switches stand outside the response file, because csc ignores /noconfig inside one.
  EXPECT_EQ(CommandLine(*action), "/noconfig /nostdlib @\"" + project_ + "/kwresp.rsp\"") << Log();
  EXPECT_TRUE(action->GetNoSTDLib());
  EXPECT_TRUE(action->GetNoConfig());
}

// The two flags ask for DEBUG and TRACE. An existing DEBUG is overwritten in place and the other
// entries are kept; a missing one is appended, DEBUG before TRACE. With both flags off the text is
// returned unchanged.
TEST(VBProjectDefines, DebugAndTraceAreForcedTrue) {
  EXPECT_EQ(VBDefines("DEBUG=False,CONFIG=\"Debug\"", true, false), "DEBUG=True,CONFIG=\"Debug\"");
  EXPECT_EQ(VBDefines("CONFIG=1", true, true), "CONFIG=1,DEBUG=True,TRACE=True");
  EXPECT_EQ(VBDefines("debug=0", false, false), "debug=0");
}

// The caller passes the whole Imports element, so an empty string leaves it out altogether.
// DefineConstants says DEBUG=False while DefineDebug is true, which makes the two settings
// conflict on purpose.
std::string VBProject(const std::string& imports) {
  return "<VisualStudioProject>\n  <VisualBasic ProjectType = \"Local\" SchemaVersion = \"2.0\">\n    <Build>\n"
         "      <Settings AssemblyName = \"VbApp\" OutputType = \"WinExe\" OptionCompare = \"Binary\" "
         "OptionExplicit = \"On\" OptionStrict = \"Off\" RootNamespace = \"VbApp\">\n"
         "        <Config Name = \"Debug\" OutputPath = \"bin\\\" DefineConstants = \"DEBUG=False\" DefineDebug = "
         "\"true\" DebugSymbols = \"true\" />\n"
         "      </Settings>\n      <References />\n" +
         imports + "    </Build>\n    <Files>\n      <Include>\n"
                   "        <File RelPath = \"Form1.vb\" BuildAction = \"Compile\" />\n"
                   "      </Include>\n    </Files>\n  </VisualBasic>\n</VisualStudioProject>\n";
}

// DefineDebug wins over the constant, so DEBUG=False is read as DEBUG=True. The imports are joined
// with commas in file order, On and Off become booleans, and WinExe maps to the Windows target.
TEST_F(ProjectCompilerTest, AVBProjectReadsItsDefinesAndImports) {
  Write("a.vbproj", VBProject("      <Imports>\n        <Import Namespace = \"System\" />\n"
                              "        <Import Namespace = \"System.Data\" />\n      </Imports>\n"));
  auto action = Start<TKWVBProjCompilerAction>();
  action->SetConfigName("Debug");
  ASSERT_TRUE(action->LoadProjectFile(project_ + "/a.vbproj")) << Log();
  EXPECT_EQ(action->GetDefines(), "DEBUG=True");
  EXPECT_EQ(action->GetImports(), "System,System.Data");
  EXPECT_EQ(action->GetTarget(), TDotNetTarget::WindowsExe);
  EXPECT_TRUE(action->GetOptionExplicit());
  EXPECT_FALSE(action->GetOptionStrict());
}

// The Imports element is required: its absence fails the whole load instead of giving an empty
// list.
TEST_F(ProjectCompilerTest, AVBProjectWithoutImportsFails) {
  Write("a.vbproj", VBProject(""));
  auto action = Start<TKWVBProjCompilerAction>();
  action->SetConfigName("Debug");
  EXPECT_FALSE(action->LoadProjectFile(project_ + "/a.vbproj"));
  EXPECT_TRUE(Logged("Error: Error loading compiler setttings!")) << Log();
}

// The list already holds two names when the missing file is tried, so a count of zero shows that a
// failed call also clears it.
TEST_F(ProjectCompilerTest, ConfigurationNamesComeInFileOrder) {
  std::filesystem::copy(FixturesDir() + "/dotnet/compilers/hello", project_);
  TStringList names;
  ASSERT_TRUE(TKWManagedCompilerAction::LoadConfigListFromProject(project_ + "/Hello.csproj", names));
  EXPECT_EQ(names.CommaText(), "Debug,Release");
  EXPECT_FALSE(TKWManagedCompilerAction::LoadConfigListFromProject(project_ + "/missing.csproj", names));
  EXPECT_EQ(names.Count(), 0);
}

// The set named Debug is found from "debug". Files are sorted by ContainerId: compiler entries
// become sources, assembly entries become references with .dll added, and the PNG becomes a
// resource. Sources and resources get the project's path, the reference does not. Console maps to
// Exe, and the DebugInformation attribute of the set gives full debugging.
TEST_F(ProjectCompilerTest, ACSharpBuilderProjectReadsItsOptionSet) {
  Write("a.bdsproj",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<BorlandProject>\n  <CSharp.Personality>\n    <Options>\n"
        "      <OptionsSet Name=\"Debug\" DebugInformation=\"True\">\n        <Options>\n"
        "          <Options Name=\"Warning\">2</Options>\n          <Options Name=\"Defines\">DEBUG;TRACE</Options>\n"
        "          <Options Name=\"TargetName\">Tool</Options>\n          <Options Name=\"TargetType\">Console</Options>\n"
        "          <Options Name=\"OutputDirectory\">bin\\Debug\\</Options>\n"
        "          <Options Name=\"Overflow\">True</Options>\n        </Options>\n      </OptionsSet>\n"
        "    </Options>\n    <FileList>\n      <File FileName=\"Main.cs\" ContainerId=\"CSharpCompiler\" />\n"
        "      <File FileName=\"Lib\" ContainerId=\"DotNetAssemblyCompiler\" />\n"
        "      <File FileName=\"logo.png\" ContainerId=\"PNG\" />\n    </FileList>\n"
        "  </CSharp.Personality>\n</BorlandProject>\n");
  auto action = Start<TKWBorlandCSBuilderProjCompilerAction>();
  action->SetConfigName("debug");
  ASSERT_TRUE(action->LoadProjectFile(project_ + "/a.bdsproj")) << Log();
  EXPECT_EQ(action->GetWarningLevel(), TDotNetWarningLevels::WarnLevel2);
  EXPECT_EQ(action->GetDefines(), "DEBUG;TRACE");
  EXPECT_EQ(action->GetTarget(), TDotNetTarget::Exe);
  EXPECT_TRUE(action->GetChecked());
  EXPECT_EQ(action->GetDebug(), TDotNetDebugOptions::DebugFull);
  EXPECT_EQ(action->GetOutputFile(), project_ + "/bin/Debug/Tool.exe");
  EXPECT_EQ(action->GetFiles(), project_ + "/Main.cs");
  EXPECT_EQ(action->GetReferences(), "Lib.dll");
  EXPECT_EQ(action->GetResources(), project_ + "/logo.png");
}

// The protected namespace detection of each project type.
template <class A>
class TDetecting : public A {
 public:
  // The base depends on the template parameter, so without this-> the compiler would not look for
  // the inherited method there.
  bool Detect(const std::string& file, std::string& name) { return this->DetectNameSpace(file, name); }
};

// The root namespace is used by the VB branch alone, and answer is read only when found is true.
struct NamespaceCase {
  const char* name;
  int family;  // 0 C#, 1 VB.NET, 2 J#
  const char* source;
  const char* rootNamespace;
  bool found;
  const char* answer;
};
class NamespaceDetectionTest : public ProjectCompilerTest, public ::testing::WithParamInterface<NamespaceCase> {};

TEST_P(NamespaceDetectionTest, FindsTheFormClass) {
  Write("form.src", GetParam().source);
  const std::string file = project_ + "/form.src";
  std::string name;
  bool found = false;
  // C# detection is a free function, while the other two are methods of their actions and go
  // through TDetecting. These actions are created directly, without Start.
  if (GetParam().family == 0) {
    found = DetectCSharpNameSpace(file, name);
  } else if (GetParam().family == 1) {
    TDetecting<TKWVBProjCompilerAction> vb;
    vb.SetRootNameSpace(GetParam().rootNamespace);
    found = vb.Detect(file, name);
  } else {
    found = TDetecting<TKWJSProjCompilerAction>().Detect(file, name);
  }
  EXPECT_EQ(found, GetParam().found);
  if (found) EXPECT_EQ(name, GetParam().answer);
}

// Commented lines do not count. In the glued case class X has no access modifier and is passed
// over for the internal class Y. A C# class with no namespace before it gives no result, whereas
// VB accepts one and adds the root namespace only if set: Root, Forms and Main give
// Root.Forms.Main. J# leaves the package out of the answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, NamespaceDetectionTest,
    ::testing::Values(
        NamespaceCase{"CSharp", 0, "// namespace Commented\nnamespace Shop.UI\n{\n  public class MainForm : Form\n", "",
                      true, "Shop.UI.MainForm"},
        // Kept as the format has it: a brace glued to the name stays part of it.
        NamespaceCase{"CSharpBraceGlued", 0, "namespace Foo{\n  class X\n internal class Y\n", "", true, "Foo{.Y"},
        NamespaceCase{"CSharpClassBeforeNamespace", 0, "public class Early\n", "", false, ""},
        NamespaceCase{"VBInNamespaceWithRoot", 1, "' Class Commented\nNamespace Forms\n  Public Class Main\n", "Root",
                      true, "Root.Forms.Main"},
        NamespaceCase{"VBJustAClass", 1, "Public Class Main\n  Inherits Form\n", "", true, "Main"},
        NamespaceCase{"JSharp", 2, "package x;\npublic class Form1 extends Form\n", "", true, "Form1"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillon::testing
