// The option pages of the variable INI actions: "Save Options" (section, erasing it first, the
// key) and "Load Options" (section, what a missing variable or entry or file does, the key).
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TVariablesSaveOptionsFrame : public TPageModel {
 public:
  TVariablesSaveOptionsFrame();
};

class TVariablesLoadOptionsFrame : public TPageModel {
 public:
  TVariablesLoadOptionsFrame();

  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
};

}  // namespace quillon
