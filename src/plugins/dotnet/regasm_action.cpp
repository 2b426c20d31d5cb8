/*
 * Publishes the Regasm action's settings, checks them, and turns them into the tool's command
 * line. Validate looks at the raw texts before a run, while GetCommandLine expands them and stops
 * with false at the first expansion that fails. The mode decides which file texts matter: the
 * registry file, the type library, or neither. The remaining flags are added the same way in each
 * mode.
 */
#include "plugins/dotnet/regasm_action.h"

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "core/process/command_line_builder.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TRegasmBaseAction) {}

QUILLON_IMPLEMENT_CLASS(TKWRegasmAction) {
  ActionSummary(c, "Registers a .NET assembly's classes for COM, or removes them, and can write a type library.");
  using A = TKWRegasmAction;
  // The defaults given here repeat the member initialisers in the header, so the two have to be
  // changed together.
  c.Property("RegAsmMode", &A::GetRegAsmMode, &A::SetRegAsmMode).Default(asmRegister);
  c.Property("AssemblyPath", &A::GetAssemblyPath, &A::SetAssemblyPath);
  c.Property("ExportToTLB", &A::GetExportToTLB, &A::SetExportToTLB);
  c.Property("GenRegFile", &A::GetGenRegFile, &A::SetGenRegFile);
  c.Property("Codebase", &A::GetCodebase, &A::SetCodebase).Default(false);
  c.Property("Registered", &A::GetRegistered, &A::SetRegistered).Default(false);
  c.Property("AsmPath", &A::GetAsmPath, &A::SetAsmPath);
  c.Property("NoLogo", &A::GetNoLogo, &A::SetNoLogo).Default(false);
  c.Property("Silent", &A::GetSilent, &A::SetSilent).Default(false);
  c.Property("Verbose", &A::GetVerbose, &A::SetVerbose).Default(false);
  c.Property("UnregisterTlb", &A::GetUnregisterTlb, &A::SetUnregisterTlb).Default(false);
}

std::string TKWRegasmAction::GetFormattedDescription() { return InternalGetActionName() + " [ " + assemblyPath_ + " ]"; }

bool TKWRegasmAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  // Errors are collected without an early return, so one pass reports everything that is missing.
  // Unregistering demands no type library, since that file is optional there.
  bool result = TRegasmBaseAction::Validate(error);
  if (assemblyPath_.empty()) {
    error->AddError("Assembly", "Assembly has not been set", nullptr);
    result = false;
  }
  if (regAsmMode_ == asmGenerateRegFile && genRegFile_.empty()) {
    error->AddError("Reg File", "Reg file has not been set", nullptr);
    result = false;
  }
  if (regAsmMode_ == asmGenAndRegTLB && exportToTLB_.empty()) {
    error->AddError("Type Library File", "Type Library file has not been set", nullptr);
    result = false;
  }
  return result;
}

bool TKWRegasmAction::AddFileSwitch(ICommandLineBuilder& builder, const char* name, const char* caption,
                                    const std::string& text) {
  TToolText file;
  // Only a failed expansion returns false. A text that expands to nothing is accepted and gives
  // the bare switch.
  if (!ExpandToolText(caption, text, false, file)) return false;
  if (file.Value.empty()) {
    builder.AddArgument(name, "", TQuoted::qtNone);
  } else {
    // The colon is put in front of both forms of the text so that they keep the same shape. For
    // "/regfile" and a file a.reg, the value handed over is ":a.reg".
    AddToolArgument(builder, name, {":" + file.Value, ":" + file.Shown}, TQuoted::qtDouble);
  }
  return true;
}

bool TKWRegasmAction::GetCommandLine(ICommandLineBuilder& builder) {
  // A switch and its value are written together: "/tlb" and "\":file\"" become one argument.
  builder.SetDefValueSep("");
  TToolText assembly;
  if (!ExpandToolText("Assembly", assemblyPath_, true, assembly)) return false;
  // The empty name makes the assembly a positional argument, ahead of the switches.
  AddToolArgument(builder, "", assembly, TQuoted::qtDouble);
  if (regAsmMode_ == asmUnregister) {
    builder.AddArgument("/unregister", "", TQuoted::qtNone);
    TToolText tlb;
    if (!ExpandToolText("Tlb File", exportToTLB_, false, tlb)) return false;
    // Unlike AddFileSwitch, an empty file adds no switch at all here.
    if (!tlb.Value.empty()) AddToolArgument(builder, "/tlb", {":" + tlb.Value, ":" + tlb.Shown}, TQuoted::qtDouble);
  } else if (regAsmMode_ == asmGenerateRegFile) {
    if (!AddFileSwitch(builder, "/regfile", "Reg File", genRegFile_)) return false;
  }
  // Unregistering with the type library names "/tlb" a second time; the tool takes both.
  if (regAsmMode_ == asmGenAndRegTLB || (regAsmMode_ == asmUnregister && unregisterTlb_)) {
    // When unregistering with a.tlb and unregisterTlb_ set, the line holds /unregister, then /tlb
    // with the file twice. With no file, the first is skipped and a single bare "/tlb" remains.
    if (!AddFileSwitch(builder, "/tlb", "Tlb File", exportToTLB_)) return false;
  }
  if (codebase_) builder.AddArgument("/codebase", "", TQuoted::qtNone);
  if (registered_) builder.AddArgument("/registered", "", TQuoted::qtNone);
  if (noLogo_) builder.AddArgument("/nologo", "", TQuoted::qtNone);
  if (silent_) builder.AddArgument("/silent", "", TQuoted::qtNone);
  if (verbose_) builder.AddArgument("/verbose", "", TQuoted::qtNone);
  return true;
}

}  // namespace quillon
