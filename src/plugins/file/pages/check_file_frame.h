// The "Details" page of If File/Folder Exists: a pattern or folder, or a file set; when
// the action fails; and the variable that receives the answer.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TCheckFileFrame : public TPageModel {
 public:
  TCheckFileFrame();
  // Fills the file-set list (an empty first entry, then the project's sets) and the variable
  // list before the controls are read.
  void ReadActionData(IKWAction& action) override;

  void BrowseFile();
  void BrowseDirectory();
};

}  // namespace quillon
