/*
 * Publishes the regsvcs settings and builds the command line from them: the mode switch first,
 * then the optional name and value pairs, the flags, and the assembly at the end. Texts are
 * expanded while the line is built, and the first failure abandons it with false. The run takes
 * its working folder from the assembly, and the finished line is reported as a message before
 * execution.
 */
#include "plugins/dotnet/regsvcs_action.h"

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "core/process/command_line_builder.h"
#include "core/utils/file_name_text.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TRegsvcsAction) {
  ActionSummary(c, "Installs, or removes, a .NET assembly's serviced components.");
  using A = TRegsvcsAction;
  c.Property("AssemblyFile", &A::GetAssemblyFile, &A::SetAssemblyFile);
  c.Property("AppRootDir", &A::GetAppRootDir, &A::SetAppRootDir);
  c.Property("AppName", &A::GetAppName, &A::SetAppName);
  c.Property("CreateMode", &A::GetCreateMode, &A::SetCreateMode).Default(raFindCreate);
  c.Property("ComponentsOnly", &A::GetComponentsOnly, &A::SetComponentsOnly).Default(false);
  c.Property("UseExistingTypeLibrary", &A::GetUseExistingTypeLibrary, &A::SetUseExistingTypeLibrary).Default(false);
  c.Property("NoReconfigure", &A::GetNoReconfigure, &A::SetNoReconfigure).Default(false);
  c.Property("PartitionName", &A::GetPartitionName, &A::SetPartitionName);
  c.Property("TlbFileName", &A::GetTlbFileName, &A::SetTlbFileName);
  c.Property("QuietMode", &A::GetQuietMode, &A::SetQuietMode).Default(false);
}

std::string TRegsvcsAction::GetFormattedDescription() { return InternalGetActionName() + " [ " + assemblyFile_ + " ]"; }

bool TRegsvcsAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  // Tests the text as entered; whether it expands to a usable path is found out only in
  // GetCommandLine.
  if (!assemblyFile_.empty()) return true;
  error->AddError("Assembly File Name", "No Assembly specified to register.", nullptr);
  return false;
}

bool TRegsvcsAction::AddOptional(ICommandLineBuilder& builder, const char* name, const char* caption,
                                 const std::string& text) {
  TToolText value;
  // An empty expansion counts as success and simply leaves the switch out, so callers need to stop
  // only on false.
  if (!ExpandToolText(caption, text, false, value)) return false;
  // Name and value are joined by the builder's current separator, so the caller must have set ":"
  // first: "/appname" with Shop becomes /appname:Shop.
  if (!value.Value.empty()) AddToolArgument(builder, name, value, TQuoted::qtAutoDouble);
  return true;
}

bool TRegsvcsAction::GetCommandLine(ICommandLineBuilder& builder) {
  // There is no default branch: a value outside the four modes would add no mode switch.
  switch (createMode_) {
    case raFindCreate: builder.AddArgument("/fc", "", TQuoted::qtNone); break;
    case raFindExpect:
      builder.AddArgument("/fc", "", TQuoted::qtNone);
      builder.AddArgument("/exapp", "", TQuoted::qtNone);
      break;
    case raCreate: builder.AddArgument("/c", "", TQuoted::qtNone); break;
    case raUninstall: builder.AddArgument("/u", "", TQuoted::qtNone); break;
  }
  // Has to come before the first AddOptional call, which relies on this separator.
  builder.SetDefValueSep(":");
  if (!AddOptional(builder, "/appdir", "Application Root Directory", appRootDir_)) return false;
  if (!AddOptional(builder, "/appname", "Application Name", appName_)) return false;
  if (!AddOptional(builder, "/parname", "COM+ Partition Name", partitionName_)) return false;
  // Uninstalling leaves out the installation switches, the type library included, even when their
  // settings are filled in. The settings themselves stay unchanged.
  if (createMode_ != raUninstall) {
    if (componentsOnly_) builder.AddArgument("/componly", "", TQuoted::qtNone);
    if (useExistingTypeLibrary_) builder.AddArgument("/extlb", "", TQuoted::qtNone);
    // A new application has nothing to reconfigure.
    if (createMode_ != raCreate) builder.AddArgument(noReconfigure_ ? "/noreconfig" : "/reconfig", "", TQuoted::qtNone);
    if (!AddOptional(builder, "/tlb", "TLB Filename", tlbFileName_)) return false;
  }
  if (quietMode_) builder.AddArgument("/q", "", TQuoted::qtNone);
  TToolText assembly;
  // The assembly is expanded with true where the optional texts pass false, and it is added
  // without an emptiness test of its own.
  if (!ExpandToolText("Assembly File Path", assemblyFile_, true, assembly)) return false;
  AddToolArgument(builder, "", assembly, TQuoted::qtAutoDouble);
  return true;
}

std::string TRegsvcsAction::GetStartingDir(const std::string& /*executable*/) {
  // The tool's own location is ignored. The path is expanded first, because the folder part of an
  // unexpanded expression could be wrong or missing.
  return ExtractFilePath(ExpandExpression(assemblyFile_, true));
}

void TRegsvcsAction::BeforeExecute(ICommandLineBuilder& builder) {
  // The base step runs first, so the message shows the builder as it stands afterwards.
  TKWDotNetAction::BeforeExecute(builder);
  SendMessage("Command line : regsvcs " + builder.GetAsLogString(), TStatusTag::Information);
}

}  // namespace quillon
