// The VB.NET compiler that reads its options from a Visual Studio 2002/2003 project file
// (.vbproj, and .vbdproj for the compact framework).
#pragma once

#include <memory>
#include <string>

#include "plugins/dotnet/compilers/vbdotnet_compiler_action.h"

namespace quillon {

// The options are not typed into the action but filled in from the project, and the overrides
// below supply the VB part: element names, attributes, imports and class names. Driving the load
// and building the command line is left to the inherited project methods.
class TKWVBProjCompilerAction : public TKWCustomVBDotNetCompilerAction {
  QUILLON_ACTION(TKWVBProjCompilerAction, TKWCustomVBDotNetCompilerAction)

 public:
  // Called from this constructor so that the version rules of the finished type apply, as in the
  // plain compiler.
  TKWVBProjCompilerAction() { ChooseInitialVersion(); }

  static std::string GetActionName() { return "Microsoft VB.Net Project Compiler"; }

  // Rests on the extension alone, not on the file's content. GetCompilerTypeInProjectFile makes
  // the same test, so a new extension has to be added in both.
  bool IsCompactFramework() override { return ProjectFileHasExtension(".vbdproj"); }
  std::string GetProjectFilter() const override {
    // Descriptions and patterns alternate between the bars, so entries have to be added in pairs.
    return "VB.Net Project Files (*.vbproj)|*.vbproj|VB.NET CF Project Files(*.vbdproj)|*.vbdproj|All Files (*.*)|*.*";
  }
  std::string GetFormattedDescription() override { return ProjectDescription(); }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override { return ValidateProject(error); }
  std::string GetQuickHelpFilename() override { return "Plugins\\VBDotNetProjectCompiler.html"; }
  int32_t GetHelpTopicID() override { return 2540; }
  void AddActionScripts() override;

 protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override { return ProjectCommandLine(builder); }
  void AddProjectArguments(ICommandLineBuilder& builder) override;
  std::string GetCompilerTypeInProjectFile() const override;
  TVSProjectVersion DetectVSVersion(const TXmlNode& root) override;
  void LoadSettingsFromProjFile(const TXmlNode& settings) override;
  void LoadConfigCompilerOptionsFromProjFile(const TXmlNode& config) override;
  bool LoadCompilerOtherSettings(const TXmlNode& root) override;
  bool DetectNameSpace(const std::string& file, std::string& name) override;
};

// The comma-delimited name=value defines with DEBUG and TRACE set to True as asked.
std::string VBDefines(const std::string& defines, bool defineDebug, bool defineTrace);

}  // namespace quillon
