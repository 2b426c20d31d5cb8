// The small dialog that pairs one version-information field with one of the action's
// variables. A page model: the host shows it modally and says whether it closed with OK.
#pragma once

#include <functional>
#include <string>

#include "forms/pages/control_state.h"

namespace quillon {

class IKWAction;

class TVariableSelectForm {
 public:
  static constexpr const char* kCaption = "Edit";

  // Lists the fields and, under an empty entry, the action's editable variables.
  explicit TVariableSelectForm(IKWAction& action);

  // "File version info": a list whose text may also be typed; "CompanyName" at first.
  TControlState Field;
  // "Save to variable": a drop-down list.
  TControlState Variable;

  // Chooses the field when it is listed (else the text stays) and the variable when listed
  // (else the empty entry).
  void Select(const std::string& field, const std::string& variable);
  std::string ChosenVariable() const;
};

// Shows the form modally; true when it closed with OK. The IDE host installs it; without one
// every dialog counts as cancelled.
using TVariableSelectDialogHost = std::function<bool(TVariableSelectForm& form)>;
void SetVariableSelectDialogHost(TVariableSelectDialogHost host);

// On OK field and variable receive the chosen pair and the answer is true; on Cancel both stay.
bool SelectVariable(IKWAction& action, std::string& field, std::string& variable);

}  // namespace quillon
