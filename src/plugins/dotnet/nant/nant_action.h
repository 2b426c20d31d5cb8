// NAnt Project: runs nant.exe, which the NAnt option object locates, on a build file with
// targets, properties, logging and a target framework; the switch for the framework depends on
// the version resource of nant.exe.
#pragma once

#include <string>

#include "core/actions/execute_base_action.h"
#include "core/base/reflection/enum_info.h"
#include "core/base/string_list.h"

namespace quillon {

// Scoped: the MSBuild action's levels carry the same member names.
QUILLON_ENUM_CLASS(TNAntLogLevel, llQuiet, llNormal, llVerbose, llDebug)
QUILLON_ENUM_CLASS(TNAntIndent, iDefault, i0, i1, i2, i3, i4, i5, i6)

class TNAntAction : public TKWExecuteAbstractAction {
  QUILLON_ACTION(TNAntAction, TKWExecuteAbstractAction)

 public:
  TNAntAction();

  static std::string GetActionName() { return "NAnt Project"; }

  std::string GetBuildFile() const { return buildFile_; }
  void SetBuildFile(const std::string& value) { buildFile_ = value; }
  const TStringList& GetProperties() const { return properties_; }
  void SetProperties(const TStringList& value) { properties_.Assign(value); }
  std::string GetPropFile() const { return propFile_; }
  void SetPropFile(const std::string& value) { propFile_ = value; }
  TNAntLogLevel GetLogLevel() const { return logLevel_; }
  void SetLogLevel(TNAntLogLevel value) { logLevel_ = value; }
  bool GetOutputToLog() const { return outputToLog_; }
  void SetOutputToLog(bool value) { outputToLog_ = value; }
  std::string GetLogFile() const { return logFile_; }
  void SetLogFile(const std::string& value) { logFile_ = value; }
  std::string GetTargets() const { return targets_; }
  void SetTargets(const std::string& value) { targets_ = value; }
  TNAntIndent GetIndentLevel() const { return indentLevel_; }
  void SetIndentLevel(TNAntIndent value) { indentLevel_ = value; }
  bool GetNoLogo() const { return noLogo_; }
  void SetNoLogo(bool value) { noLogo_ = value; }
  std::string GetFramework() const { return framework_; }
  void SetFramework(const std::string& value) { framework_ = value; }

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\NAnt.html"; }
  int32_t GetHelpTopicID() override { return 2590; }

  // The file version of nant.exe as major "." minor, whatever the locale; 0 when unreadable.
  static double NAntVersion(const std::string& executable);

 protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetExecutable() override;
  std::string GetStartingDir(const std::string& executable) override;

 private:
  // The NAnt location checked and its version read; false when nant.exe is missing.
  bool CheckExecutable(bool& newNAnt);
  bool AddProperties(ICommandLineBuilder& builder);

  std::string buildFile_;
  TStringList properties_;
  std::string propFile_;
  TNAntLogLevel logLevel_ = TNAntLogLevel::llNormal;
  bool outputToLog_ = false;
  std::string logFile_;
  std::string targets_;
  TNAntIndent indentLevel_ = TNAntIndent::iDefault;
  bool noLogo_ = false;
  std::string framework_;
};

}  // namespace quillon
