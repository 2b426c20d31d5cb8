/*
 * Builds ngen's command lines for install, uninstall and update. A shared base writes the
 * subcommand, the two commands that work on one assembly follow with AddAssembly, and the queue
 * and verbose switches come last. A path or name that cannot be expanded throws there instead of
 * returning false. The starting folder is worked out separately from the same assembly path, and a
 * failed expansion there only warns. Two templates hold the shared property lists, so that a
 * command publishes just the settings it uses.
 */
#include "plugins/dotnet/sdktools/ngen_actions.h"

#include <string>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "core/expr/expression_engine.h"
#include "core/process/command_line_builder.h"

namespace quillon {

namespace {

// B is deduced from the caller's c, so one list serves both install and uninstall. The accessors
// named are the base class's, where the fields live.
template <class B>
void AssemblyProperties(B& c) {
  using A = TKWNGen20BaseAction;
  c.Property("UseAssemblyName", &A::GetUseAssemblyName, &A::SetUseAssemblyName).Default(false);
  c.Property("AssemblyName", &A::GetAssemblyName, &A::SetAssemblyName);
  c.Property("AssemblyPath", &A::GetAssemblyPath, &A::SetAssemblyPath);
  c.Property("Debug", &A::GetDebug, &A::SetDebug).Default(false);
  c.Property("Profile", &A::GetProfile, &A::SetProfile).Default(false);
  c.Property("NoDep", &A::GetNoDep, &A::SetNoDep).Default(false);
  c.Property("UseExecConfig", &A::GetUseExecConfig, &A::SetUseExecConfig).Default(false);
  c.Property("ExeConfigPath", &A::GetExeConfigPath, &A::SetExeConfigPath);
  c.Property("UseAppBase", &A::GetUseAppBase, &A::SetUseAppBase).Default(false);
  c.Property("AppBasePath", &A::GetAppBasePath, &A::SetAppBasePath);
}

template <class B>
void QueueProperties(B& c) {
  using A = TKWNGen20BaseAction;
  c.Property("Queued", &A::GetQueued, &A::SetQueued).Default(false);
  c.Property("Verbose", &A::GetVerbose, &A::SetVerbose).Default(false);
}

bool ContainsBlank(const std::string& text) { return text.find(' ') != std::string::npos; }

// Quoted only when a blank would split it and no quote is there already.
std::string QuotedWhenBlank(const std::string& text) {
  return ContainsBlank(text) && text.find('"') == std::string::npos ? "\"" + text + "\"" : text;
}

}  // namespace

QUILLON_IMPLEMENT_CLASS(TKWNGen20BaseAction) {}

QUILLON_IMPLEMENT_CLASS(TKWNGen20InstallAction) {
  ActionSummary(c, "Makes a native image of an assembly and installs it in the native image cache.");
  AssemblyProperties(c);
  QueueProperties(c);
  // Registered for install alone, because it is the command that passes a priority with /queue.
  c.Property("QueuePriority", &TKWNGen20BaseAction::GetQueuePriority, &TKWNGen20BaseAction::SetQueuePriority)
      .Default(3);
}

QUILLON_IMPLEMENT_CLASS(TKWNGen20UninstallAction) {
  ActionSummary(c, "Removes an assembly's native image from the native image cache.");
  AssemblyProperties(c);
  QueueProperties(c);
}

QUILLON_IMPLEMENT_CLASS(TKWNGen20UpdateAction) {
  ActionSummary(c, "Rebuilds the native images that are out of date.");
  QueueProperties(c);
}

bool TKWNGen20BaseAction::GetCommandLine(ICommandLineBuilder& builder) {
  // Has to be set before an argument that carries a value: /queue, /ExeConfig and /AppBase need
  // the colon, as in /queue:3.
  builder.SetDefValueSep(":");
  builder.AddArgument(GetNGenCommand(), "", TQuoted::qtNone);
  return true;
}

bool TKWNGen20BaseAction::AddAssembly(ICommandLineBuilder& builder) {
  const char* caption = useAssemblyName_ ? "Assembly Name" : "Assembly Path";
  TToolText assembly;
  if (!ExpandToolText(caption, useAssemblyName_ ? assemblyName_ : assemblyPath_, true, assembly))
    throw EInvalidExpressionException(std::string(caption) + " could not be expanded.");
  AddToolArgument(builder, "", {QuotedWhenBlank(assembly.Value), QuotedWhenBlank(assembly.Shown)}, TQuoted::qtNone);
  if (debug_) builder.AddArgument("/Debug", "", TQuoted::qtNone);
  if (profile_) builder.AddArgument("/Profile", "", TQuoted::qtNone);
  if (noDep_) builder.AddArgument("/NoDependencies", "", TQuoted::qtNone);
  if (useExecConfig_) {
    TToolText path;
    if (!ExpandToolText("Exe Config Path", exeConfigPath_, true, path))
      throw EInvalidExpressionException("Exe Config Path is invalid.");
    AddToolArgument(builder, "/ExeConfig", path, ContainsBlank(path.Value) ? TQuoted::qtDouble : TQuoted::qtNone);
  }
  if (useAppBase_) {
    TToolText path;
    if (!ExpandToolText("App base path", appBasePath_, true, path))
      throw EInvalidExpressionException("App base path is invalid.");
    AddToolArgument(builder, "/AppBase", path, ContainsBlank(path.Value) ? TQuoted::qtDouble : TQuoted::qtNone);
  }
  return true;
}

std::string TKWNGen20BaseAction::GetStartingDir(const std::string& /*executable*/) {
  // An assembly given by name has no path here from which to take a folder.
  if (useAssemblyName_) return {};
  TToolText path;
  if (!ExpandToolText("Assembly Path", assemblyPath_, true, path)) {
    SendMessage("Warning : Assembly Path could not be expanded.", TStatusTag::Warning);
    return {};
  }
  // The assembly's path takes the place of the tool's in the base call, so the folder is derived
  // from the assembly and not from ngen.exe.
  return TKWDotNetAction::GetStartingDir(path.Value);
}

void TKWNGen20BaseAction::BeforeExecute(ICommandLineBuilder& builder) {
  TKWDotNetAction::BeforeExecute(builder);
  SendMessage("Command line : ngen " + builder.GetAsLogString(), TStatusTag::Information);
}

bool TKWNGen20InstallAction::GetCommandLine(ICommandLineBuilder& builder) {
  // The base call comes first, since ngen expects the subcommand ahead of the assembly and its
  // switches.
  if (!TKWNGen20BaseAction::GetCommandLine(builder) || !AddAssembly(builder)) return false;
  if (GetQueued()) builder.AddArgument("/queue", std::to_string(GetQueuePriority()), TQuoted::qtNone);
  if (GetVerbose()) builder.AddArgument("/verbose", "", TQuoted::qtNone);
  return true;
}

bool TKWNGen20UninstallAction::GetCommandLine(ICommandLineBuilder& builder) {
  if (!TKWNGen20BaseAction::GetCommandLine(builder) || !AddAssembly(builder)) return false;
  // No priority is given, so the switch goes out as a bare /queue.
  if (GetQueued()) builder.AddArgument("/queue", "", TQuoted::qtNone);
  if (GetVerbose()) builder.AddArgument("/verbose", "", TQuoted::qtNone);
  return true;
}

bool TKWNGen20UpdateAction::GetCommandLine(ICommandLineBuilder& builder) {
  // No assembly is added, as update works on the native image cache as a whole.
  if (!TKWNGen20BaseAction::GetCommandLine(builder)) return false;
  if (GetQueued()) builder.AddArgument("/queue", "", TQuoted::qtNone);
  if (GetVerbose()) builder.AddArgument("/verbose", "", TQuoted::qtNone);
  return true;
}

}  // namespace quillon
