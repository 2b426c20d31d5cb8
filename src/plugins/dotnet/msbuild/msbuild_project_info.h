// What the MSBuild page offers from a project: its target names, the names of its properties and
// its default targets, read from the project file and, best effort, the files it imports.
// Nothing is evaluated: a name is offered as the file writes it.
#pragma once

#include <string>
#include <vector>

namespace quillon {

class TMSBuildProjectInfo {
 public:
  // Raises Exception "File not found at project path." when the file does not exist; a file
  // that is not XML raises EXMLError naming the reason.
  TMSBuildProjectInfo(const std::string& frameworkVersion, const std::string& projectPath);

  // One name a line (CR LF between), in file order, each once.
  std::string GetTargetNames(bool includeImported) const;
  std::string GetPropertyNames(bool includeImported) const;
  std::string GetDefaultTargets() const { return defaultTargets_; }

  const std::string& FrameworkVersion() const { return frameworkVersion_; }

 private:
  struct TNames {
    std::vector<std::string> targets;
    std::vector<std::string> properties;
  };
  void ReadFile(const std::string& path, int depth, bool imported, std::vector<std::string>& visited);

  std::string frameworkVersion_;
  std::string defaultTargets_;
  TNames own_;
  TNames all_;
};

}  // namespace quillon
