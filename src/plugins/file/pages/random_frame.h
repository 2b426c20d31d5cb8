// The "Details" page of Generate Random Number: integer or real, the integer's bounds, and
// the variable that receives the number.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TRandomFrame : public TPageModel {
 public:
  TRandomFrame();
  void ReadActionData(IKWAction& action) override;
};

}  // namespace quillon
