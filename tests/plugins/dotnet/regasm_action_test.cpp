// Register Assembly in COM: the command line of each mode and switch, what Regasm.exe receives
// once the usual unquoting has joined "/tlb" and its quoted value, validation and description.
#include "plugins/dotnet/regasm_action.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/actions/recording_validation_errors.h"
#include "plugins/dotnet/support/dotnet_action_fixture.h"

namespace quillon::testing {
namespace {

// Checks Regasm command lines in two forms: the text that the action builds and the argument list
// that a fake tool receives. Each case brings a function that changes an action whose assembly
// path is already set, together with both expected forms, where "<dir>" marks the test's folder.
// Two further tests cover validation by mode and a run without an assembly, which must end before
// the tool is started.
struct RegasmCase {
  const char* name;
  void (*configure)(TKWRegasmAction&);
  const char* commandLine;
  std::vector<std::string> arguments;
};

class RegasmCommandLineTest : public DotNetActionTest, public ::testing::WithParamInterface<RegasmCase> {};

TEST_P(RegasmCommandLineTest, BuildsTheTextAndTheToolReceivesItsArguments) {
  StandardMachine();
  const std::string tool = TFakeDotNetMachine::AddTool(machine_.FrameworkFolder("v4.0"), "Regasm.exe");
  auto action = Start<TKWRegasmAction>();
  // The path holds a variable and a space, so each case also shows that it is expanded and reaches
  // the tool as one argument.
  action->SetAssemblyPath("%Dir%/a b.dll");
  GetParam().configure(*action);
  ExpectToolCall(*action, tool, GetParam().commandLine, GetParam().arguments);
}

// The switches are set in the reverse of their expected order, which shows that the order on the
// command line does not follow the calls. AsmPath is set as well and must leave no trace in the
// text.
void AllSwitches(TKWRegasmAction& a) {
  a.SetVerbose(true);
  a.SetSilent(true);
  a.SetNoLogo(true);
  a.SetRegistered(true);
  a.SetCodebase(true);
  a.SetAsmPath("not used");
}
// With no file name, /regfile stands alone, without a colon or quotes.
void EmptyRegFile(TKWRegasmAction& a) { a.SetRegAsmMode(asmGenerateRegFile); }
// A type library is named too, and this mode must leave it out.
void RegFile(TKWRegasmAction& a) {
  a.SetRegAsmMode(asmGenerateRegFile);
  a.SetGenRegFile("out.reg");
  a.SetExportToTLB("unused.tlb");
}
// The opening quote comes before the colon, as in /tlb":<dir>/t.tlb", and unquoting still yields
// the single argument /tlb:<dir>/t.tlb.
void TypeLibrary(TKWRegasmAction& a) {
  a.SetRegAsmMode(asmGenAndRegTLB);
  a.SetExportToTLB("%Dir%/t.tlb");
}
// The type-library flag stays off here; in unregister mode the file name alone already adds one
// /tlb.
void UnregisterWithFile(TKWRegasmAction& a) {
  a.SetRegAsmMode(asmUnregister);
  a.SetExportToTLB("t.tlb");
}
// Differs from UnregisterWithFile by the flag alone, so the second /tlb in the expected text comes
// from the flag.
void UnregisterTypeLibrary(TKWRegasmAction& a) {
  UnregisterWithFile(a);
  a.SetUnregisterTlb(true);
}
// The flag without a file name gives one bare /tlb.
void UnregisterTypeLibraryWithoutFile(TKWRegasmAction& a) {
  a.SetRegAsmMode(asmUnregister);
  a.SetUnregisterTlb(true);
}

// The lambda at the end names each test after its case. Googletest accepts only letters, digits
// and underscores there, and the names must not repeat within the suite.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegasmCommandLineTest,
    ::testing::Values(
        RegasmCase{"FiveSwitchesInOrder", AllSwitches, "\"<dir>/a b.dll\" /codebase /registered /nologo /silent /verbose",
                   {"<dir>/a b.dll", "/codebase", "/registered", "/nologo", "/silent", "/verbose"}},
        RegasmCase{"RegFileAlone", EmptyRegFile, "\"<dir>/a b.dll\" /regfile", {"<dir>/a b.dll", "/regfile"}},
        RegasmCase{"RegFile", RegFile, "\"<dir>/a b.dll\" /regfile\":out.reg\"", {"<dir>/a b.dll", "/regfile:out.reg"}},
        RegasmCase{"TypeLibrary", TypeLibrary, "\"<dir>/a b.dll\" /tlb\":<dir>/t.tlb\"",
                   {"<dir>/a b.dll", "/tlb:<dir>/t.tlb"}},
        RegasmCase{"UnregisterWithFile", UnregisterWithFile, "\"<dir>/a b.dll\" /unregister /tlb\":t.tlb\"",
                   {"<dir>/a b.dll", "/unregister", "/tlb:t.tlb"}},
        // The type library is named twice; the tool takes it so.
        RegasmCase{"UnregisterTypeLibraryTwice", UnregisterTypeLibrary,
                   "\"<dir>/a b.dll\" /unregister /tlb\":t.tlb\" /tlb\":t.tlb\"",
                   {"<dir>/a b.dll", "/unregister", "/tlb:t.tlb", "/tlb:t.tlb"}},
        RegasmCase{"UnregisterTypeLibraryWithoutFile", UnregisterTypeLibraryWithoutFile,
                   "\"<dir>/a b.dll\" /unregister /tlb", {"<dir>/a b.dll", "/unregister", "/tlb"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DotNetActionTest, RegasmValidatesEachMissingFileAndDescribesTheAssembly) {
  StandardMachine();
  auto action = Start<TKWRegasmAction>();
  auto errors = std::make_shared<TRecordingValidationError>();
  action->SetRegAsmMode(asmGenerateRegFile);
  EXPECT_FALSE(action->Validate(errors));
  EXPECT_EQ(errors->Lines,
            (std::vector<std::string>{"Assembly=Assembly has not been set", "Reg File=Reg file has not been set"}));
  // Emptied because the recorder keeps lines from earlier Validate calls.
  errors->Lines.clear();
  // The mode decides which file is required: the reg file is still unset, but it is no longer
  // reported once the type library mode is chosen.
  action->SetRegAsmMode(asmGenAndRegTLB);
  action->SetAssemblyPath("a.dll");
  EXPECT_FALSE(action->Validate(errors));
  EXPECT_EQ(errors->Lines, (std::vector<std::string>{"Type Library File=Type Library file has not been set"}));
  EXPECT_EQ(action->GetFormattedDescription(), "Register Assembly in COM [REGASM] [ a.dll ]");
}

TEST_F(DotNetActionTest, RegasmWithoutAnAssemblyStartsNothing) {
  StandardMachine();
  const std::string tool = TFakeDotNetMachine::AddTool(machine_.FrameworkFolder("v4.0"), "Regasm.exe");
  auto action = Start<TKWRegasmAction>();
  // The tool is installed, so the empty argument record below shows that the action stopped by
  // itself and not for want of an executable.
  EXPECT_FALSE(Hooks(*action).Run());
  EXPECT_TRUE(Logged("Error: Assembly is empty")) << Log();
  EXPECT_TRUE(TFakeDotNetMachine::RecordedArguments(tool).empty());
}

}  // namespace
}  // namespace quillon::testing
