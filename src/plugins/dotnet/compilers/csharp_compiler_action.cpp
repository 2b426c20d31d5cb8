/*
 * Turns the options of the C# compiler actions into response file lines for csc and registers the
 * plain compiler's properties. The family class writes its own switches first and then hands the
 * same list to the managed base, which appends the common switches and the source files. A failed
 * expansion at one of these steps ends the generation. The free helpers for the warning switch,
 * the description and the basic checks also serve the J# compiler.
 */
#include "plugins/dotnet/compilers/csharp_compiler_action.h"

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/trim.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWCustomCSharpCompilerAction) {}

QUILLON_IMPLEMENT_CLASS(TKWCSharpCompilerAction) {
  ActionSummary(c, "Compiles C# source files with the C# compiler of a .NET framework.");
  using A = TKWCSharpCompilerAction;
  // Options such as this one have their default here and again in ResetOptions; keep the two in
  // step.
  c.Property("FileAlign", &A::GetFileAlign, &A::SetFileAlign).Default(faDefault);
  c.Property("Optimize", &A::GetOptimize, &A::SetOptimize).Default(false);
  c.Property("DocFile", &A::GetDocFile, &A::SetDocFile);
  c.Property("OutputFile", &A::GetOutputFile, &A::SetOutputFile);
  c.Property("Target", &A::GetTarget, &A::SetTarget);
  c.Property("Modules", &A::GetModules, &A::SetModules);
  c.Property("LibLocations", &A::GetLibLocations, &A::SetLibLocations);
  c.Property("NoSTDLib", &A::GetNoSTDLib, &A::SetNoSTDLib).Default(false);
  c.Property("References", &A::GetReferences, &A::SetReferences);
  c.Property("Checked", &A::GetChecked, &A::SetChecked).Default(false);
  c.Property("Debug", &A::GetDebug, &A::SetDebug);
  c.Property("FullPaths", &A::GetFullPaths, &A::SetFullPaths).Default(false);
  c.Property("SupressWarnings", &A::GetSupressWarnings, &A::SetSupressWarnings);
  c.Property("WarningLevel", &A::GetWarningLevel, &A::SetWarningLevel);
  c.Property("WarnAsError", &A::GetWarnAsError, &A::SetWarnAsError).Default(false);
  c.Property("Defines", &A::GetDefines, &A::SetDefines);
  c.Property("LinkResources", &A::GetLinkResources, &A::SetLinkResources);
  c.Property("Resources", &A::GetResources, &A::SetResources);
  c.Property("Icon", &A::GetIcon, &A::SetIcon);
  c.Property("Win32Resources", &A::GetWin32Resources, &A::SetWin32Resources);
  c.Property("Incremental", &A::GetIncremental, &A::SetIncremental).Default(false);
  c.Property("MainClass", &A::GetMainClass, &A::SetMainClass);
  c.Property("NoConfig", &A::GetNoConfig, &A::SetNoConfig).Default(false);
  c.Property("RecurseDir", &A::GetRecurseDir, &A::SetRecurseDir);
  c.Property("RecurseFiles", &A::GetRecurseFiles, &A::SetRecurseFiles);
  c.Property("CompileUnsafe", &A::GetCompileUnsafe, &A::SetCompileUnsafe).Default(false);
  c.Property("Files", &A::GetFiles, &A::SetFiles);
  c.Property("ProjectDir", &A::GetProjectDir, &A::SetProjectDir);
  c.Property("BaseAddress", &A::GetBaseAddress, &A::SetBaseAddress);
  c.Property("CodePage", &A::GetCodePage, &A::SetCodePage);
  c.Property("NoLogo", &A::GetNoLogo, &A::SetNoLogo).Default(false);
  c.Property("OutputInUTF8", &A::GetOutputInUTF8, &A::SetOutputInUTF8).Default(false);
}

std::string WarningLevelSwitch(TDotNetWarningLevels level) {
  return "/warn:" + std::to_string(static_cast<int>(level));
}

