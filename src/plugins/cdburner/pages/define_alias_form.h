// The dialog that names one recorder of the machine with an alias: it lists the recorders'
// burner strings when made and refuses OK without a recorder, without an alias, or with an
// alias holding a bracket. A page model; the host draws it.
#pragma once

#include <string>

#include "forms/pages/control_state.h"

namespace quillon {

class TDefineAliasForm {
 public:
  // Lists the recorders (the host shows the hourglass meanwhile).
  TDefineAliasForm();

  static constexpr const char* kCaption = "Define Alias for CD Burner";

  // The recorders' burner strings, with the chosen one.
  TControlState Burners;
  TControlState Alias;
  // Set when the recorders could not be listed; the host shows it in a box.
  std::string ListError;

  // Chooses the burner string given, when listed.
  void SelectBurner(const std::string& burner);
  // The chosen burner string; empty when none is chosen.
  std::string ChosenBurner() const;
  // Whether OK may close the dialog; when not, refusal holds the text of the error box.
  bool CanClose(std::string& refusal) const;
};

}  // namespace quillon
