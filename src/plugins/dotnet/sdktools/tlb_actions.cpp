/*
 * Publishes the settings of the type-library export and import actions, checks them, and turns
 * them into command lines. Validate looks at the stored texts as they were entered and gathers the
 * missing ones into the error object. GetCommandLine expands the texts, adds them to the caller's
 * builder and stops at the first one that cannot be expanded. In both actions the value separator
 * is set before the first argument, the input file comes first, and switches are added only for
 * settings that are in use.
 */
#include "plugins/dotnet/sdktools/tlb_actions.h"

#include <string>
#include <utility>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "core/process/command_line_builder.h"

namespace quillon {

// Registers no properties at this level, because the settings all belong to TTLBExportAction.
QUILLON_IMPLEMENT_CLASS(TTLBExportBaseAction) {}

// The defaults given here repeat the member initialisers in the header. The two are written
// separately, so a change to one needs the same change in the other to keep them in agreement.
QUILLON_IMPLEMENT_CLASS(TTLBExportAction) {
  ActionSummary(c, "Writes a type library for a .NET assembly.");
  using A = TTLBExportAction;
  c.Property("OutputFile", &A::GetOutputFile, &A::SetOutputFile);
  c.Property("AssemblyName", &A::GetAssemblyName, &A::SetAssemblyName);
  c.Property("NoLogo", &A::GetNoLogo, &A::SetNoLogo).Default(false);
  c.Property("Silent", &A::GetSilent, &A::SetSilent).Default(false);
  c.Property("NamesCaseFile", &A::GetNamesCaseFile, &A::SetNamesCaseFile);
}

QUILLON_IMPLEMENT_CLASS(TTLBImportBaseAction) {}

QUILLON_IMPLEMENT_CLASS(TTLBImportAction) {
  ActionSummary(c, "Makes a .NET assembly from a COM type library.");
  using A = TTLBImportAction;
  c.Property("TypeLibraryName", &A::GetTypeLibraryName, &A::SetTypeLibraryName);
  c.Property("AssemblyOutFile", &A::GetAssemblyOutFile, &A::SetAssemblyOutFile);
  c.Property("Namespace", &A::GetNamespace, &A::SetNamespace);
  c.Property("AsmVersion", &A::GetAsmVersion, &A::SetAsmVersion);
  // Registered with its getter alone, unlike the other properties of this action, which also name
  // a setter.
  c.Property("References", &A::GetReferences);
  c.Property("PublicKeyFile", &A::GetPublicKeyFile, &A::SetPublicKeyFile);
  c.Property("KeyFile", &A::GetKeyFile, &A::SetKeyFile);
  c.Property("KeyContainer", &A::GetKeyContainer, &A::SetKeyContainer);
  c.Property("DelaySign", &A::GetDelaySign, &A::SetDelaySign).Default(false);
  c.Property("AllowUnsafe", &A::GetAllowUnsafe, &A::SetAllowUnsafe).Default(false);
  c.Property("NoLogo", &A::GetNoLogo, &A::SetNoLogo).Default(false);
  c.Property("Silent", &A::GetSilent, &A::SetSilent).Default(false);
  c.Property("Verbose", &A::GetVerbose, &A::SetVerbose).Default(false);
  c.Property("Primary", &A::GetPrimary, &A::SetPrimary).Default(false);
  c.Property("SysArray", &A::GetSysArray, &A::SetSysArray).Default(false);
  c.Property("Transform", &A::GetTransform, &A::SetTransform).Default(false);
  c.Property("StrictRef", &A::GetStrictRef, &A::SetStrictRef).Default(false);
  c.Property("ResourceID", &A::GetResourceID, &A::SetResourceID);
}

// ---- Export.

bool TTLBExportAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  // A failure in the base class does not end the checks. The result can only turn from true to
  // false, so one call reports all missing settings together.
  bool result = TTLBExportBaseAction::Validate(error);
  // Tests the text before expansion. One that is filled in but expands to nothing passes here and
  // is first noticed in GetCommandLine.
  if (outputFile_.empty()) {
    error->AddError("Output filename", "Output filename has not been set", nullptr);
    result = false;
  }
  if (assemblyName_.empty()) {
    error->AddError("Assembly", "Assembly name has not been set", nullptr);
    result = false;
  }
  return result;
}

