/*
 * Fills the C# compiler options from a project file instead of from stored properties. The Load
 * methods take XML nodes and copy their values into the setters the plain compiler also uses, so
 * the response file is then written in the usual way. Visual Studio projects split the values
 * between a settings node and a configuration node, while C# Builder projects are read from a
 * single option set. A small line scanner finds the qualified name of the first class in a source
 * file.
 */
#include "plugins/dotnet/compilers/csproj_compiler_action.h"

#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/trim.h"
#include "core/process/command_line_builder.h"
#include "core/utils/file_reader.h"
#include "core/xml/xml_document.h"
#include "plugins/dotnet/compilers/compiler_project_loader.h"

namespace quillon {

// Switches such as Optimize or Defines have no property here, because loading the project file
// sets them.
QUILLON_IMPLEMENT_CLASS(TKWCSProjCompilerAction) {
  ActionSummary(c, "Builds a C# project file with the C# compiler of a .NET framework.");
  using A = TKWCSProjCompilerAction;
  c.Property("ProjectFile", &A::GetProjectFile, &A::SetProjectFile);
  c.Property("ConfigName", &A::GetConfigName, &A::SetConfigName);
  c.Property("LibLocations", &A::GetLibLocations, &A::SetLibLocations);
  c.Property("CFResGen", &A::GetCFResGen, &A::SetCFResGen);
  c.Property("CopyConfigFiles", &A::GetCopyConfigFiles, &A::SetCopyConfigFiles).Default(false);
  c.Property("SDKPath", &A::GetCompactSDKPath, &A::SetCompactSDKPath);
}

QUILLON_IMPLEMENT_CLASS(TKWBorlandCSBuilderProjCompilerAction) {
  ActionSummary(c, "Builds a C# Builder project file.");
  using A = TKWBorlandCSBuilderProjCompilerAction;
  c.Property("ProjectFile", &A::GetProjectFile, &A::SetProjectFile);
  c.Property("ConfigName", &A::GetConfigName, &A::SetConfigName);
  c.Property("LibLocations", &A::GetLibLocations, &A::SetLibLocations);
  c.Property("OverrideSDKDefault", &A::GetOverrideSDKDefault, &A::SetOverrideSDKDefault).Default(false);
  c.Property("SDKVersion", &A::GetSDKVersion, &A::SetSDKVersion);
  c.Property("CFResGen", &A::GetCFResGen, &A::SetCFResGen);
  c.Property("SDKPath", &A::GetCompactSDKPath, &A::SetCompactSDKPath);
}

// Trimming each line is what lets the scanners spot an indented // comment with a plain
// starts_with.
std::vector<std::string> TrimmedSourceLines(const std::string& file) {
  TStringList list;
  list.SetText(TFileReader::LoadFromFile(file));
  std::vector<std::string> lines;
  for (const std::string& line : list) lines.push_back(TrimControlAndBlanks(line));
  return lines;
}

// After a ResetOptions the target is Lib, so that is what an unmatched text leaves in place.
void ReadOutputType(TKWManagedCompilerAction& action, const std::string& type) {
  if (type == "Library") action.SetTarget(TDotNetTarget::Lib);
  if (type == "Exe") action.SetTarget(TDotNetTarget::Exe);
  if (type == "Module") action.SetTarget(TDotNetTarget::Module);
  if (type == "WinExe") action.SetTarget(TDotNetTarget::WindowsExe);
}

namespace {

std::string TabsAsBlanks(std::string text) {
  for (char& c : text) {
    if (c == '\t') c = ' ';
  }
  return text;
}

// Runs of blanks give no empty words. The loop goes one step past the last character so that the
// final word is stored too.
std::vector<std::string> BlankWords(const std::string& text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ' ') {
      if (i > start) words.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return words;
}

// Accepts exactly one digit from 1 to 4, so "3" becomes level 3; "0", "10" and an empty text give
// WarnOff.
TDotNetWarningLevels LevelOf(const std::string& text) {
  if (text.size() == 1 && text[0] >= '1' && text[0] <= '4') return static_cast<TDotNetWarningLevels>(text[0] - '0');
  return TDotNetWarningLevels::WarnOff;
}

}  // namespace

// Classes met before the namespace line are passed over. "namespace Acme.Forms" followed by
// "public class MainForm : Form" gives Acme.Forms.MainForm. If no such pair is found, the result
// is false and name stays untouched.
bool DetectCSharpNameSpace(const std::string& file, std::string& name) {
  std::string space;
  bool seenSpace = false;
  for (const std::string& line : TrimmedSourceLines(file)) {
    if (line.starts_with("//")) continue;
    if (!seenSpace) {
      if (line.find("namespace") == std::string::npos) continue;
      const std::vector<std::string> words = BlankWords(TabsAsBlanks(line));
      space = words.size() > 1 ? words[1] : std::string();
      seenSpace = true;
      continue;
    }
    // The position comes from the lower-case copy but cuts the original line, which keeps the case
    // of the class name; 7 is the length of " class ".
    const std::size_t at = LowerAscii(line).find(" class ");
    if (at == std::string::npos) continue;
    std::string rest = TabsAsBlanks(line.substr(at + 7));
    rest.erase(0, rest.find_first_not_of(' ') == std::string::npos ? rest.size() : rest.find_first_not_of(' '));
    name = space + "." + rest.substr(0, rest.find_first_of(" :"));
    return true;
  }
  return false;
}

void TKWCSProjCompilerAction::AddActionScripts() {
  TKWCustomCSharpCompilerAction::AddActionScripts();
  // Registers the script under the name by which ResolveProjReferenceEvent looks it up.
  AddScript(kOnResolveProjectReferenceScript);
}

bool TKWCSProjCompilerAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  return ValidateProject(error);
}

