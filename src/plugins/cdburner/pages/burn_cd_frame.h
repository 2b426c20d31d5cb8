// The "Burn CD/DVD" page: the burner, verification, volume, file systems, the close, test and
// eject switches, the session import, the boot image, the size limit and the file times.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TBurnCDFrame : public TPageModel {
 public:
  TBurnCDFrame();

  void ReadActionData(IKWAction& action) override;
  // The boot image's browse button.
  void BrowseBootImage();
};

}  // namespace quillon
