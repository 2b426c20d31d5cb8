// The Register Assembly in COM page: how the action's one mode and the type-library flag read
// into radios and boxes and back, the two boxes that exclude each other, and the controls the
// unregister radio disables or renames.
#include "plugins/dotnet/pages/regasm_frame.h"

#include <gtest/gtest.h>

#include <string>

#include "plugins/dotnet/regasm_action.h"
#include "plugins/dotnet/support/dotnet_action_fixture.h"

namespace quillon::testing {
namespace {

// Sends each mode through the page and out again: one action is read into the controls, and the
// controls are written to a second, new action. A row holds the mode and type-library flag to
// store and the state expected of the three boxes; the register radio, the enabled state and the
// caption are derived from the row's unregister column. A separate test calls the page's handlers
// directly to see which box gives way when the other is checked.
struct ModeCase {
  const char* name;
  TRegAsmMode mode;
  bool unregisterTlb;
  bool unreg, genRegFile, tlb;  // what the page shows
};

class RegasmModeTest : public DotNetActionTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(RegasmModeTest, TheModeReadsIntoTheControlsAndBack) {
  StandardMachine();
  const ModeCase& c = GetParam();
  auto action = Start<TKWRegasmAction>();
  action->SetRegAsmMode(c.mode);
  action->SetUnregisterTlb(c.unregisterTlb);
  TKWRegasmActionFrame page;
  page.ReadActionData(*action);
  EXPECT_EQ(page.Control("rbUnreg").Checked, c.unreg);
  EXPECT_EQ(page.Control("rbAssemblyReg").Checked, !c.unreg);
  EXPECT_EQ(page.Control("cbGenRegFile").Checked, c.genRegFile);
  EXPECT_EQ(page.Control("cbTlb").Checked, c.tlb);
  EXPECT_EQ(page.Control("cbGenRegFile").Enabled, !c.unreg);
  EXPECT_EQ(page.Control("cbTlb").Caption,
            c.unreg ? "Unregister type library (/tlb):" : "Generate and register type library (/tlb):");
  // A new action takes the write, so what it holds came from the controls and not from the setters
  // above.
  auto written = Start<TKWRegasmAction>();
  page.WriteActionData(*written);
  EXPECT_EQ(written->GetRegAsmMode(), c.mode);
  // Compared with the box, not with the flag that went in: in the TypeLibrary row the flag starts
  // false, the mode checks the box, and the written action then has the flag set.
  EXPECT_EQ(written->GetUnregisterTlb(), c.tlb);
}

INSTANTIATE_TEST_SUITE_P(Modes, RegasmModeTest,
                         ::testing::Values(ModeCase{"Register", asmRegister, false, false, false, false},
                                           ModeCase{"Unregister", asmUnregister, false, true, false, false},
                                           ModeCase{"UnregisterTypeLibrary", asmUnregister, true, true, false, true},
                                           ModeCase{"RegFile", asmGenerateRegFile, false, false, true, false},
                                           ModeCase{"TypeLibrary", asmGenAndRegTLB, false, false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DotNetActionTest, RegasmScriptAndTypeLibraryExcludeEachOther) {
  StandardMachine();
  auto action = Start<TKWRegasmAction>();
  TKWRegasmActionFrame page;
  page.ReadActionData(*action);
  page.CheckGenRegFile(true);
  page.CheckTlb(true);
  EXPECT_FALSE(page.Control("cbGenRegFile").Checked);
  page.CheckGenRegFile(true);
  EXPECT_FALSE(page.Control("cbTlb").Checked);
  // The script box was the last one checked, yet choosing unregister must still leave its file
  // edit disabled.
  page.ChooseRegister(false);
  EXPECT_FALSE(page.Control("txtRegFile").Enabled);
  EXPECT_EQ(page.Control("cbTlb").Caption, "Unregister type library (/tlb):");
}

}  // namespace
}  // namespace quillon::testing
