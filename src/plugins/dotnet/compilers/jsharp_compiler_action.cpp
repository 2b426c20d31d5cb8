/*
 * Builds the response file lines of the J# compiler and registers the plain J# compiler's
 * properties. The family class writes its own switches, saves the Java/COM associations to a side
 * file if there are any, and then lets the managed base add the common lines. The side file goes
 * into the project folder while the response file is still being put together, so failing to write
 * it fails the whole generation.
 */
#include "plugins/dotnet/compilers/jsharp_compiler_action.h"

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "plugins/dotnet/compilers/csharp_compiler_action.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWCustomJSharpCompilerAction) {}

QUILLON_IMPLEMENT_CLASS(TKWJSharpCompilerAction) {
  ActionSummary(c, "Compiles J# source files with the J# compiler of a .NET framework.");
  using A = TKWJSharpCompilerAction;
  c.Property("Optimize", &A::GetOptimize, &A::SetOptimize).Default(false);
  c.Property("OutputFile", &A::GetOutputFile, &A::SetOutputFile);
  c.Property("Target", &A::GetTarget, &A::SetTarget);
  c.Property("Modules", &A::GetModules, &A::SetModules);
  c.Property("LibLocations", &A::GetLibLocations, &A::SetLibLocations);
  c.Property("References", &A::GetReferences, &A::SetReferences);
  c.Property("Debug", &A::GetDebug, &A::SetDebug);
  c.Property("SupressWarnings", &A::GetSupressWarnings, &A::SetSupressWarnings);
  c.Property("WarningLevel", &A::GetWarningLevel, &A::SetWarningLevel);
  c.Property("WarnAsError", &A::GetWarnAsError, &A::SetWarnAsError).Default(false);
  c.Property("Defines", &A::GetDefines, &A::SetDefines);
  c.Property("LinkResources", &A::GetLinkResources, &A::SetLinkResources);
  c.Property("Resources", &A::GetResources, &A::SetResources);
  c.Property("Win32Resources", &A::GetWin32Resources, &A::SetWin32Resources);
  c.Property("MainClass", &A::GetMainClass, &A::SetMainClass);
  c.Property("RecurseDir", &A::GetRecurseDir, &A::SetRecurseDir);
  c.Property("RecurseFiles", &A::GetRecurseFiles, &A::SetRecurseFiles);
  c.Property("Files", &A::GetFiles, &A::SetFiles);
  c.Property("ProjectDir", &A::GetProjectDir, &A::SetProjectDir);
  c.Property("BaseAddress", &A::GetBaseAddress, &A::SetBaseAddress);
  c.Property("CodePage", &A::GetCodePage, &A::SetCodePage);
  c.Property("NoLogo", &A::GetNoLogo, &A::SetNoLogo).Default(false);
  c.Property("OutputInUTF8", &A::GetOutputInUTF8, &A::SetOutputInUTF8).Default(false);
  c.Property("SecureScoping", &A::GetSecureScoping, &A::SetSecureScoping).Default(false);
  // Registered with a getter alone, since callers fill the list through JCPA() and don't replace
  // it.
  c.Property("JCPA", &A::GetJCPA);
  c.Property("DisableLangExt", &A::GetDisableLangExt, &A::SetDisableLangExt).Default(false);
}

// Needed although the base constructor resets too: that call could reach only the base version of
// this virtual method.
TKWCustomJSharpCompilerAction::TKWCustomJSharpCompilerAction() { ResetOptions(); }

void TKWCustomJSharpCompilerAction::ResetOptions() {
  TKWManagedCompilerAction::ResetOptions();
  warningLevel_ = TDotNetWarningLevels::WarnLevel4;
  secureScoping_ = disableLangExt_ = false;
  jcpa_.Clear();
  additionalOptions_.clear();
  jsharpRootNameSpace_.clear();
}

// Value is the folder to write to and Shown its form for messages, so both get the same '/' side
// by side; the error text must use Shown.
bool TKWCustomJSharpCompilerAction::AddJcpaLine(TStringList& lines) {
  TToolText folder;
  if (!ExpandToolText("Project Directory", GetProjectDir(), true, folder)) return false;
  std::string path = folder.Value;
  std::string shown = folder.Shown;
  if (path.back() != '/' && path.back() != '\\') {
    path += '/';
    shown += '/';
  }
  path += kJcpaFileName;
  if (!SaveLines(path, jcpa_)) {
    SendMessage("Could not create the jcpa file: " + shown + kJcpaFileName, TStatusTag::Error);
    return false;
  }
  // The @ tells vjc to read the associations from the named file; the quotes keep a path with
  // blanks in one piece.
  lines.Add("/jcpa:@\"" + path + "\"");
  return true;
}

bool TKWCustomJSharpCompilerAction::GenerateResponseFile(const std::string& projectDir, TStringList& lines) {
  // Goes in as one raw line, without expansion, ahead of the other switches.
  if (!additionalOptions_.empty()) lines.Add(additionalOptions_);
  lines.Add(WarningLevelSwitch(warningLevel_));
  if (secureScoping_) lines.Add("/securescoping");
  if (disableLangExt_) lines.Add("/x");
  // The count is tested first, so an empty list neither writes a side file nor adds a switch.
  if (jcpa_.Count() > 0 && !AddJcpaLine(lines)) return false;
  if (!AddOptionToResponseFile("/lib", "Library Locations", GetLibLocations(), "", lines, false)) return false;
  if (!AddMultiplePathsToResponseFile("Win32 Resources", "win32res", GetWin32Resources(), lines)) return false;
  return TKWManagedCompilerAction::GenerateResponseFile(projectDir, lines);
}

std::string TKWJSharpCompilerAction::GetFormattedDescription() { return PlainCompilerDescription(*this); }

bool TKWJSharpCompilerAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  const bool inherited = TKWCustomJSharpCompilerAction::Validate(error);
  // Passing false makes Files required here even when RecurseFiles holds a mask, unlike in the C#
  // compiler.
  return ValidatePlainCompiler(*this, error, false) && inherited;
}

}  // namespace quillon
