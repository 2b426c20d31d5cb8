/*
 * Lists the target and property names of a project file and of the files it imports, by reading
 * the XML without evaluating it. The constructor does all the reading through the recursive
 * ReadFile, and the getters only join the collected names. own_ takes names from the project
 * itself, all_ from the imports too.
 */
#include "plugins/dotnet/msbuild/msbuild_project_info.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/base/exception.h"
#include "core/utils/file_name_text.h"
#include "core/utils/path_text.h"
#include "core/xml/xml_document.h"

namespace quillon {

namespace {

// Imports are followed this deep; a project that imports itself stops at the first repeat.
constexpr int kMaxImportDepth = 8;

// Keeps the names in the order they were first met and drops empty ones, which JoinNames relies on
// to know when it is at the first name.
void AddOnce(std::vector<std::string>& names, const std::string& name) {
  if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : "\r\n") + name;
  return text;
}

bool ProjectFileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

TMSBuildProjectInfo::TMSBuildProjectInfo(const std::string& frameworkVersion, const std::string& projectPath)
    : frameworkVersion_(frameworkVersion) {
  // Tested up front so that a missing project is reported differently from one that is not valid
  // XML.
  if (!ProjectFileExists(projectPath)) throw Exception("File not found at project path.");
  std::vector<std::string> visited;
  ReadFile(projectPath, 0, false, visited);
}

// visited is shared by the whole recursion, so a file reached along two import paths is read once.
void TMSBuildProjectInfo::ReadFile(const std::string& path, int depth, bool imported,
                                   std::vector<std::string>& visited) {
  std::error_code error;
  // Resolves ".." and links, so that different spellings of one file compare equal.
  const std::string canonical = std::filesystem::weakly_canonical(path, error).string();
  if (std::find(visited.begin(), visited.end(), canonical) != visited.end()) return;
  visited.push_back(canonical);
  TXmlDocument document;
  if (!document.Load(path)) {
    // Only the project itself must be readable; an import that is not XML is passed over.
    if (!imported) throw EXMLError(document.ParseError().reason);
    return;
  }
  const TXmlNode root = document.DocumentElement();
  if (!imported) defaultTargets_ = root.GetAttribute("DefaultTargets");
  // With or without MSBuild's namespace: names are compared by their local part.
  for (const TXmlNode& target : root.SelectNodes("*[local-name()='Target']")) {
    if (!imported) AddOnce(own_.targets, target.GetAttribute("Name"));
    AddOnce(all_.targets, target.GetAttribute("Name"));
  }
  // Each child element of a PropertyGroup is a property named by its tag. Only groups directly
  // under the root are read, not those inside a target.
  for (const TXmlNode& property : root.SelectNodes("*[local-name()='PropertyGroup']/*")) {
    if (!imported) AddOnce(own_.properties, property.LocalName());
    AddOnce(all_.properties, property.LocalName());
  }
  // The project is depth 0. A file at depth 8 still adds its names, but its own imports are not
  // followed.
  if (depth >= kMaxImportDepth) return;
  for (const TXmlNode& import : root.SelectNodes("*[local-name()='Import']")) {
    const std::string project = import.GetAttribute("Project");
    // An import that needs evaluation ("$(MSBuildToolsPath)\...") cannot be followed.
    if (project.empty() || project.find("$(") != std::string::npos) continue;
    std::string target = path_text::ToSlashes(project);
    // A relative import starts from the folder of the importing file, not the current folder:
    // "..\common.props" in /src/app/a.csproj becomes /src/app/../common.props.
    if (target.front() != '/') target = path_text::ToSlashes(ExtractFilePath(path)) + target;
    // An import that does not exist is passed over without an error.
    if (ProjectFileExists(target)) ReadFile(target, depth + 1, true, visited);
  }
}

std::string TMSBuildProjectInfo::GetTargetNames(bool includeImported) const {
  return JoinNames(includeImported ? all_.targets : own_.targets);
}

std::string TMSBuildProjectInfo::GetPropertyNames(bool includeImported) const {
  return JoinNames(includeImported ? all_.properties : own_.properties);
}

}  // namespace quillon
