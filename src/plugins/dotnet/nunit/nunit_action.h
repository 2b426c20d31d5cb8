// NUnit: runs the 2.6 or 3.0 console runner, which the NUnit option object locates, on a
// project file or test assemblies, reads the result file it writes and reports the run as a
// unit-test run (totals, its XML form, metrics); under the CI server it can ask the server to
// import the result file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/actions/execute_base_action.h"
#include "core/base/datetime.h"
#include "core/base/reflection/enum_info.h"
#include "core/base/string_list.h"
#include "plugins/dotnet/nunit/nunit_results.h"

namespace quillon {

// Scoped: "None" is a member of other enumerations too.
QUILLON_ENUM_CLASS(TNUnitCategoryMaskType, None, Include, Exclude)

class TKWNUnitAction : public TKWExecuteAbstractAction {
  QUILLON_ACTION(TKWNUnitAction, TKWExecuteAbstractAction)

 public:
  TKWNUnitAction();
  static std::string GetActionName() { return "NUnit"; }

  bool GetUseProjectFile() const { return useProjectFile_; }
  void SetUseProjectFile(bool value) { useProjectFile_ = value; }
  std::string GetProjectFile() const { return projectFile_; }
  void SetProjectFile(const std::string& value) { projectFile_ = value; }
  const TStringList& GetAssemblies() const { return assemblies_; }
  void SetAssemblies(const TStringList& value) { assemblies_.Assign(value); }
  std::string GetFixture() const { return fixture_; }
  void SetFixture(const std::string& value) { fixture_ = value; }
  std::string GetXMLOutputFile() const { return xmlOutputFile_; }
  void SetXMLOutputFile(const std::string& value) { xmlOutputFile_ = value; }
  std::string GetTransformFile() const { return transformFile_; }
  void SetTransformFile(const std::string& value) { transformFile_ = value; }
  bool GetNoLogo() const { return noLogo_; }
  void SetNoLogo(bool value) { noLogo_ = value; }
  bool GetXMLToConsole() const { return xmlToConsole_; }
  void SetXMLToConsole(bool value) { xmlToConsole_ = value; }
  std::string GetProjectConfig() const { return projectConfig_; }
  void SetProjectConfig(const std::string& value) { projectConfig_ = value; }
  bool GetFailIfNoTests() const { return failIfNoTests_; }
  void SetFailIfNoTests(bool value) { failIfNoTests_ = value; }
  bool GetNoThread() const { return noThread_; }
  void SetNoThread(bool value) { noThread_ = value; }
  bool GetSetFrameworkVer() const { return setFrameworkVer_; }
  void SetSetFrameworkVer(bool value) { setFrameworkVer_ = value; }
  std::string GetFrameworkVer() const { return frameworkVer_; }
  void SetFrameworkVer(const std::string& value) { frameworkVer_ = value; }
  bool GetNoShadow() const { return noShadow_; }
  void SetNoShadow(bool value) { noShadow_ = value; }
  TNUnitVersion GetNUnitVersion() const { return nunitVersion_; }
  void SetNUnitVersion(TNUnitVersion value) { nunitVersion_ = value; }
  std::string GetWhereExpression() const { return whereExpression_; }
  void SetWhereExpression(const std::string& value) { whereExpression_ = value; }
  std::string GetCategoryMask() const { return categoryMask_; }
  void SetCategoryMask(const std::string& value) { categoryMask_ = value; }
  TNUnitCategoryMaskType GetCategoryMaskType() const { return categoryMaskType_; }
  void SetCategoryMaskType(TNUnitCategoryMaskType value) { categoryMaskType_ = value; }
  bool GetMeridianRegisterResults() const { return meridianRegisterResults_; }
  void SetMeridianRegisterResults(bool value) { meridianRegisterResults_ = value; }
  bool GetMeridianFailIfTestsFail() const { return meridianFailIfTestsFail_; }
  void SetMeridianFailIfTestsFail(bool value) { meridianFailIfTestsFail_ = value; }
  bool GetMeridianFailIfTestsError() const { return meridianFailIfTestsError_; }
  void SetMeridianFailIfTestsError(bool value) { meridianFailIfTestsError_ = value; }
  bool GetMeridianQuiet() const { return meridianQuiet_; }
  void SetMeridianQuiet(bool value) { meridianQuiet_ = value; }
  bool GetMeridianVerbose() const { return meridianVerbose_; }
  void SetMeridianVerbose(bool value) { meridianVerbose_ = value; }

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\NUnit.html"; }
  int32_t GetHelpTopicID() override { return 2610; }

 protected:
  // Runs the console; a temporary result file the run made and did not read (the console
  // never started, or the run stopped) is removed.
  bool Execute() override;
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetExecutable() override;
  std::string GetStartingDir(const std::string& executable) override;
  void BeforeExecute(ICommandLineBuilder& builder) override;
  bool InterpretResult(int32_t exitCode) override;

 private:
  bool AddInput(ICommandLineBuilder& builder);
  bool AddFramework(ICommandLineBuilder& builder, const char* switchName);
  // The named result file, or a new temporary one that the run deletes after reading it.
  bool ChooseResultsPath(TToolText& path);
  bool GetCommandLine26(ICommandLineBuilder& builder);
  bool GetCommandLine30(ICommandLineBuilder& builder);
  // Adds name + the quoted expanded text when that is not empty; false when expansion failed.
  bool AddQuotedWhenSet(ICommandLineBuilder& builder, const char* name, const char* caption, const std::string& text);
  // The CI server's import line for the results, or the warning why there is none.
  void RegisterWithMeridian();
  void SendRunMetrics(const TKWArrayOfNUnitTestResult& results, int32_t& passed, int32_t& failed);

  bool useProjectFile_ = true;
  std::string projectFile_;
  TStringList assemblies_;
  std::string fixture_;
  std::string xmlOutputFile_;
  std::string transformFile_;
  bool noLogo_ = false;
  bool xmlToConsole_ = false;
  std::string projectConfig_;
  bool failIfNoTests_ = false;
  bool noThread_ = false;
  bool setFrameworkVer_ = false;
  std::string frameworkVer_;
  bool noShadow_ = false;
  TNUnitVersion nunitVersion_ = TNUnitVersion::Version26;
  std::string whereExpression_;
  std::string categoryMask_;
  TNUnitCategoryMaskType categoryMaskType_ = TNUnitCategoryMaskType::None;
  bool meridianRegisterResults_ = false;
  bool meridianFailIfTestsFail_ = true;
  bool meridianFailIfTestsError_ = true;
  bool meridianQuiet_ = false;
  bool meridianVerbose_ = false;

  // The run's state.
  TDateTime runStart_ = 0;
  std::string resultsPath_;
  bool resultsTemporary_ = false;
};

}  // namespace quillon
