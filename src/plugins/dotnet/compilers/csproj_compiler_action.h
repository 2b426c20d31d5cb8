// The C# compilers that read their options from a project file: Visual Studio 2002/2003
// projects (.csproj, and .csdproj for the compact framework) and C#Builder projects (.bdsproj).
#pragma once

#include <memory>
#include <string>

#include "plugins/dotnet/compilers/csharp_compiler_action.h"

namespace quillon {

class TKWCSProjCompilerAction : public TKWCustomCSharpCompilerAction {
  QUILLON_ACTION(TKWCSProjCompilerAction, TKWCustomCSharpCompilerAction)

 public:
  TKWCSProjCompilerAction() { ChooseInitialVersion(); }

  static std::string GetActionName() { return "Microsoft C# Project Compiler"; }

  bool IsCompactFramework() override { return ProjectFileHasExtension(".csdproj"); }
  std::string GetProjectFilter() const override {
    return "C# Project Files (*.csproj)|*.csproj|C# CF Project Files(*.csdproj)|*.csdproj|All Files (*.*)|*.*";
  }
  std::string GetFormattedDescription() override { return ProjectDescription(); }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\CSharpProjectCompiler.html"; }
  int32_t GetHelpTopicID() override { return 2520; }
  void AddActionScripts() override;

 protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override { return ProjectCommandLine(builder); }
  void AddProjectArguments(ICommandLineBuilder& builder) override;
  std::string GetCompilerTypeInProjectFile() const override;
  TVSProjectVersion DetectVSVersion(const TXmlNode& root) override;
  void LoadSettingsFromProjFile(const TXmlNode& settings) override;
  void LoadConfigCompilerOptionsFromProjFile(const TXmlNode& config) override;
  bool DetectNameSpace(const std::string& file, std::string& name) override;
};

class TKWBorlandCSBuilderProjCompilerAction : public TKWCustomCSharpCompilerAction {
  QUILLON_ACTION(TKWBorlandCSBuilderProjCompilerAction, TKWCustomCSharpCompilerAction)

 public:
  TKWBorlandCSBuilderProjCompilerAction() { ChooseInitialVersion(); }

  static std::string GetActionName() { return "Build C# Builder Project"; }

  std::string GetProjectFilter() const override { return "C# Builder Files (*.bdsproj)|*.bdsproj|All Files (*.*)|*.*"; }
  std::string GetFormattedDescription() override { return ProjectDescription(); }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\BorlandCSBuilderProjCompiler.html"; }
  int32_t GetHelpTopicID() override { return 2570; }

 protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override { return ProjectCommandLine(builder); }
  void LoadConfigCompilerOptionsFromProjFile(const TXmlNode& set) override;
  bool DetectNameSpace(const std::string& file, std::string& name) override;
};

// The form class of a C# source: the namespace line's second word, then the class after
// " class " on a later line; "//" lines skipped.
bool DetectCSharpNameSpace(const std::string& file, std::string& name);
// The lines of a source file, each trimmed.
std::vector<std::string> TrimmedSourceLines(const std::string& file);
// "Library", "Exe", "Module", "WinExe" (exact) set the target; other texts leave it.
void ReadOutputType(TKWManagedCompilerAction& action, const std::string& type);

}  // namespace quillon
