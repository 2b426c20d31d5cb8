// The "Burn ISO Image" page: the burner, the ISO file, and the close, test, eject and
// verification settings.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TBurnISOFrame : public TPageModel {
 public:
  TBurnISOFrame();

  void ReadActionData(IKWAction& action) override;
  // The file name's browse button, through the host's file dialog for the action.
  void BrowseISOFile();
};

}  // namespace quillon
