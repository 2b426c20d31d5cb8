// Log Variable Values: the current values of chosen variables, or of all of them, one line
// each in the run log; passwords read "*****".
#pragma once

#include <memory>
#include <string>

#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"

namespace quillon {

class TKWLogVariablesAction : public TKWAction, public IActionRenameVariableReferences {
  QUILLON_ACTION(TKWLogVariablesAction, TKWAction)

 public:
  TKWLogVariablesAction();
  ~TKWLogVariablesAction() override;

  static std::string GetActionName() { return "Log Variable Values"; }
  std::string GetFormattedDescription() override;
  void GetHiddenProperties(TStringList& list) override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\LogVariableValues.html"; }
  int32_t GetHelpTopicID() override { return 6170; }

  // Entries equal to an old name (any case) take the new one; a description that then reads
  // as the new default is dropped, so it follows later renames too.
  void RenameVariableReference(const TStringList& lines) override;

  TStringList* GetVariablesToLog() const { return variablesToLog_.get(); }
  std::string GetVariableStorageString() const;
  void SetVariableStorageString(const std::string& value);
  bool GetFailIfNotDefined() const { return failIfNotDefined_; }
  void SetFailIfNotDefined(bool value) { failIfNotDefined_ = value; }
  bool GetLogAllVariables() const { return logAllVariables_; }
  void SetLogAllVariables(bool value) { logAllVariables_ = value; }

 protected:
  bool Execute() override;

 private:
  bool LogAll();
  bool LogSelected();
  // The variable's value as a log line shows it: "*****" for a secret.
  bool IsSecret(const std::string& name);

  std::unique_ptr<TStringList> variablesToLog_;
  bool failIfNotDefined_ = true;
  bool logAllVariables_ = false;
};

}  // namespace quillon
