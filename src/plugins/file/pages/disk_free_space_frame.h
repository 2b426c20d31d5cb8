// The "Get Drive Free Space" page: a letter from A to Z or a variable holding one, and the
// variable that receives the free bytes.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TDiskFreeSpaceFrame : public TPageModel {
 public:
  TDiskFreeSpaceFrame();
  void ReadActionData(IKWAction& action) override;
};

}  // namespace quillon
