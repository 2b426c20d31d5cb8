// The "Details" page of the File/Fileset Iterator: a pattern or a file set, the path
// options that keep each other consistent as the user clicks, and which entries count.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TFileIteratorFrame : public TPageModel {
 public:
  TFileIteratorFrame();

  void ReadActionData(IKWAction& action) override;

  // The user's clicks on the boxes whose rules touch other boxes.
  void RecurseClicked();
  void IncludePathClicked();
  void RelativePathClicked();
  void HiddenSystemClicked() { IncludePathClicked(); }
  void RefreshClicked() { IncludePathClicked(); }
  void StrictExtensionClicked() { RecurseClicked(); }
  // The browse button of the pattern.
  void BrowseFileSpec();
};

}  // namespace quillon
