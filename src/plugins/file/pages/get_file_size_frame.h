// The "Options" page of Get File Size: a file, pattern or folder, or a project file set,
// and the two variables that receive the size.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TGetFileSizeFrame : public TPageModel {
 public:
  TGetFileSizeFrame();

  void ReadActionData(IKWAction& action) override;

  // The file edit's buttons: a file, or a folder stored with a trailing delimiter.
  void BrowseFile();
  void BrowseFolder();
};

}  // namespace quillon