// Each text is expanded just before it is added, so a false return can leave a partly filled
// builder: if OutputFile fails, the assembly is already in it. With a.dll, a.tlb and Silent set,
// the order is a.dll, /out: with a.tlb, then /silent.
bool TTLBExportAction::GetCommandLine(ICommandLineBuilder& builder) {
  // The switches take their values right after the colon.
  builder.SetDefValueSep("");
  TToolText assembly, output, names;
  if (!ExpandToolText("AssemblyName", assemblyName_, true, assembly)) return false;
  // The empty switch name makes the assembly a bare argument, which is how the tool takes its
  // input.
  AddToolArgument(builder, "", assembly, TQuoted::qtDouble);
  if (!ExpandToolText("OutputFile", outputFile_, true, output)) return false;
  AddToolArgument(builder, "/out:", output, TQuoted::qtDouble);
  if (noLogo_) builder.AddArgument("/nologo", "", TQuoted::qtNone);
  if (silent_) builder.AddArgument("/silent", "", TQuoted::qtNone);
  if (!ExpandToolText("NamesCaseFile", namesCaseFile_, false, names)) return false;
  // NamesCaseFile may be blank, so its expanded value is tested first and a blank one adds no
  // switch.
  if (!names.Value.empty()) AddToolArgument(builder, "/names:", names, TQuoted::qtDouble);
  return true;
}

// ---- Import.

bool TTLBImportAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool result = TTLBImportBaseAction::Validate(error);
  if (typeLibraryName_.empty()) {
    error->AddError("Type Library name", "Type Library name has not been set", nullptr);
    result = false;
  }
  if (assemblyOutFile_.empty()) {
    error->AddError("Assembly", "Assembly output filename has not been set", nullptr);
    result = false;
  }
  return result;
}

// True means that nothing failed, not that a switch was added: a value that expands to nothing
// returns true and leaves the builder as it was. False comes only from a failed expansion, and the
// caller passes it straight on.
bool TTLBImportAction::AddOptional(ICommandLineBuilder& builder, const char* name, const std::string& caption,
                                   const std::string& text) {
  TToolText value;
  if (!ExpandToolText(caption, text, false, value)) return false;
  if (!value.Value.empty()) AddToolArgument(builder, name, value, TQuoted::qtDouble);
  return true;
}

bool TTLBImportAction::GetCommandLine(ICommandLineBuilder& builder) {
  builder.SetDefValueSep("");
  TToolText library, resource;
  if (!ExpandToolText("TypeLibraryName", typeLibraryName_, true, library)) return false;
  // Expanded before the library is added, because both end up in one argument. Library a.tlb with
  // resource 2 becomes a.tlb\2, and Value and Shown get the same suffix so that the two forms stay
  // in step.
  if (!ExpandToolText("Resource ID", resourceID_, false, resource)) return false;
  // The resource's number follows the library after a backslash, as the tool reads it.
  if (!resource.Value.empty()) library = {library.Value + "\\" + resource.Value, library.Shown + "\\" + resource.Shown};
  AddToolArgument(builder, "", library, TQuoted::qtDouble);
  if (!AddOptional(builder, "/out:", "AssemblyOutFile", assemblyOutFile_)) return false;
  if (!AddOptional(builder, "/namespace:", "Namespace", namespace_)) return false;
  if (!AddOptional(builder, "/asmversion:", "AsmVersion", asmVersion_)) return false;
  // Each reference gets a switch of its own. Captions count from 1 and follow the position in the
  // list, so with a.dll, a blank and b.dll two switches are added, and b.dll is still called
  // "Reference 3".
  for (int i = 0; i < references_.Count(); ++i) {
    if (!AddOptional(builder, "/reference:", "Reference " + std::to_string(i + 1), references_[i])) return false;
  }
  if (!AddOptional(builder, "/publickey:", "PublicKeyFile", publicKeyFile_)) return false;
  if (!AddOptional(builder, "/keyfile:", "KeyFile", keyFile_)) return false;
  if (!AddOptional(builder, "/keycontainer:", "KeyContainer", keyContainer_)) return false;
  // The order of this table is the order on the command line: with only Silent and StrictRef set,
  // /silent comes before /strictref. A new plain switch needs just one more pair here.
  const std::pair<bool, const char*> switches[] = {
      {transform_, "/transform:DispRet"}, {delaySign_, "/delaysign"}, {allowUnsafe_, "/unsafe"},
      {noLogo_, "/nologo"},               {silent_, "/silent"},       {verbose_, "/verbose"},
      {primary_, "/primary"},             {sysArray_, "/sysarray"},   {strictRef_, "/strictref"}};
  for (const auto& [set, name] : switches) {
    if (set) builder.AddArgument(name, "", TQuoted::qtNone);
  }
  return true;
}

}  // namespace quillon