// csc ignores /noconfig inside a response file, so for compact framework projects it goes on the
// command line itself.
void TKWCSProjCompilerAction::AddProjectArguments(ICommandLineBuilder& builder) {
  if (!IsCompactFramework()) return;
  builder.AddArgument("/noconfig", "", TQuoted::qtDouble);
  builder.AddArgument("/nostdlib", "", TQuoted::qtDouble);
}

// Names the XML element below the root that DetectVSVersion searches for the SchemaVersion, so it
// has to follow the project type.
std::string TKWCSProjCompilerAction::GetCompilerTypeInProjectFile() const {
  return ProjectFileHasExtension(".csdproj") ? "ECSHARP" : "CSHARP";
}

TVSProjectVersion TKWCSProjCompilerAction::DetectVSVersion(const TXmlNode& root) {
  return DetectVSVersionOf(root, GetCompilerTypeInProjectFile());
}

void TKWCSProjCompilerAction::LoadSettingsFromProjFile(const TXmlNode& settings) {
  SetIcon(GetAttributeValueString("ApplicationIcon", settings));
  SetOutputFile(GetAttributeValueString("AssemblyName", settings));
  SetRootNameSpace(GetAttributeValueString("RootNamespace", settings));
  SetMainClass(GetAttributeValueString("StartupObject", settings));
  ReadOutputType(*this, GetAttributeValueString("OutputType", settings));
}

void TKWCSProjCompilerAction::LoadConfigCompilerOptionsFromProjFile(const TXmlNode& config) {
  SetCompileUnsafe(GetAttributeValueBoolean("AllowUnsafeBlocks", config));
  SetBaseAddress(GetAttributeValueString("BaseAddress", config));
  SetChecked(GetAttributeValueBoolean("CheckForOverflowUnderflow", config));
  SetDefines(GetAttributeValueString("DefineConstants", config));
  SetDocFile(GetAttributeValueString("DocumentationFile", config));
  SetDebug(GetAttributeValueBoolean("DebugSymbols", config) ? TDotNetDebugOptions::DebugFull
                                                            : TDotNetDebugOptions::DebugOff);
  static const char* const kAlign[] = {"512", "1024", "2048", "4096", "8192"};
  // Reset first, because a missing or unlisted alignment matches nothing in the loop. The array
  // has no entry for faDefault, hence i + 1: "4096" is found at 3 and becomes fa4096, value 4.
  SetFileAlign(faDefault);
  const std::string align = GetAttributeValueString("FileAlignment", config);
  for (int i = 0; i < 5; ++i) {
    if (align == kAlign[i]) SetFileAlign(static_cast<TCSharpFileAlign>(i + 1));
  }
  SetIncremental(GetAttributeValueBoolean("IncrementalBuild", config));
  SetNoSTDLib(GetAttributeValueBoolean("NoStdLib", config));
  // Placed after the project's own NoStdLib value so that the compact framework setting wins.
  if (IsCompactFramework()) {
    SetNoSTDLib(true);
    SetNoConfig(true);
  }
  SetSupressWarnings(GetAttributeValueString("NoWarn", config));
  SetOptimize(GetAttributeValueBoolean("Optimize", config));
  SetWarnAsError(GetAttributeValueBoolean("TreatWarningsAsErrors", config));
  SetWarningLevel(LevelOf(GetAttributeValueString("WarningLevel", config)));
}

bool TKWCSProjCompilerAction::DetectNameSpace(const std::string& file, std::string& name) {
  return DetectCSharpNameSpace(file, name);
}

bool TKWBorlandCSBuilderProjCompilerAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  return ValidateProject(error);
}

// The output name, root namespace and target come from this one set too, so this class does not
// override LoadSettingsFromProjFile.
void TKWBorlandCSBuilderProjCompilerAction::LoadConfigCompilerOptionsFromProjFile(const TXmlNode& set) {
  SetWarningLevel(LevelOf(GetOptionValueString("Warning", set)));
  SetIncremental(GetOptionValueBoolean("Incremental", set));
  SetDocFile(GetOptionValueString("DocumentationFile", set));
  SetRootNameSpace(GetOptionValueString("DefaultNamespace", set));
  SetOptimize(GetOptionValueBoolean("Optimization", set));
  SetChecked(GetOptionValueBoolean("Overflow", set));
  SetCompileUnsafe(GetOptionValueBoolean("ivUnsafe", set));
  SetWarnAsError(GetOptionValueBoolean("WarningAsError", set));
  SetDefines(GetOptionValueString("Defines", set));
  SetOutputFile(GetOptionValueString("TargetName", set));
  // C# Builder has its own words for most targets, so ReadOutputType can't be used; here too an
  // unlisted text leaves the target alone.
  const std::string type = GetOptionValueString("TargetType", set);
  if (type == "Assembly") SetTarget(TDotNetTarget::Lib);
  if (type == "Console") SetTarget(TDotNetTarget::Exe);
  if (type == "Module") SetTarget(TDotNetTarget::Module);
  if (type == "Windows") SetTarget(TDotNetTarget::WindowsExe);
  SetMainClass(GetOptionValueString("Main", set));
  SetDebug(GetAttributeValueBoolean("DebugInformation", set) ? TDotNetDebugOptions::DebugFull
                                                             : TDotNetDebugOptions::DebugOff);
  SetBaseAddress(GetAttributeValueString("BaseAddress", set));
}

bool TKWBorlandCSBuilderProjCompilerAction::DetectNameSpace(const std::string& file, std::string& name) {
  return DetectCSharpNameSpace(file, name);
}

}  // namespace quillon
