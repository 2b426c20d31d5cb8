// The SDK tool actions: each type's command line, what the tool receives, the reversed verdict
// of a verification, the working folders, validation and descriptions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/actions/recording_validation_errors.h"
#include "plugins/dotnet/sdktools/al_action.h"
#include "plugins/dotnet/sdktools/resgen_action.h"
#include "plugins/dotnet/sdktools/sn_actions.h"
#include "plugins/dotnet/sdktools/tlb_actions.h"
#include "plugins/dotnet/support/dotnet_action_fixture.h"

namespace quillon::testing {
namespace {

// An empty vector gives an empty list, which ImportPlain uses to show that no /reference switch is
// written.
TStringList Lines(const std::vector<std::string>& lines) {
  TStringList list;
  for (const std::string& line : lines) list.Add(line);
  return list;
}

// Adds a fake tool for the tests that run an action. The command line cases derive from this class
// too, but need no executable.
class SdkToolTest : public DotNetActionTest {
 protected:
  template <class A>
  std::shared_ptr<TRunnable<A>> StartWithTool(std::string& tool) {
    StandardMachine();
    auto action = Start<A>();
    // The action's tool type selects the folder, SDK or framework, so the fake is placed where
    // that action looks. One fixture can thus serve tools of both kinds.
    const std::string folder =
        action->GetDotNetToolType() == ttSDK ? action->GetSDKPath() : action->GetFrameWorkPath();
    tool = TFakeDotNetMachine::AddTool(folder, action->GetDotNetTool());
    return action;
  }
};

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores. In the expected text, "<dir>" is replaced by the test
// folder before the comparison.
struct SdkToolCase {
  const char* name;
  // A plain function pointer, called inside the running test, because the action can be created
  // only once the fixture exists. It takes the base class since the derived fixture is declared
  // later.
  std::shared_ptr<TKWAction> (*make)(SdkToolTest&);
  const char* commandLine;
};

// New is public because Make, a free function, has to call it; the fixture's helpers are not open
// to it.
class SdkToolCommandLineTest : public SdkToolTest, public ::testing::WithParamInterface<SdkToolCase> {
 public:
  template <class A>
  std::shared_ptr<TRunnable<A>> New() {
    StandardMachine();
    return Start<A>();
  }
};

// The configuring function is a template argument, so each combination becomes a function with the
// signature the table needs, with nothing to capture. The downcast holds because the one caller is
// the parameterised test below, which passes itself; a call from a plain SdkToolTest would be
// undefined behaviour.
template <class A, void (*Configure)(A&)>
std::shared_ptr<TKWAction> Make(SdkToolTest& test) {
  auto action = static_cast<SdkToolCommandLineTest&>(test).New<A>();
  Configure(*action);
  return action;
}

TEST_P(SdkToolCommandLineTest, BuildsTheText) {
  auto action = GetParam().make(*this);
  EXPECT_EQ(CommandLine(*action), InFolder(GetParam().commandLine)) << Log();
}

void KeyPair(TSNGenerateKeyPair& a) { a.SetOutputFile("%Dir%/k p.snk"); }
// The value already has quotes. They are removed before the action adds its own, so the text holds
// "a.dll" quoted once.
void Verify(TSNVerifyAssembly& a) { a.SetAssembly("\"a.dll\""); }
void VerifyForced(TSNVerifyAssembly& a) {
  a.SetAssembly("a.dll");
  a.SetForce(true);
}
void Install(TSNInstallKeyPair& a) {
  a.SetKeyFile("k.snk");
  a.SetContainerFile("box");
}
// Free options are passed on as written: the quotes inside them are neither stripped nor doubled.
void FreeOptions(TSNGenericSN& a) { a.SetOptions("-k \"x y.snk\""); }
void KeyToKey(TSNExtractPublicKey& a) {
  a.SetFromKeyFile("k.snk");
  a.SetToKeyFile("p.snk");
}
// The target type changes the switch as well as the file name: a key file uses -p, a CSV file -o.
void KeyToCsv(TSNExtractPublicKey& a) {
  a.SetFromKeyFile("k.snk");
  a.SetExtractToType(extractToCSV);
  a.SetToCSV("k.csv");
}
// The clipboard target has no file. The key file is set on purpose, to show that a leftover value
// from another target type does not slip into the text: it ends after "k.snk".
void KeyToClipboard(TSNExtractPublicKey& a) {
  a.SetFromKeyFile("k.snk");
  a.SetToKeyFile("unused.snk");
  a.SetExtractToType(extractToClipboard);
}
void AssemblyToKey(TSNExtractPublicKey& a) {
  a.SetExtractFromType(extractFromAssembly);
  a.SetFromAssembly("a.dll");
  a.SetToKeyFile("p.snk");
}
// The source type picks the switch: -pc for a container, against -e for an assembly and -p for a
// key file.
void ContainerToKey(TSNExtractPublicKey& a) {
  a.SetExtractFromType(extractFromContainer);
  a.SetFromContainer("box");
  a.SetToKeyFile("p.snk");
}
// The key file is used without SetUseKeyFile being called, so this case also fixes that flag's
// default as true. ResignContainer has to turn it off to get -Rc.
void ResignKeyFile(TSNResignAssembly& a) {
  a.SetAssembly("a.dll");
  a.SetKeyFile("k.snk");
}
void ResignContainer(TSNResignAssembly& a) {
  a.SetAssembly("a.dll");
  a.SetUseKeyFile(false);
  a.SetContainer("box");
}
void Linker(TALGenericAL& a) { a.SetOptions("/out:r.dll /embed:a.resources"); }
void Export(TTLBExportAction& a) {
  a.SetAssemblyName("a.dll");
  a.SetOutputFile("a.tlb");
  a.SetNoLogo(true);
  a.SetSilent(true);
  a.SetNamesCaseFile("n.txt");
}
void ExportPlain(TTLBExportAction& a) {
  a.SetAssemblyName("a.dll");
  a.SetOutputFile("a.tlb");
}
// Sets every value the expected line can show. The resource number is joined to the library with a
// backslash, "t.dll" and "2" giving "t.dll\2", and each reference gets a switch of its own.
void Import(TTLBImportAction& a) {
  a.SetTypeLibraryName("t.dll");
  a.SetResourceID("2");
  a.SetAssemblyOutFile("i.dll");
  a.SetNamespace("N");
  a.SetAsmVersion("1.0");
  a.SetReferences(Lines({"r1.dll", "r2.dll"}));
  a.SetPublicKeyFile("pub.snk");
  a.SetKeyFile("k.snk");
  a.SetKeyContainer("box");
  // The setters share one type, which the braced list needs for auto to deduce it. A setter with
  // another signature has to be called separately. The transform flag is the one that writes a
  // fixed value, /transform:DispRet.
  for (auto set : {&TTLBImportAction::SetTransform, &TTLBImportAction::SetDelaySign,
                   &TTLBImportAction::SetAllowUnsafe, &TTLBImportAction::SetNoLogo, &TTLBImportAction::SetSilent,
                   &TTLBImportAction::SetVerbose, &TTLBImportAction::SetPrimary, &TTLBImportAction::SetSysArray,
                   &TTLBImportAction::SetStrictRef})
    (a.*set)(true);
}
// Values left empty produce no switch at all, not one with an empty value such as /out:"".
void ImportPlain(TTLBImportAction& a) {
  a.SetTypeLibraryName("t.tlb");
  a.SetReferences(Lines({}));
}
// With no namespace set, the class name moves up into its place: /str:C#,Cls,c.cs and not
// /str:C#,,Cls,c.cs. The reference is quoted as a whole, switch included.
void ResGenClassWithoutNamespace(TKWResGenAction& a) {
  a.SetInputFiles(Lines({"s.resx"}));
  a.SetCreateClassFile(true);
  a.SetClassLanguage("C#");
  a.SetStrongClassName("Cls");
  a.SetClassFileName("c.cs");
  a.SetIsPublicClass(true);
  a.SetTypeAssemblyFileName("t.dll");
}
// With two inputs this SDK version compiles both through /compile, and the output name is left out
// although it is set. Only the name with a blank is quoted.
void ResGenTwoFiles(TKWResGenAction& a) {
  a.SetOverrideSDKDefault(true);
  a.SetSDKVersion("v2.0");
  a.SetInputFiles(Lines({"a.txt", "b c.txt"}));
  a.SetOutputFile("o.resources");
}
// Reuses the case above and then lowers the version. The older form takes one input and one
// output, so "b c.txt" is dropped and the output name, ignored before, is now used.
void ResGenTwoFilesOld(TKWResGenAction& a) {
  ResGenTwoFiles(a);
  a.SetSDKVersion("v1.1");
  a.SetOutputFile("o b.resources");
}

// A new case needs a configuring function above and a row here. The final lambda turns the row's
// name into the test's name, so a failure points to its case instead of to a number.
INSTANTIATE_TEST_SUITE_P(
    Cases, SdkToolCommandLineTest,
    ::testing::Values(
        SdkToolCase{"GenerateKeyPair", Make<TSNGenerateKeyPair, KeyPair>, "-k \"<dir>/k p.snk\""},
        SdkToolCase{"VerifyStripsQuotes", Make<TSNVerifyAssembly, Verify>, "-v \"a.dll\""},
        SdkToolCase{"VerifyForced", Make<TSNVerifyAssembly, VerifyForced>, "-vf \"a.dll\""},
        SdkToolCase{"InstallKey", Make<TSNInstallKeyPair, Install>, "-i \"k.snk\" \"box\""},
        SdkToolCase{"RunSnAsWritten", Make<TSNGenericSN, FreeOptions>, "-k \"x y.snk\""},
        SdkToolCase{"KeyFileToKeyFile", Make<TSNExtractPublicKey, KeyToKey>, "-p \"k.snk\" \"p.snk\""},
        SdkToolCase{"KeyFileToCsv", Make<TSNExtractPublicKey, KeyToCsv>, "-o \"k.snk\" \"k.csv\""},
        SdkToolCase{"KeyFileToClipboard", Make<TSNExtractPublicKey, KeyToClipboard>, "-o \"k.snk\""},
        SdkToolCase{"AssemblyToKeyFile", Make<TSNExtractPublicKey, AssemblyToKey>, "-e \"a.dll\" \"p.snk\""},
        SdkToolCase{"ContainerToKeyFile", Make<TSNExtractPublicKey, ContainerToKey>, "-pc \"box\" \"p.snk\""},
        SdkToolCase{"ResignWithKeyFile", Make<TSNResignAssembly, ResignKeyFile>, "-R \"a.dll\" \"k.snk\""},
        SdkToolCase{"ResignWithContainer", Make<TSNResignAssembly, ResignContainer>, "-Rc \"a.dll\" \"box\""},
        SdkToolCase{"RunAlAsWritten", Make<TALGenericAL, Linker>, "/out:r.dll /embed:a.resources"},
        SdkToolCase{"ExportEverySwitch", Make<TTLBExportAction, Export>,
                    "\"a.dll\" /out:\"a.tlb\" /nologo /silent /names:\"n.txt\""},
        SdkToolCase{"ExportPlain", Make<TTLBExportAction, ExportPlain>, "\"a.dll\" /out:\"a.tlb\""},
        SdkToolCase{"ImportEverything", Make<TTLBImportAction, Import>,
                    "\"t.dll\\2\" /out:\"i.dll\" /namespace:\"N\" /asmversion:\"1.0\" /reference:\"r1.dll\" "
                    "/reference:\"r2.dll\" /publickey:\"pub.snk\" /keyfile:\"k.snk\" /keycontainer:\"box\" "
                    "/transform:DispRet /delaysign /unsafe /nologo /silent /verbose /primary /sysarray /strictref"},
        SdkToolCase{"ImportSkipsEmptyValues", Make<TTLBImportAction, ImportPlain>, "\"t.tlb\""},
        SdkToolCase{"ResGenClassMovesForward", Make<TKWResGenAction, ResGenClassWithoutNamespace>,
                    "/str:C#,Cls,c.cs /publicClass \"/r:t.dll\" \"s.resx\""},
        SdkToolCase{"ResGenCompilesBoth", Make<TKWResGenAction, ResGenTwoFiles>, "/compile a.txt \"b c.txt\""},
        SdkToolCase{"ResGenOldSdkTakesTheFirst", Make<TKWResGenAction, ResGenTwoFilesOld>,
                    "\"a.txt\" \"o b.resources\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SdkToolTest, VerifyWithFailIfValidReversesTheExitCode) {
  std::string tool;
  auto action = StartWithTool<TSNVerifyAssembly>(tool);
  action->SetAssembly("a.dll");
  // With this flag exit code 0, a valid assembly, fails the action and exit code 1 passes it. The
  // arguments stay the same, so the reversal happens in the action and not in the tool.
  action->SetFailIfValid(true);
  TFakeDotNetMachine::Script(tool, "", "", 0);
  EXPECT_FALSE(Hooks(*action).Run()) << Log();
  TFakeDotNetMachine::Script(tool, "", "", 1);
  EXPECT_TRUE(Hooks(*action).Run()) << Log();
  EXPECT_EQ(TFakeDotNetMachine::RecordedArguments(tool), (std::vector<std::string>{"-v", "a.dll"}));
}

TEST_F(SdkToolTest, ExtractFromAnAssemblyToCsvStartsNothing) {
  std::string tool;
  auto action = StartWithTool<TSNExtractPublicKey>(tool);
  // Each type is valid alone; the pair is not. The public key of an assembly can go to a key file,
  // as in AssemblyToKey, but this combination is refused when the action runs, before the tool is
  // started.
  action->SetExtractFromType(extractFromAssembly);
  action->SetFromAssembly("a.dll");
  action->SetExtractToType(extractToCSV);
  action->SetToCSV("k.csv");
  EXPECT_FALSE(Hooks(*action).Run());
  EXPECT_TRUE(LogHolds("The options for the infile and outfile are not valid")) << Log();
  EXPECT_TRUE(TFakeDotNetMachine::RecordedArguments(tool).empty());
}

TEST_F(SdkToolTest, ResignReachesTheToolAsThreeArguments) {
  std::string tool;
  auto action = StartWithTool<TSNResignAssembly>(tool);
  action->SetAssembly("%Dir%/a b.dll");
  action->SetKeyFile("k.snk");
  EXPECT_TRUE(Hooks(*action).Run()) << Log();
  // The path with a blank arrives as one argument, and the quotes the action puts round both
  // values are gone by then.
  EXPECT_EQ(TFakeDotNetMachine::RecordedArguments(tool), (std::vector<std::string>{"-R", InFolder("<dir>/a b.dll"), "k.snk"}));
}

TEST_F(SdkToolTest, RunSnWithABlankFolderWarnsAndStillRuns) {
  std::string tool;
  auto action = StartWithTool<TSNGenericSN>(tool);
  // No starting folder is set. At run time that is worth a warning and no more: the tool is still
  // started and the action succeeds.
  action->SetOptions("-q");
  EXPECT_TRUE(Hooks(*action).Run()) << Log();
  EXPECT_TRUE(LogHolds("Warning: working directory is blank")) << Log();
  EXPECT_EQ(TFakeDotNetMachine::RecordedArguments(tool), (std::vector<std::string>{"-q"}));
}

TEST_F(SdkToolTest, RunAlRunsInItsFolder) {
  std::string tool;
  auto action = StartWithTool<TALGenericAL>(tool);
  action->SetOptions("/out:r.dll /embed:a.resources");
  action->SetStartDir("%Dir%");
  EXPECT_TRUE(Hooks(*action).Run()) << Log();
  // The folder comes from SetStartDir after expansion; the options name their files relative to
  // it.
  EXPECT_EQ(TFakeDotNetMachine::RecordedFolder(tool), folder_.Path());
  EXPECT_EQ(TFakeDotNetMachine::RecordedArguments(tool),
            (std::vector<std::string>{"/out:r.dll", "/embed:a.resources"}));
}

TEST_F(SdkToolTest, ResGenRunsInItsWorkingDirectoryOrTheTextUnchanged) {
  StandardMachine();
  auto action = Start<TKWResGenAction>();
  action->SetWorkingDirectory("%Dir%");
  EXPECT_EQ(Hooks(*action).StartingDir("x"), folder_.Path());
  // A folder that cannot be expanded is handed back as it was typed. The manifest tool's action
  // differs here, giving an empty folder for the same kind of input.
  action->SetWorkingDirectory("%NoSuchVariable%");
  EXPECT_EQ(Hooks(*action).StartingDir("x"), "%NoSuchVariable%");
}

TEST_F(SdkToolTest, ValidationNamesEachMissingValue) {
  StandardMachine();
  // One recorder collects the lines of all the actions below, so the order of these calls is part
  // of the expected result. A new check has to add its line at the matching place.
  auto errors = std::make_shared<TRecordingValidationError>();
  EXPECT_FALSE(Start<TSNGenerateKeyPair>()->Validate(errors));
  EXPECT_FALSE(Start<TSNVerifyAssembly>()->Validate(errors));
  EXPECT_FALSE(Start<TSNInstallKeyPair>()->Validate(errors));
  EXPECT_FALSE(Start<TSNGenericSN>()->Validate(errors));
  EXPECT_FALSE(Start<TALGenericAL>()->Validate(errors));
  auto extract = Start<TSNExtractPublicKey>();
  // Source and target types are chosen so that both of their values are missing, which yields two
  // lines, one for the container and one for the CSV file. With the default types other fields
  // would be asked for.
  extract->SetExtractFromType(extractFromContainer);
  extract->SetExtractToType(extractToCSV);
  EXPECT_FALSE(extract->Validate(errors));
  auto resign = Start<TSNResignAssembly>();
  // Turning the key file off makes validation ask for the container instead.
  resign->SetUseKeyFile(false);
  EXPECT_FALSE(resign->Validate(errors));
  EXPECT_FALSE(Start<TTLBExportAction>()->Validate(errors));
  EXPECT_FALSE(Start<TTLBImportAction>()->Validate(errors));
  auto resgen = Start<TKWResGenAction>();
  EXPECT_FALSE(resgen->Validate(errors));
  // The missing input is now supplied, which clears the first complaint. Two files together with a
  // class file raise a different one, since a class can be made from a single input only.
  resgen->SetInputFiles(Lines({"a.txt", "b.txt"}));
  resgen->SetCreateClassFile(true);
  EXPECT_FALSE(resgen->Validate(errors));
  EXPECT_EQ(errors->Lines,
            (std::vector<std::string>{
                "Output file=Output filename has not been set", "Assembly=Assembly filename has not been set",
                "Key file=Key filename has not been set", "Starting directory=Starting directory has not been set",
                "Working folder=Working folder has not been set", "Container=Container has not been set",
                "CSV File=Extract to CSV filename has not been set", "Assembly=Assembly filename has not been set",
                "Container=Container has not been set", "Output filename=Output filename has not been set",
                "Assembly=Assembly name has not been set", "Type Library name=Type Library name has not been set",
                "Assembly=Assembly output filename has not been set",
                "Input files=The input file(s) need to be specified",
                "Input Files=Creating Strongly-Typed Class Files is only allowed with a single input file"}));
}

TEST_F(SdkToolTest, DescriptionsNameTheirSubject) {
  StandardMachine();
  auto exportAction = Start<TTLBExportAction>();
  // Descriptions show the text as entered: the variable is not expanded, so an undefined one does
  // no harm here.
  exportAction->SetAssemblyName("%A%.dll");
  EXPECT_EQ(exportAction->GetFormattedDescription(), "Type Library Export [ %A%.dll ]");
  auto import = Start<TTLBImportAction>();
  import->SetTypeLibraryName("t.tlb");
  EXPECT_EQ(import->GetFormattedDescription(), "Type Library Import [ t.tlb ]");
  auto resgen = Start<TKWResGenAction>();
  // The wording depends on the number of inputs: none leaves the second bracket out, one shows the
  // file's name, and two or more would make the text long, so two are shown as a count.
  EXPECT_EQ(resgen->GetFormattedDescription(), "Resource Compiler [ResGen]");
  resgen->SetInputFiles(Lines({"a.txt"}));
  EXPECT_EQ(resgen->GetFormattedDescription(), "Resource Compiler [ResGen] [ a.txt ]");
  resgen->SetInputFiles(Lines({"a.txt", "b.txt"}));
  EXPECT_EQ(resgen->GetFormattedDescription(), "Resource Compiler [ResGen] [ Input Files: 2 ]");
  // This action's description is fixed text when no output file is set, without an empty pair of
  // brackets.
  EXPECT_EQ(Start<TSNGenerateKeyPair>()->GetFormattedDescription(), "Generate Key Pair");
}

}  // namespace
}  // namespace quillon::testing
