// The three plain compilers: golden response files (bytes, BOM and CR LF) from fixed options,
// the one argument the compiler gets, the kept or removed response file, output counting with
// the metrics sent before a failing exit fails, and validation.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/actions/recording_validation_errors.h"
#include "core/base/string_list.h"
#include "plugins/dotnet/compilers/csharp_compiler_action.h"
#include "plugins/dotnet/compilers/jsharp_compiler_action.h"
#include "plugins/dotnet/compilers/vbdotnet_compiler_action.h"
#include "plugins/dotnet/support/dotnet_action_fixture.h"

namespace quillon::testing {
namespace {

// The tests plant a fake compiler, build the matching compiler action, run or validate it, and
// compare what it leaves behind: files on disk, log lines, recorded arguments and the context's
// transcript. Tables of cases drive most of them, each row choosing a family and the settings to
// apply. The family picks both the action class and the executable name, so one test must give
// Tool and StartCompiler the same value. A test that runs the compiler calls Tool first, because
// the path it returns is also the key for scripting the tool and reading its arguments.
enum class Family { CSharp, VB, JSharp };

class CompilerTest : public DotNetActionTest {
 protected:
  void SetUp() override {
    DotNetActionTest::SetUp();
    StandardMachine();
  }

  // Returns the base type so one test body can serve the three families. A new family needs its
  // own case here, or action stays null and the setters below dereference it.
  std::shared_ptr<TKWManagedCompilerAction> StartCompiler(Family family) {
    std::shared_ptr<TKWManagedCompilerAction> action;
    switch (family) {
      case Family::CSharp: action = Start<TKWCSharpCompilerAction>(); break;
      case Family::VB: action = Start<TKWVBDotNetCompilerAction>(); break;
      case Family::JSharp: action = Start<TKWJSharpCompilerAction>(); break;
    }
    // The project directory decides where the response file is written, so it must name the same
    // folder that ResponseFile() looks in.
    action->SetProjectDir("%Dir%");
    // With debugging off the expected lists need no /debug line; a case that wants one sets the
    // option again afterwards.
    action->SetDebug(TDotNetDebugOptions::DebugOff);
    return action;
  }
  // The last branch takes whatever is neither C# nor VB, so a fourth family would silently get
  // vjc.exe.
  std::string Tool(Family family) {
    const char* name = family == Family::CSharp ? "csc.exe" : family == Family::VB ? "vbc.exe" : "vjc.exe";
    return TFakeDotNetMachine::AddTool(machine_.FrameworkFolder("v4.0"), name);
  }
  std::string ResponseFile() const { return folder_.Path() + "/kwresp.rsp"; }
  // The bytes of a response file holding these lines.
  std::string Golden(const std::vector<std::string>& lines) const {
    // The UTF-8 byte order mark is spelled out as bytes, because the comparison covers the raw
    // file. An empty list of lines would give these three bytes alone.
    std::string bytes = "\xEF\xBB\xBF";
    // The last line ends in CR LF like the others. Expected lines write the test's folder as
    // <dir>, since its real path is known only at run time.
    for (const std::string& line : lines) bytes += InFolder(line) + "\r\n";
    return bytes;
  }
};

struct ResponseCase {
  const char* name;
  Family family;
  // A plain function pointer, so a configuring function cannot capture anything. It gets the base
  // type; one that needs a setter of a single family casts, and the reference cast throws if the
  // row names the wrong family.
  void (*configure)(TKWManagedCompilerAction&);
  std::vector<std::string> lines;
};

class ResponseFileTest : public CompilerTest, public ::testing::WithParamInterface<ResponseCase> {};

TEST_P(ResponseFileTest, WritesTheGoldenFileAndPassesItAsTheOnlyArgument) {
  const std::string tool = Tool(GetParam().family);
  auto action = StartCompiler(GetParam().family);
  // Runs after StartCompiler has set its defaults, so a case can override them, as
  // EveryCommonSwitch does with the debug option.
  GetParam().configure(*action);
  ASSERT_TRUE(Hooks(*action).Run()) << Log();
  // No case here touches SetKeepResponseFile, so reading the file after the run also relies on it
  // being kept by default.
  EXPECT_EQ(TempFolder::Read(ResponseFile()), Golden(GetParam().lines));
  EXPECT_EQ(TFakeDotNetMachine::RecordedArguments(tool), std::vector<std::string>{"@" + ResponseFile()});
  EXPECT_TRUE(Logged("Information: Using compiler response file : " + ResponseFile())) << Log();
  EXPECT_TRUE(Logged("Success: Project Compiled OK.")) << Log();
}

// Sets the same address as LibWithBaseAddress, but the expected file has no /baseaddress line: for
// an exe target the setting is dropped.
void ExeWithBaseAddress(TKWManagedCompilerAction& a) {
  a.SetTarget(TDotNetTarget::Exe);
  a.SetBaseAddress("0x400000");
  a.SetFiles("a.cs");
}
// Sets no target, so the expected /target:library also pins the default.
void LibWithBaseAddress(TKWManagedCompilerAction& a) {
  a.SetBaseAddress("0x400000");
  a.SetFiles("a.cs");
}
// Mixes both separators. The blank after the comma is trimmed while the one inside a name is kept
// and makes that name quoted: "a.dll;b.dll, c d.dll" gives a.dll, b.dll and "c d.dll".
void ThreeReferences(TKWManagedCompilerAction& a) {
  a.SetReferences("a.dll;b.dll, c d.dll");
  a.SetFiles("a.cs;b c.cs");
}
// Covers three ways to name a resource. The .resx below the project directory gets root namespace,
// subfolder and file name, App.sub.x.resx; y.resources gets no name; z.bmp=Logo turns into
// z.bmp,Logo.
void RootNamespaceResources(TKWManagedCompilerAction& a) {
  a.SetRootNameSpace("App");
  a.SetResources("%Dir%/sub/x.resx,y.resources, \"z.bmp=Logo\"");
  a.SetLinkResources("l.txt");
  a.SetFiles("a.cs");
}
void RecursionAlone(TKWManagedCompilerAction& a) { a.SetRecurseFiles("*.cs"); }
void RecursionInFolder(TKWManagedCompilerAction& a) {
  a.SetRecurseDir("my src");
  a.SetRecurseFiles("*.cs");
}
void QuotedModules(TKWManagedCompilerAction& a) {
  a.SetModules("my mod.netmodule");
  a.SetFiles("a.cs");
}
// The quotes already present must not be doubled, so the expected line equals that of
// QuotedModules.
void AlreadyQuotedModules(TKWManagedCompilerAction& a) {
  a.SetModules("\"my mod.netmodule\"");
  a.SetFiles("a.cs");
}
// A documentation file is set, yet no /doc line is expected, because incremental compilation
// leaves it out.
void IncrementalWithDoc(TKWManagedCompilerAction& a) {
  auto& cs = dynamic_cast<TKWCSharpCompilerAction&>(a);
  cs.SetIncremental(true);
  cs.SetDocFile("doc.xml");
  cs.SetFiles("a.cs");
}
void EveryCommonSwitch(TKWManagedCompilerAction& a) {
  a.SetOptimize(true);
  a.SetNoLogo(true);
  a.SetDebug(TDotNetDebugOptions::DebugPDBOnly);
  a.SetSupressWarnings("1591");
  a.SetWarnAsError(true);
  a.SetDefines("DEBUG;TRACE");
  a.SetCodePage("65001");
  a.SetMainClass("App.Main");
  a.SetOutputFile("%Dir%/out.exe");
  a.SetOutputInUTF8(true);
  a.SetFiles("a.cs");
}
// Setting order does not matter: compare is set before strict but written after it. Imports stay
// together on one line, whereas each library location gets its own /libpath line.
void VBOptions(TKWManagedCompilerAction& a) {
  auto& vb = dynamic_cast<TKWVBDotNetCompilerAction&>(a);
  vb.SetImports("System,System.IO");
  vb.SetOptionCompare(OptCompareText);
  vb.SetOptionStrict(true);
  vb.SetRootNameSpace("App");
  vb.SetLibLocations("/lib one;/lib2");
  vb.SetFiles("a.vb");
}
// The main response file only points to jcpa.rsp; the added line itself goes into that second
// file.
void JcpaLines(TKWManagedCompilerAction& a) {
  auto& js = dynamic_cast<TKWJSharpCompilerAction&>(a);
  js.JCPA().Add("com.x=Ax");
  js.SetFiles("a.jsl");
}

// Each list gives the exact order of lines in the file. The leading defaults differ by family: C#
// starts with /checked- and has /warn:4, J# has /warn:4 alone, and VB has neither. Googletest
// accepts only letters, digits and underscores in the case names, and they must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResponseFileTest,
    ::testing::Values(
        ResponseCase{"ExeHasNoBaseAddress", Family::CSharp, ExeWithBaseAddress,
                     {"/checked-", "/warn:4", "/target:exe", "a.cs"}},
        ResponseCase{"LibHasBaseAddress", Family::CSharp, LibWithBaseAddress,
                     {"/checked-", "/warn:4", "/target:library", "/baseaddress:0x400000", "a.cs"}},
        ResponseCase{"ThreeReferences", Family::CSharp, ThreeReferences,
                     {"/checked-", "/warn:4", "/target:library", "/reference:a.dll", "/reference:b.dll",
                      "/reference:\"c d.dll\"", "a.cs", "\"b c.cs\""}},
        ResponseCase{"ResourcesNamedUnderTheRootNamespace", Family::CSharp, RootNamespaceResources,
                     {"/checked-", "/warn:4", "/target:library", "/linkresource:l.txt",
                      "/resource:<dir>/sub/x.resx,App.sub.x.resx", "/resource:y.resources", "/resource:z.bmp,Logo",
                      "a.cs"}},
        ResponseCase{"RecursionWithoutFiles", Family::CSharp, RecursionAlone,
                     {"/checked-", "/warn:4", "/target:library", "/recurse:*.cs"}},
        ResponseCase{"RecursionInAFolderWithABlank", Family::CSharp, RecursionInFolder,
                     {"/checked-", "/warn:4", "/target:library", "/recurse:\"my src\"/*.cs"}},
        ResponseCase{"ModuleWithABlankIsQuoted", Family::CSharp, QuotedModules,
                     {"/checked-", "/warn:4", "/target:library", "/addmodule:\"my mod.netmodule\"", "a.cs"}},
        ResponseCase{"QuotedModuleIsNotQuotedAgain", Family::CSharp, AlreadyQuotedModules,
                     {"/checked-", "/warn:4", "/target:library", "/addmodule:\"my mod.netmodule\"", "a.cs"}},
        ResponseCase{"IncrementalWritesNoDoc", Family::CSharp, IncrementalWithDoc,
                     {"/checked-", "/incremental+", "/warn:4", "/target:library", "a.cs"}},
        ResponseCase{"EveryCommonSwitchInOrder", Family::VB, EveryCommonSwitch,
                     {"/target:library", "/optimize", "/nologo", "/debug:pdbonly", "/nowarn:1591", "/warnaserror+",
                      "/define:DEBUG;TRACE", "/codepage:65001", "/main:App.Main", "/out:<dir>/out.exe",
                      "/utf8output", "a.cs"}},
        ResponseCase{"VBOptions", Family::VB, VBOptions,
                     {"/imports:System,System.IO", "/optionstrict", "/optioncompare:text", "/rootnamespace:App",
                      "/libpath:\"/lib one\"", "/libpath:/lib2", "/target:library", "a.vb"}},
        ResponseCase{"JcpaSideFile", Family::JSharp, JcpaLines,
                     {"/warn:4", "/jcpa:@\"<dir>/jcpa.rsp\"", "/target:library", "a.jsl"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The side file shares the byte order mark and line ends of the response file, so Golden serves
// for both.
TEST_F(CompilerTest, JcpaLinesAreWrittenToTheirOwnFile) {
  Tool(Family::JSharp);
  auto action = StartCompiler(Family::JSharp);
  JcpaLines(*action);
  ASSERT_TRUE(Hooks(*action).Run()) << Log();
  EXPECT_EQ(TempFolder::Read(folder_.Path() + "/jcpa.rsp"), Golden({"com.x=Ax"}));
}

// The check comes before anything is written or started, hence no response file and no recorded
// arguments.
TEST_F(CompilerTest, NeitherFilesNorRecursionFailsBeforeTheCompiler) {
  const std::string tool = Tool(Family::CSharp);
  auto action = StartCompiler(Family::CSharp);
  EXPECT_FALSE(Hooks(*action).Run());
  EXPECT_TRUE(Logged("Error: No Files to Compile!")) << Log();
  EXPECT_TRUE(TFakeDotNetMachine::RecordedArguments(tool).empty());
  EXPECT_FALSE(std::filesystem::exists(ResponseFile()));
}

// The parameter is the exit code the fake compiler returns.
class KeepResponseFileTest : public CompilerTest, public ::testing::WithParamInterface<int> {};

TEST_P(KeepResponseFileTest, OffRemovesTheFileAfterSuccessAndFailure) {
  const std::string tool = Tool(Family::CSharp);
  TFakeDotNetMachine::Script(tool, "", "", GetParam());
  // Both passes share one folder, and the order matters: the first leaves its file behind, so the
  // second passes only if the file is really deleted, not merely left unwritten.
  for (bool keep : {true, false}) {
    auto action = StartCompiler(Family::CSharp);
    action->SetFiles("a.cs");
    action->SetKeepResponseFile(keep);
    EXPECT_EQ(Hooks(*action).Run(), GetParam() == 0) << Log();
    EXPECT_EQ(std::filesystem::exists(ResponseFile()), keep) << "keep " << keep;
  }
}
INSTANTIATE_TEST_SUITE_P(ExitCodes, KeepResponseFileTest, ::testing::Values(0, 1));

// The compiler needs the real value, so the placeholder is expanded in the file while the log must
// not show it.
TEST_F(CompilerTest, APasswordReachesTheResponseFileButNotTheLog) {
  Tool(Family::CSharp);
  auto action = StartCompiler(Family::CSharp);
  action->SetDefines("KEY=%Pw%");
  action->SetFiles("a.cs");
  ASSERT_TRUE(Hooks(*action).Run()) << Log();
  EXPECT_NE(TempFolder::Read(ResponseFile()).find("/define:KEY=s3cret"), std::string::npos);
  EXPECT_FALSE(LogHolds("s3cret")) << Log();
}

struct CountCase {
  const char* name;
  Family family;
  const char* output;
  int errors;
  int warnings;
};

class OutputCountTest : public CompilerTest, public ::testing::WithParamInterface<CountCase> {};

// The fake compiler exits with 1 in every case, so the run fails even where both counts are zero.
// The counts must still reach the transcript, and ahead of the failure line.
TEST_P(OutputCountTest, SendsTheCountsBeforeTheExitCodeDecides) {
  const std::string tool = Tool(GetParam().family);
  TFakeDotNetMachine::Script(tool, GetParam().output, "", 1);
  auto action = StartCompiler(GetParam().family);
  action->SetFiles("a.cs");
  EXPECT_FALSE(Hooks(*action).Run());
  const auto transcript = context_->Transcript();
  const std::vector<std::string> metrics = {"MetricInt Compiler/Warnings=" + std::to_string(GetParam().warnings),
                                            "MetricInt Compiler/Errors=" + std::to_string(GetParam().errors)};
  // The search matches the two metric lines only when they are adjacent and warnings come first.
  const auto at = std::search(transcript.begin(), transcript.end(), metrics.begin(), metrics.end());
  ASSERT_NE(at, transcript.end()) << Log();
  const auto failed = std::find_if(transcript.begin(), transcript.end(),
                                   [](const std::string& line) { return line.find("Action Failed") != std::string::npos; });
  EXPECT_LT(at, failed);
}

// The C# and J# form puts the word right after "): ", while VB has a blank before the colon, so VB
// counts nothing in C# style output. In ManyLines c, d, e and i make 4 errors, a, b, f, g and h
// make 5 warnings, and the plain line counts as neither.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputCountTest,
    ::testing::Values(
        CountCase{"CSharpError", Family::CSharp, "x.cs(3,5): error CS1002: ; expected\n", 1, 0},
        CountCase{"JSharpError", Family::JSharp, "x.cs(3,5): error CS1002: ; expected\n", 1, 0},
        CountCase{"VBIgnoresTheCSharpForm", Family::VB, "x.cs(3,5): error CS1002: ; expected\n", 0, 0},
        CountCase{"VBError", Family::VB, "x.vb(3) : error BC30001: bad\r\nx.vb(4) : warning BC42024: unused\r\n", 1, 1},
        CountCase{"ManyLines", Family::CSharp,
                  "a(1): warning A\nb(2): warning B\nc(3): error C\nd(4): error D\ne(5): error E\nplain\n"
                  "f(6): warning F\ng(7): warning G\nh(8): warning H\ni(9): error I\n",
                  4, 5}),
    [](const auto& info) { return std::string(info.param.name); });

struct ValidationCase {
  const char* name;
  Family family;
  const char* files;
  const char* recurseFiles;
  const char* projectDir;
  // Entries read setting=message in the order they are reported; an empty list means validation
  // must succeed.
  std::vector<std::string> errors;
};

class PlainValidationTest : public CompilerTest, public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(PlainValidationTest, NamesEachMissingSetting) {
  auto action = StartCompiler(GetParam().family);
  action->SetFiles(GetParam().files);
  action->SetRecurseFiles(GetParam().recurseFiles);
  // Replaces the directory StartCompiler has set, which is what lets a case test an empty one.
  action->SetProjectDir(GetParam().projectDir);
  auto errors = std::make_shared<TRecordingValidationError>();
  EXPECT_EQ(action->Validate(errors), GetParam().errors.empty());
  EXPECT_EQ(errors->Lines, GetParam().errors);
}

// A recursion pattern stands in for files with C#, but VB still reports Files as missing when it
// has one. When both settings are absent, the project directory is reported first.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlainValidationTest,
    ::testing::Values(
        ValidationCase{"CSharpRecursionIsEnough", Family::CSharp, "", "*.cs", "/p", {}},
        ValidationCase{"CSharpNothing", Family::CSharp, "", "", "",
                       {"Project Directory=Project directory has not been set",
                        "Files=Files to compile has not been set"}},
        ValidationCase{"VBNeedsFiles", Family::VB, "", "*.vb", "/p", {"Files=Files to compile has not been set"}},
        ValidationCase{"JSharpNeedsAFolder", Family::JSharp, "a.jsl", "", "",
                       {"Project Directory=Project directory has not been set"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillon::testing
