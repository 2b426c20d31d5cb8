/*
 * Turns the XML of a VB.NET project file into the options of the VB.NET compiler action.
 * Project-wide settings, the settings of one configuration and the list of imports are read by
 * separate overrides, and each stores its values through the inherited setters. The project file's
 * extension decides between the desktop and the compact framework, which changes both the element
 * name looked up and the arguments passed. A small source scanner also works out the full name of
 * the first class in a file, with the root namespace taken from the settings, so the settings have
 * to be loaded before it runs.
 */
#include "plugins/dotnet/compilers/vbproj_compiler_action.h"

#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/process/command_line_builder.h"
#include "core/xml/xml_document.h"
#include "plugins/dotnet/compilers/compiler_project_loader.h"
#include "plugins/dotnet/compilers/csproj_compiler_action.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWVBProjCompilerAction) {
  ActionSummary(c, "Builds a VB.NET project file with the VB.NET compiler of a .NET framework.");
  using A = TKWVBProjCompilerAction;
  c.Property("ProjectFile", &A::GetProjectFile, &A::SetProjectFile);
  c.Property("ConfigName", &A::GetConfigName, &A::SetConfigName);
  c.Property("CFResGen", &A::GetCFResGen, &A::SetCFResGen);
  c.Property("LibLocations", &A::GetLibLocations, &A::SetLibLocations);
  c.Property("SDKPath", &A::GetCompactSDKPath, &A::SetCompactSDKPath);
  // False is declared as the default here and has to agree with the value a new action starts on.
  c.Property("CopyConfigFiles", &A::GetCopyConfigFiles, &A::SetCopyConfigFiles).Default(false);
}

// Splits the list, forces the asked names to True and joins it again. "A=1,,DEBUG=0" with both
// flags set gives "A=1,DEBUG=True,TRACE=True": the empty item is dropped, DEBUG is changed where
// it stands and TRACE is added at the end. A flag that is false removes nothing, so a DEBUG
// already in the list stays as it was.
std::string VBDefines(const std::string& defines, bool defineDebug, bool defineTrace) {
  std::vector<std::string> items;
  std::size_t start = 0;
  // Running one step past the last character lets the end of the text close the final item just as
  // a comma does.
  for (std::size_t i = 0; i <= defines.size(); ++i) {
    if (i == defines.size() || defines[i] == ',') {
      if (i > start) items.push_back(defines.substr(start, i - start));
      start = i + 1;
    }
  }
  auto force = [&](const std::string& name) {
    for (std::string& item : items) {
      // The name is the part before '='. An item without one is compared whole, since substr then
      // runs to the end, so a bare "DEBUG" also becomes "DEBUG=True".
      if (SameText(item.substr(0, item.find('=')), name)) {
        item = item.substr(0, item.find('=')) + "=True";
        return;
      }
    }
    items.push_back(name + "=True");
  };
  if (defineDebug) force("DEBUG");
  if (defineTrace) force("TRACE");
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ",") + item;
  return text;
}

void TKWVBProjCompilerAction::AddActionScripts() {
  // The inherited scripts are added first; this type only appends the one for resolving project
  // references.
  TKWCustomVBDotNetCompilerAction::AddActionScripts();
  AddScript(kOnResolveProjectReferenceScript);
}

void TKWVBProjCompilerAction::AddProjectArguments(ICommandLineBuilder& builder) {
  // The switch makes vbc target the compact framework, so it is added only for a .vbdproj file.
  if (IsCompactFramework()) builder.AddArgument("/netcf", "", TQuoted::qtDouble);
}

// The element name is the starting point for both the version detection and the path to the
// imports, so the two follow the extension together.
std::string TKWVBProjCompilerAction::GetCompilerTypeInProjectFile() const {
  return ProjectFileHasExtension(".vbdproj") ? "EVisualBasic" : "VisualBasic";
}

TVSProjectVersion TKWVBProjCompilerAction::DetectVSVersion(const TXmlNode& root) {
  return DetectVSVersionOf(root, GetCompilerTypeInProjectFile());
}