// Adds a '/' only if the folder ends in neither separator: folder C:\src and files a.cs;b.cs show
// as [ C:\src/a.cs;b.cs ]. An empty folder gets no slash, so the files stand alone.
std::string PlainCompilerDescription(TKWManagedCompilerAction& action) {
  std::string folder = action.GetProjectDir();
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return action.InternalGetActionName() + " [ " + folder + action.GetFiles() + " ]";
}

bool ValidatePlainCompiler(TKWManagedCompilerAction& action, const std::shared_ptr<IKWActionValidationError>& error,
                           bool filesOrRecursion) {
  bool result = true;
  if (action.GetProjectDir().empty()) {
    error->AddError("Project Directory", "Project directory has not been set", nullptr);
    result = false;
  }
  // With filesOrRecursion true, empty Files is an error only if RecurseFiles is empty too; with
  // false, Files must be filled whatever RecurseFiles holds.
  if (action.GetFiles().empty() && (!filesOrRecursion || action.GetRecurseFiles().empty())) {
    error->AddError("Files", "Files to compile has not been set", nullptr);
    result = false;
  }
  return result;
}

// A virtual call made in a constructor stops at the class being built, so the base constructor ran
// only its own ResetOptions; this call adds the C# part.
TKWCustomCSharpCompilerAction::TKWCustomCSharpCompilerAction() { ResetOptions(); }

void TKWCustomCSharpCompilerAction::ResetOptions() {
  TKWManagedCompilerAction::ResetOptions();
  fileAlign_ = faDefault;
  docFile_.clear();
  noSTDLib_ = checked_ = fullPaths_ = incremental_ = noConfig_ = compileUnsafe_ = false;
  warningLevel_ = TDotNetWarningLevels::WarnLevel4;
}

bool TKWCustomCSharpCompilerAction::GenerateResponseFile(const std::string& projectDir, TStringList& lines) {
  static const char* const kAlign[] = {"", "512", "1024", "2048", "4096", "8192"};
  // kAlign is indexed by the enum value, so its order must follow TCSharpFileAlign: fa2048 is 3
  // and gives /filealign:2048. faDefault, index 0, writes no line.
  if (fileAlign_ != faDefault) lines.Add(std::string("/filealign:") + kAlign[fileAlign_]);
  // The documentation file is left out of an incremental build; otherwise a blank name writes no
  // line and is no error.
  if (!incremental_ && !AddOptionToResponseFile("/doc", "Doc to XML File", docFile_, "", lines, false)) return false;
  lines.Add(checked_ ? "/checked+" : "/checked-");
  if (fullPaths_) lines.Add("/fullpaths");
  if (incremental_) lines.Add("/incremental+");
  if (compileUnsafe_) lines.Add("/unsafe");
  lines.Add(WarningLevelSwitch(warningLevel_));
  // This test keeps an unset property from writing /lib with nothing between the quotes.
  if (!TrimControlAndBlanks(GetLibLocations()).empty()) {
    std::string folders;
    if (!ExpandOption("Library Locations", GetLibLocations(), folders)) return false;
    lines.Add("/lib:\"" + folders + "\"");
  }
  if (!AddMultiplePathsToResponseFile("Icons", "win32icon", GetIcon(), lines)) return false;
  if (!AddMultiplePathsToResponseFile("Win32 Resources", "win32res", GetWin32Resources(), lines)) return false;
  return TKWManagedCompilerAction::GenerateResponseFile(projectDir, lines);
}

std::string TKWCSharpCompilerAction::GetFormattedDescription() { return PlainCompilerDescription(*this); }

bool TKWCSharpCompilerAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  // The inherited checks run first and their result is kept; joining the two calls directly with
  // && could skip the second set of messages.
  const bool inherited = TKWCustomCSharpCompilerAction::Validate(error);
  return ValidatePlainCompiler(*this, error, true) && inherited;
}

}  // namespace quillon
