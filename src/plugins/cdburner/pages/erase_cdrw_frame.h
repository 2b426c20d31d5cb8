// The "Erase CD-RW" page: the burner and the quick-erase switch.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TEraseCDRWFrame : public TPageModel {
 public:
  TEraseCDRWFrame();

  void ReadActionData(IKWAction& action) override;
};

}  // namespace quillon