// Options are assigned without asking whether the attribute exists, so what the reader returns for
// a missing one replaces the value the action held.
void TKWVBProjCompilerAction::LoadSettingsFromProjFile(const TXmlNode& settings) {
  SetKeyContainer(GetAttributeValueString("AssemblyKeyContainerName", settings));
  SetIcon(GetAttributeValueString("ApplicationIcon", settings));
  // The assembly name is stored just as the project gives it; no folder or extension is added
  // here.
  SetOutputFile(GetAttributeValueString("AssemblyName", settings));
  ReadOutputType(*this, GetAttributeValueString("OutputType", settings));
  SetDelaySign(GetAttributeValueBoolean("DelaySign", settings));
  // The comparison is exact: "binary" in lower case, like any other text, selects Text.
  SetOptionCompare(GetAttributeValueString("OptionCompare", settings) == "Binary" ? OptCompareBinary
                                                                                  : OptCompareText);
  SetOptionExplicit(GetAttributeValueBoolean("OptionExplicit", settings));
  SetOptionStrict(GetAttributeValueBoolean("OptionStrict", settings));
  SetRootNameSpace(GetAttributeValueString("RootNamespace", settings));
  SetMainClass(GetAttributeValueString("StartupObject", settings));
}

void TKWVBProjCompilerAction::LoadConfigCompilerOptionsFromProjFile(const TXmlNode& config) {
  SetBaseAddress(GetAttributeValueString("BaseAddress", config));
  // The project keeps DEBUG and TRACE as flags apart from its list of constants, while the action
  // has a single list, so they are merged here.
  SetDefines(VBDefines(GetAttributeValueString("DefineConstants", config),
                       GetAttributeValueBoolean("DefineDebug", config), GetAttributeValueBoolean("DefineTrace", config)));
  // The project knows only on and off, so debug information is either full or absent.
  SetDebug(GetAttributeValueBoolean("DebugSymbols", config) ? TDotNetDebugOptions::DebugFull
                                                            : TDotNetDebugOptions::DebugOff);
  SetSupressWarnings(GetAttributeValueString("NoWarn", config));
  SetOptimize(GetAttributeValueBoolean("Optimize", config));
  SetWarnAsError(GetAttributeValueBoolean("TreatWarningsAsErrors", config));
  SetRemoveIntChecks(GetAttributeValueBoolean("RemoveIntegerChecks", config));
}

// Joins the imported namespaces with commas, so System and System.Data become
// "System,System.Data". Without any Import element it returns false and leaves the action's
// imports untouched.
bool TKWVBProjCompilerAction::LoadCompilerOtherSettings(const TXmlNode& root) {
  const std::vector<TXmlNode> imports = root.SelectNodes(GetCompilerTypeInProjectFile() + "/Build/Imports/Import");
  if (imports.empty()) return false;
  std::string text;
  for (const TXmlNode& import : imports) text += (text.empty() ? "" : ",") + GetAttributeValueString("Namespace", import);
  SetImports(text);
  return true;
}

// Scans for the first class line and puts the namespace seen before it in front. With the root
// namespace App, "Namespace Shop" followed by "Public Class Cart" gives "App.Shop.Cart".
bool TKWVBProjCompilerAction::DetectNameSpace(const std::string& file, std::string& name) {
  std::string space;
  std::string found;
  bool ok = false;
  for (const std::string& line : TrimmedSourceLines(file)) {
    // Comment lines are skipped so that a remark mentioning a class is not taken for a
    // declaration.
    if (line.starts_with("'")) continue;
    // Keywords are sought in the lower-case copy because VB ignores case, while names are cut from
    // the original line to keep their spelling. Both have the same length, so positions found in
    // one hold in the other.
    const std::string lower = LowerAscii(line);
    if (lower.starts_with("namespace")) {
      // Nine is the length of "namespace"; the name is what follows the blanks, up to the next
      // blank or tab.
      std::string rest = line.substr(9);
      rest.erase(0, rest.find_first_not_of(" \t") == std::string::npos ? rest.size() : rest.find_first_not_of(" \t"));
      space = rest.substr(0, rest.find_first_of(" \t"));
      continue;
    }
    // The blanks on both sides matter: a trimmed "End Class" has none after the word and so does
    // not match. The seven skipped below is the length of this pattern.
    const std::size_t at = lower.find(" class ");
    if (at == std::string::npos) continue;
    std::string rest = line.substr(at + 7);
    rest.erase(0, rest.find_first_not_of(' ') == std::string::npos ? rest.size() : rest.find_first_not_of(' '));
    found = rest.substr(0, rest.find(' '));
    if (!space.empty()) found = space + "." + found;
    ok = true;
    break;
  }
  // As the format has it: the root namespace goes in front even when no class was found.
  if (!GetRootNameSpace().empty()) found = GetRootNameSpace() + "." + found;
  // The name is written on failure too: with root namespace App and no class it is "App.". Callers
  // have to test the result before using the name.
  name = found;
  return ok;
}

}  // namespace quillon
