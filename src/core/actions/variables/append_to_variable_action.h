// Append To Variable: adds text to a variable's current value, with a line break or tab
// between the two when the value is not empty.
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/base_action.h"
#include "core/base/reflection/enum_info.h"

namespace quillon {

QUILLON_ENUM(TAppendSeparator, sepNone, sepCRLF, sepTab)

class TAppendToVariableAction : public TKWAction {
  QUILLON_ACTION(TAppendToVariableAction, TKWAction)

 public:
  static std::string GetActionName() { return "Append To Variable"; }
  static std::string GetActionKeywords() { return "Assign Modify Set Variable"; }
  std::string GetQuickHelpFilename() override { return "Plugins\\AppendVariable.html"; }
  std::string GetFormattedDescription() override;
  void GetHiddenProperties(TStringList& list) override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  // Projects of older versions stored the separator as two flags.
  void Loaded() override;

  std::string VariableName;
  std::string NewValue;
  TAppendSeparator Separator = sepNone;
  bool ExpandVariables = true;
  // Read from older projects, never written.
  bool SeparateWithCRLF = false;
  bool SeparateWithTAB = false;

 protected:
  bool Execute() override;
};


}  // namespace quillon
