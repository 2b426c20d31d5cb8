// FxCop: runs FxCopCmd.exe, which the FxCop option object locates, over assemblies or an FxCop
// project; its exit code's bits become error lines and its "Messages" count a run metric. It
// drives the child process itself rather than through the program-running base.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/actions/base_action.h"

namespace quillon {

class TStringList;

// The argument text of one run, as the tool gets it and as the log shows it, and the folder the
// tool starts in (empty: the current folder).
struct TFxCopParams {
  std::string Value;
  std::string Shown;
  std::string WorkingFolder;
};

class TKWFxCopAction : public TKWAction {
  QUILLON_ACTION(TKWFxCopAction, TKWAction)

 public:
  TKWFxCopAction();

  static std::string GetActionName() { return "FxCop"; }
  static std::string GetCopyRight() { return TKWAction::GetCopyRight() + "\r\nFxCop command-line analysis"; }

  std::string GetProjectFile() const { return projectFile_; }
  void SetProjectFile(const std::string& value) { projectFile_ = value; }
  // The list properties hold comma text.
  std::string GetTargets() const { return targets_; }
  void SetTargets(const std::string& value) { targets_ = value; }
  std::string GetRules() const { return rules_; }
  void SetRules(const std::string& value) { rules_ = value; }
  std::string GetDirectories() const { return directories_; }
  void SetDirectories(const std::string& value) { directories_ = value; }
  std::string GetOutputFilename() const { return outputFilename_; }
  void SetOutputFilename(const std::string& value) { outputFilename_ = value; }
  std::string GetImportReports() const { return importReports_; }
  void SetImportReports(const std::string& value) { importReports_ = value; }
  std::string GetPlatformFolder() const { return platformFolder_; }
  void SetPlatformFolder(const std::string& value) { platformFolder_ = value; }
  std::string GetAnalyzeTypes() const { return analyzeTypes_; }
  void SetAnalyzeTypes(const std::string& value) { analyzeTypes_ = value; }
  std::string GetTransformationXSL() const { return transformationXSL_; }
  void SetTransformationXSL(const std::string& value) { transformationXSL_ = value; }
  std::string GetOutXSL() const { return outXSL_; }
  void SetOutXSL(const std::string& value) { outXSL_ = value; }
  bool GetIgnoreGenerated() const { return ignoreGenerated_; }
  void SetIgnoreGenerated(bool value) { ignoreGenerated_ = value; }
  std::string GetCulture() const { return culture_; }
  void SetCulture(const std::string& value) { culture_ = value; }
  bool GetCaptureOutput() const { return captureOutput_; }
  void SetCaptureOutput(bool value) { captureOutput_ = value; }
  bool GetSummaryReport() const { return summaryReport_; }
  void SetSummaryReport(bool value) { summaryReport_ = value; }
  bool GetVerboseReport() const { return verboseReport_; }
  void SetVerboseReport(bool value) { verboseReport_ = value; }
  bool GetUpdateProjectFile() const { return updateProjectFile_; }
  void SetUpdateProjectFile(bool value) { updateProjectFile_ = value; }
  bool GetApplyXSLToReport() const { return applyXSLToReport_; }
  void SetApplyXSLToReport(bool value) { applyXSLToReport_ = value; }
  std::string GetAdditionalCommandLineArgs() const { return additionalCommandLineArgs_; }
  void SetAdditionalCommandLineArgs(const std::string& value) { additionalCommandLineArgs_ = value; }
  std::string GetExludeRules() const { return exludeRules_; }
  void SetExludeRules(const std::string& value) { exludeRules_ = value; }
  bool GetSearchGac() const { return searchGac_; }
  void SetSearchGac(bool value) { searchGac_ = value; }

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyHelp(TStringList& list) override;
  void GetPropertyAlias(TStringList& list) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\FxCop.html"; }
  int32_t GetHelpTopicID() override { return 3820; }

  // The tool's arguments and this run's working folder; false when an optional text does not
  // expand (the expansion logged why). A required text that does not expand raises.
  bool GetParams(TFxCopParams& params);
  // Logs the lines of the exit code's known bits; true exactly when the code is 0.
  bool SendErrorMessage(uint32_t exitCode);
  // The checks of the stored texts; without an error list each failure is logged instead.
  bool ExecuteValidate(const std::shared_ptr<IKWActionValidationError>& error);

 protected:
  bool Execute() override;

 private:
  // Logs the collected output and sends the count of each "Messages" line.
  void LogOutput(const TStringList& output);

  std::string projectFile_;
  std::string targets_;
  std::string rules_;
  std::string directories_;
  std::string outputFilename_;
  std::string importReports_;
  std::string platformFolder_;
  std::string analyzeTypes_;
  std::string transformationXSL_;
  std::string outXSL_;
  bool ignoreGenerated_ = false;
  std::string culture_;
  bool captureOutput_ = false;
  bool summaryReport_ = false;
  bool verboseReport_ = false;
  bool updateProjectFile_ = false;
  bool applyXSLToReport_ = false;
  std::string additionalCommandLineArgs_;
  std::string exludeRules_;
  bool searchGac_ = false;
};

}  // namespace quillon
