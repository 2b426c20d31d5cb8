// The J# compiler that reads its options from a Visual Studio 2002/2003 project file.
#pragma once

#include <memory>
#include <string>

#include "plugins/dotnet/compilers/jsharp_compiler_action.h"

namespace quillon {

// Ties the J# compiler family to the project file route of the managed base. The command line
// comes from ProjectCommandLine, which loads the project before the response file is written, and
// the protected overrides translate the project's XML into J# options. Unlike the plain J#
// compiler, this one takes its switches from the project.
class TKWJSProjCompilerAction : public TKWCustomJSharpCompilerAction {
  QUILLON_ACTION(TKWJSProjCompilerAction, TKWCustomJSharpCompilerAction)

 public:
  TKWJSProjCompilerAction() { ChooseInitialVersion(); }

  static std::string GetActionName() { return "Microsoft J# Project Compiler"; }

  std::string GetProjectFilter() const override { return "J# Project Files (*.vjsproj)|*.vjsproj|All Files (*.*)|*.*"; }
  std::string GetFormattedDescription() override { return ProjectDescription(); }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\JSharpProjectCompiler.html"; }
  int32_t GetHelpTopicID() override { return 2560; }

 protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override { return ProjectCommandLine(builder); }
  // DetectVSVersion spells out the same element name, so the two must stay equal.
  std::string GetCompilerTypeInProjectFile() const override { return "VISUALJSHARP"; }
  TVSProjectVersion DetectVSVersion(const TXmlNode& root) override;
  void LoadSettingsFromProjFile(const TXmlNode& settings) override;
  void LoadConfigCompilerOptionsFromProjFile(const TXmlNode& config) override;
  bool DetectNameSpace(const std::string& file, std::string& name) override;
};

}  // namespace quillon
