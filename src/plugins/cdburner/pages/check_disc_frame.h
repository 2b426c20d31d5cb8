// The "Check Disc" page: the burner, and the eight steps, each a combo whose item index is
// the step.
#pragma once

#include <string>
#include <vector>

#include "forms/pages/page_model.h"

namespace quillon {

class TCheckDiscFrame : public TPageModel {
 public:
  TCheckDiscFrame();

  void ReadActionData(IKWAction& action) override;

  // The steps' items, in the order of the step type.
  static const std::vector<std::string>& StepItems();
};

}  // namespace quillon
