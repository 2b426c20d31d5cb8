// Define Variable (Deprecated): creates a project variable while the run goes on, or updates
// the default and options of one that exists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/actions/base_action.h"
#include "core/types/variable_types.h"

namespace quillon {

class IVariableNameSpace;

class TKWDefineVariableAction : public TKWAction {
  QUILLON_ACTION(TKWDefineVariableAction, TKWAction)

 public:
  static std::string GetActionName() { return "Define Variable (Deprecated)"; }
  int32_t GetHelpTopicID() override { return 5240; }
  std::string GetQuickHelpFilename() override { return "DefineVariable.html"; }
  std::string GetFormattedDescription() override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;

  std::string KWVariable;
  std::string DefaultValue;
  bool EnvironmentVariable = false;
  bool Macro = false;
  bool Persistent = false;
  bool FailIfAlreadyDefined = false;
  bool SetDefaultIfUndefined = true;
  bool SetOptionsIfDefined = false;
  bool ExpandExpressionBeforeSetting = false;
  TVariableType BasicType = btVariant;
  std::string FormatString;

 protected:
  bool Execute() override;

 private:
  // The variable exists: its default (and, while unchanged, its value) and its options; secret
  // masks the default in the log and marks the value.
  void UpdateExisting(const std::string& name, const std::string& defaultText, bool secret,
                      const std::shared_ptr<IVariableNameSpace>& projectVariables);
};


}  // namespace quillon
