// The "FileSet Copy" page of FileSet Copy/Move: the set, the destination, copy or move, and the
// policy for existing files, whose read-only box counts only while overwriting.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TFileSetCopyMoveFrame : public TPageModel {
 public:
  TFileSetCopyMoveFrame();

  void ReadActionData(IKWAction& action) override;
  void BrowseDestination();
};

}  // namespace quillon
