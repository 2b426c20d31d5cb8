/*
 * Translates between the page's controls and the one mode of a Register Assembly in COM action.
 * The constructor binds the plain text fields and check boxes to action properties by name, while
 * the two radios and the cbGenRegFile and cbTlb boxes have no binding and are converted by hand
 * when the action is read or written. Between those two moments the click handlers keep the
 * unbound controls consistent, and UpdateActions adapts captions and enabled states to the chosen
 * radio.
 */
#include "plugins/dotnet/pages/regasm_frame.h"

#include "core/actions/action_interfaces.h"
#include "forms/pages/page_binding.h"
#include "plugins/dotnet/regasm_action.h"

namespace quillon {

namespace {

TKWRegasmAction& RegasmActionOf(IKWAction& action) {
  // Casting the pointer makes an action of another type come back as null, so the caller gets an
  // EKWException with a readable message and not a std::bad_cast.
  auto* regasm = dynamic_cast<TKWRegasmAction*>(&action);
  if (!regasm) throw EKWException("The page edits Register Assembly in COM actions only");
  return *regasm;
}

}  // namespace

TKWRegasmActionFrame::TKWRegasmActionFrame() : TDotNetToolBaseFrame("Regasm Options") {
  Control("lblMain").Caption = "Assembly";
  AddControl("lblMode", CaptionState("RegAsm mode"));
  AddControl("lblOptions", CaptionState("Options"));
  AddControl("txtAssemblyPath");
  AddControl("rbAssemblyReg", CaptionState("Register assembly"));
  AddControl("rbUnreg", CaptionState("Unregister assembly"));
  AddControl("cbGenRegFile", CaptionState("Generate reg file (/reg):"));
  AddControl("txtRegFile");
  AddControl("cbTlb", CaptionState("Generate and register type library (/tlb):"));
  AddControl("txtTlbFile");
  AddControl("chkCodebase", CaptionState("Create a codebase entry in the registry"));
  AddControl("chkNoLogo", CaptionState("Suppres the Microsoft startup banner"));
  AddControl("chkSilent", CaptionState("Suppress success messages"));
  AddControl("chkVerbose", CaptionState("Verbose output"));
  AddControl("chkRegistered", CaptionState("Only refer to already registered type libraries"));
  Bind({"txtAssemblyPath", "AssemblyPath", TextConverter(), {}});
  Bind({"txtRegFile", "GenRegFile", TextConverter(), {}});
  Bind({"txtTlbFile", "ExportToTLB", TextConverter(), {}});
  Bind({"chkCodebase", "Codebase", CheckedConverter(), {}});
  Bind({"chkNoLogo", "NoLogo", CheckedConverter(), {}});
  Bind({"chkSilent", "Silent", CheckedConverter(), {}});
  Bind({"chkVerbose", "Verbose", CheckedConverter(), {}});
  Bind({"chkRegistered", "Registered", CheckedConverter(), {}});
}

void TKWRegasmActionFrame::ReadActionData(IKWAction& action) {
  TKWRegasmAction& regasm = RegasmActionOf(action);
  const TRegAsmMode mode = regasm.GetRegAsmMode();
  Control("rbUnreg").Checked = mode == asmUnregister;
  // Whatever is not asmUnregister counts as registering: asmGenAndRegTLB, for example, shows the
  // register radio together with cbTlb.
  Control("rbAssemblyReg").Checked = mode != asmUnregister;
  Control("cbGenRegFile").Checked = mode == asmGenerateRegFile;
  // One box serves both directions, so when unregistering its state comes from the separate
  // UnregisterTlb flag, as the mode alone cannot tell.
  Control("cbTlb").Checked = mode == asmGenAndRegTLB || (mode == asmUnregister && regasm.GetUnregisterTlb());
  TDotNetToolBaseFrame::ReadActionData(action);
}

void TKWRegasmActionFrame::WriteActionData(IKWAction& action) {
  TDotNetToolBaseFrame::WriteActionData(action);
  TKWRegasmAction& regasm = RegasmActionOf(action);
  TRegAsmMode mode = asmRegister;
  // The order of the tests matters: UpdateActions disables cbGenRegFile for unregistering but
  // leaves it checked, so the radio has to be asked first. With neither radio nor box set, plain
  // asmRegister remains.
  if (Control("rbUnreg").Checked) {
    mode = asmUnregister;
  } else if (Control("cbGenRegFile").Checked) {
    mode = asmGenerateRegFile;
  } else if (Control("cbTlb").Checked) {
    mode = asmGenAndRegTLB;
  }
  regasm.SetRegAsmMode(mode);
  // Stored whatever the mode is, but ReadActionData looks at the flag only under asmUnregister.
  regasm.SetUnregisterTlb(Control("cbTlb").Checked);
}

void TKWRegasmActionFrame::UpdateActions() {
  TDotNetToolBaseFrame::UpdateActions();
  const bool registering = !Control("rbUnreg").Checked;
  // cbTlb stays enabled in both directions and only changes its caption, because unregistering can
  // include the type library.
  Control("cbGenRegFile").Enabled = registering;
  Control("txtRegFile").Enabled = registering;
  Control("cbTlb").Caption = registering ? "Generate and register type library (/tlb):" : "Unregister type library (/tlb):";
}

void TKWRegasmActionFrame::ChooseRegister(bool reg) {
  Control("rbAssemblyReg").Checked = reg;
  Control("rbUnreg").Checked = !reg;
  UpdateActions();
}

void TKWRegasmActionFrame::CheckGenRegFile(bool checked) {
  Control("cbGenRegFile").Checked = checked;
  // Unchecking leaves the other box alone, so both may be off, which is the plain register mode.
  if (checked) Control("cbTlb").Checked = false;
}

void TKWRegasmActionFrame::CheckTlb(bool checked) {
  Control("cbTlb").Checked = checked;
  if (checked) Control("cbGenRegFile").Checked = false;
}

void TKWRegasmActionFrame::BrowseAssembly() {
  if (Action()) GetFile(*Action(), Control("txtAssemblyPath").Text, "Assembly (*.dll, *.exe)|*.dll;*.exe");
}

void TKWRegasmActionFrame::BrowseRegFile() {
  if (Action()) GetFile(*Action(), Control("txtRegFile").Text, "Reg File (*.reg)|*.reg");
}

void TKWRegasmActionFrame::BrowseTlbFile() {
  if (Action()) GetFile(*Action(), Control("txtTlbFile").Text, "TypeLibrary File (*.tlb)|*.tlb");
}

}  // namespace quillon
