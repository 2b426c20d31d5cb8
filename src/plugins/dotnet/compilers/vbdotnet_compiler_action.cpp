/*
 * Turns the VB.NET options into response-file lines and registers the action that compiles a plain
 * list of source files. The custom class holds the language's own options and writes their
 * switches, then hands the same line list to the managed base for the shared ones. The concrete
 * class adds the registered properties, a description and validation. Options are set through the
 * accessors first, and a run then reads them when the response file is generated.
 */
#include "plugins/dotnet/compilers/vbdotnet_compiler_action.h"

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "plugins/dotnet/compilers/csharp_compiler_action.h"

namespace quillon {

// The body is empty because this class registers no properties itself; the concrete class below
// lists the ones it offers.
QUILLON_IMPLEMENT_CLASS(TKWCustomVBDotNetCompilerAction) {}

// Accessors come from both the VB.NET class and the managed base. ProjectFile and ConfigName are
// inherited too but are not registered here, as this action takes its sources from Files and the
// recurse options.
QUILLON_IMPLEMENT_CLASS(TKWVBDotNetCompilerAction) {
  ActionSummary(c, "Compiles VB.NET source files with the VB.NET compiler of a .NET framework.");
  using A = TKWVBDotNetCompilerAction;
  c.Property("NoLogo", &A::GetNoLogo, &A::SetNoLogo).Default(false);
  c.Property("OutputInUTF8", &A::GetOutputInUTF8, &A::SetOutputInUTF8).Default(false);
  c.Property("Verbose", &A::GetVerbose, &A::SetVerbose).Default(false);
  c.Property("Optimize", &A::GetOptimize, &A::SetOptimize).Default(false);
  c.Property("TargetCF", &A::GetTargetCF, &A::SetTargetCF).Default(false);
  c.Property("OutputFile", &A::GetOutputFile, &A::SetOutputFile);
  c.Property("Target", &A::GetTarget, &A::SetTarget);
  c.Property("Modules", &A::GetModules, &A::SetModules);
  c.Property("DelaySign", &A::GetDelaySign, &A::SetDelaySign).Default(false);
  c.Property("Imports", &A::GetImports, &A::SetImports);
  c.Property("KeyContainer", &A::GetKeyContainer, &A::SetKeyContainer);
  c.Property("KeyFile", &A::GetKeyFile, &A::SetKeyFile);
  c.Property("LibLocations", &A::GetLibLocations, &A::SetLibLocations);
  c.Property("References", &A::GetReferences, &A::SetReferences);
  c.Property("Debug", &A::GetDebug, &A::SetDebug);
  c.Property("SupressWarnings", &A::GetSupressWarnings, &A::SetSupressWarnings);
  c.Property("Quiet", &A::GetQuiet, &A::SetQuiet).Default(false);
  c.Property("RemoveIntChecks", &A::GetRemoveIntChecks, &A::SetRemoveIntChecks).Default(false);
  c.Property("WarnAsError", &A::GetWarnAsError, &A::SetWarnAsError).Default(false);
  c.Property("OptionExplicit", &A::GetOptionExplicit, &A::SetOptionExplicit).Default(false);
  c.Property("OptionStrict", &A::GetOptionStrict, &A::SetOptionStrict).Default(false);
  c.Property("OptionCompare", &A::GetOptionCompare, &A::SetOptionCompare);
  c.Property("Defines", &A::GetDefines, &A::SetDefines);
  c.Property("LinkResources", &A::GetLinkResources, &A::SetLinkResources);
  c.Property("Resources", &A::GetResources, &A::SetResources);
  c.Property("Icon", &A::GetIcon, &A::SetIcon);
  c.Property("Win32Resources", &A::GetWin32Resources, &A::SetWin32Resources);
  c.Property("BaseAddress", &A::GetBaseAddress, &A::SetBaseAddress);
  c.Property("MainClass", &A::GetMainClass, &A::SetMainClass);
  c.Property("RecurseDir", &A::GetRecurseDir, &A::SetRecurseDir);
  c.Property("RecurseFiles", &A::GetRecurseFiles, &A::SetRecurseFiles);
  c.Property("RootNameSpace", &A::GetRootNameSpace, &A::SetRootNameSpace);
  c.Property("SDKPath", &A::GetCompactSDKPath, &A::SetCompactSDKPath);
  c.Property("Files", &A::GetFiles, &A::SetFiles);
  c.Property("ProjectDir", &A::GetProjectDir, &A::SetProjectDir);
}

// A virtual call in a constructor stops at this class, so an override in a derived class does not
// run here.
TKWCustomVBDotNetCompilerAction::TKWCustomVBDotNetCompilerAction() { ResetOptions(); }

// A new VB.NET option has to be cleared here as well, or its value from one project load would
// carry over into the next.
void TKWCustomVBDotNetCompilerAction::ResetOptions() {
  TKWManagedCompilerAction::ResetOptions();
  verbose_ = targetCF_ = removeIntChecks_ = quiet_ = optionExplicit_ = optionStrict_ = delaySign_ = false;
  optionCompare_ = OptCompareBinary;
  imports_.clear();
  keyContainer_.clear();
  keyFile_.clear();
  SetRootNameSpace("");
}

// Stops at the first option that fails and returns false; lines added before that stay in the
// list.
bool TKWCustomVBDotNetCompilerAction::GenerateResponseFile(const std::string& projectDir, TStringList& lines) {
  // Either the user's option or a derived type that targets the compact framework is enough.
  if (targetCF_ || IsCompactFramework()) lines.Add("/netcf");
  if (verbose_) lines.Add("/verbose");
  if (delaySign_) lines.Add("/delaysign");
  // The false at the end means an empty option writes no line.
  if (!AddOptionToResponseFile("/imports", "Import namespace", imports_, "", lines, false)) return false;
  if (!AddOptionToResponseFile("/keycontainer", "Key Container", keyContainer_, "", lines, false)) return false;
  if (!AddOptionToResponseFile("/keyfile", "Key File", keyFile_, "", lines, false)) return false;
  if (quiet_) lines.Add("/quiet");
  if (removeIntChecks_) lines.Add("/removeintchecks");
  if (optionExplicit_) lines.Add("/optionexplicit");
  if (optionStrict_) lines.Add("/optionstrict");
  // Binary is the reset value and writes no switch, so only text comparison shows up in the file.
  if (optionCompare_ == OptCompareText) lines.Add("/optioncompare:text");
  if (!AddOptionToResponseFile("/sdkpath", "SDK Path", GetCompactSDKPath(), "", lines, false)) return false;
  // A value with a blank gets quoted: My App becomes /rootnamespace:"My App".
  if (!AddOptionToResponseFile("/rootnamespace", "Root NameSpace", GetRootNameSpace(), "", lines, false)) {
    return false;
  }
  // This helper adds the slash itself, so the switch names are passed without one, unlike above. A
  // list such as "a;b" gives two lines, /libpath:a and /libpath:b.
  if (!AddMultiplePathsToResponseFile("Library Paths", "libpath", GetLibLocations(), lines)) return false;
  if (!AddMultiplePathsToResponseFile("Icons", "win32icon", GetIcon(), lines)) return false;
  if (!AddMultiplePathsToResponseFile("Win32 Resources", "win32resource", GetWin32Resources(), lines)) return false;
  return TKWManagedCompilerAction::GenerateResponseFile(projectDir, lines);
}

std::string TKWVBDotNetCompilerAction::GetFormattedDescription() { return PlainCompilerDescription(*this); }

// The inherited result is kept in a local so that both checks run and can report their errors;
// joining the calls directly with && would skip the second after a failure.
bool TKWVBDotNetCompilerAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  const bool inherited = TKWCustomVBDotNetCompilerAction::Validate(error);
  return ValidatePlainCompiler(*this, error, false) && inherited;
}

}  // namespace quillon
