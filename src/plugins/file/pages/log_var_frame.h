// The "Log Variables" page of Log Variable Values: all variables, or a check list of the
// variables the action sees, and whether a missing one fails the run.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TLogVarFrame : public TPageModel {
 public:
  TLogVarFrame();

  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  // The list, the fail box and the buttons work only for selected variables.
  void UpdateActions() override;
  // "Check All" and "Uncheck All".
  void CheckAll(bool checked);
};

}  // namespace quillon
