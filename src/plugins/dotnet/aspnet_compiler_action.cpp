/*
 * Turns the action's properties into arguments for the ASP.NET compiler. GetCommandLine() adds
 * them in a fixed order: the application's path, the target settings, the error switch and the
 * strong name. Paths and key names go through AddRequired(), which expands them first, and the
 * first one that fails ends the build with false. Options that depend on a choice, such as the
 * target directory or a key container, are skipped when that choice is not made, even if their
 * properties are set.
 */
#include "plugins/dotnet/aspnet_compiler_action.h"

#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "core/process/command_line_builder.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TASPNetCompilerAction) {
  ActionSummary(c, "Precompiles an ASP.NET application with the ASP.NET compiler.");
  using A = TASPNetCompilerAction;
  c.Property("UsePathSpecifier", &A::GetUsePathSpecifier, &A::SetUsePathSpecifier).Default(apVirtual);
  c.Property("FullMetabasePath", &A::GetFullMetabasePath, &A::SetFullMetabasePath);
  c.Property("VirtualDirPath", &A::GetVirtualDirPath, &A::SetVirtualDirPath);
  c.Property("PhysicalDirPath", &A::GetPhysicalDirPath, &A::SetPhysicalDirPath);
  c.Property("MakeUpdatable", &A::GetMakeUpdatable, &A::SetMakeUpdatable).Default(false);
  c.Property("Overwrite", &A::GetOverwrite, &A::SetOverwrite).Default(false);
  c.Property("Debug", &A::GetDebug, &A::SetDebug).Default(false);
  c.Property("UseTargetDir", &A::GetUseTargetDir, &A::SetUseTargetDir).Default(false);
  c.Property("TargetDirPath", &A::GetTargetDirPath, &A::SetTargetDirPath);
  c.Property("FullRebuild", &A::GetFullRebuild, &A::SetFullRebuild).Default(false);
  c.Property("UseStrongName", &A::GetUseStrongName, &A::SetUseStrongName).Default(snNone);
  c.Property("KeyFilePath", &A::GetKeyFilePath, &A::SetKeyFilePath);
  c.Property("KeyContainerName", &A::GetKeyContainerName, &A::SetKeyContainerName);
  c.Property("AllowPartiallyTrusted", &A::GetAllowPartiallyTrusted, &A::SetAllowPartiallyTrusted).Default(false);
  c.Property("DelaySigning", &A::GetDelaySigning, &A::SetDelaySigning).Default(false);
  c.Property("FixedNames", &A::GetFixedNames, &A::SetFixedNames).Default(false);
  c.Property("ErrorStack", &A::GetErrorStack, &A::SetErrorStack).Default(false);
  c.Property("StartingDirectory", &A::GetStartingDirectory, &A::SetStartingDirectory);
}

std::string TASPNetCompilerAction::GetFormattedDescription() {
  // The two path kinds exclude each other, so the description shows the one that the command line
  // will use.
  return InternalGetActionName() + " [ " + (usePathSpecifier_ == apMetabase ? fullMetabasePath_ : virtualDirPath_) +
         " ]";
}

// Expands the text and adds it under the switch name; the caption identifies the property to the
// expansion. False means nothing was added, and callers must pass it on rather than continue with
// an incomplete command line.
bool TASPNetCompilerAction::AddRequired(ICommandLineBuilder& builder, const char* name, const char* caption,
                                        const std::string& text) {
  TToolText value;
  if (!ExpandToolText(caption, text, true, value)) return false;
  AddToolArgument(builder, name, value, TQuoted::qtAutoDouble);
  return true;
}

// With a virtual path "/shop", an updatable target and "C:\out", the arguments are -v with /shop,
// then -u, then C:\out. Arguments added before a failure stay in the builder, so its contents
// count only when the result is true.
bool TASPNetCompilerAction::GetCommandLine(ICommandLineBuilder& builder) {
  if (usePathSpecifier_ == apMetabase) {
    if (!AddRequired(builder, "-m", "Full IIS Metabase Path", fullMetabasePath_)) return false;
  } else {
    if (!AddRequired(builder, "-v", "Virtual Directory Path", virtualDirPath_)) return false;
    // The physical path comes in addition to the virtual one, and is ignored for the other two
    // path choices.
    if (usePathSpecifier_ == apVirtualPhysical &&
        !AddRequired(builder, "-p", "Physical Directory Path", physicalDirPath_)) {
      return false;
    }
  }
  if (useTargetDir_) {
    if (makeUpdatable_) builder.AddArgument("-u", "", TQuoted::qtNone);
    if (overwrite_) builder.AddArgument("-f", "", TQuoted::qtNone);
    if (debug_) builder.AddArgument("-d", "", TQuoted::qtNone);
    // The empty name makes the target directory a positional argument with no switch in front.
    if (!AddRequired(builder, "", "Target Directory Path", targetDirPath_)) return false;
    if (fixedNames_) builder.AddArgument("-fixednames", "", TQuoted::qtNone);
  } else if (fullRebuild_) {
    builder.AddArgument("-c", "", TQuoted::qtNone);
  }
  if (errorStack_) builder.AddArgument("-errorstack", "", TQuoted::qtNone);
  // Nothing follows a key file, so its result is the result of the whole method. With snNone
  // neither branch applies and the method ends with true.
  if (useStrongName_ == snKeyFile) return AddRequired(builder, "-keyfile", "Key File Path", keyFilePath_);
  if (useStrongName_ == snKeyContainer) {
    if (!AddRequired(builder, "-keycontainer", "Key Container Name", keyContainerName_)) return false;
    // Partial trust and delayed signing belong to a key container only.
    if (allowPartiallyTrusted_) builder.AddArgument("-aptca", "", TQuoted::qtNone);
    if (delaySigning_) builder.AddArgument("-delaySign", "", TQuoted::qtNone);
  }
  return true;
}

std::string TASPNetCompilerAction::GetStartingDir(const std::string& /*executable*/) {
  std::string folder;
  // Empty or unexpandable (the expansion logged why): the host's current folder.
  if (!TryExpandExpression("Starting Directory", startingDirectory_, folder, false)) return {};
  return folder;
}

void TASPNetCompilerAction::BeforeExecute(ICommandLineBuilder& builder) {
  // The base class runs first, so the logged line includes whatever it adds to the builder. The
  // message uses the builder's log form of the arguments and a fixed program name, not the path of
  // the executable that runs.
  TKWDotNetAction::BeforeExecute(builder);
  SendMessage("Command Line: aspnet_compiler.exe " + builder.GetAsLogString(), TStatusTag::Information);
}

}  // namespace quillon
