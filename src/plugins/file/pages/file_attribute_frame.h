// The "Details" page of Set File Attributes: a pattern or a file set, the walk's options,
// and a group of three choices for each of the four attributes.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TFileAttributeFrame : public TPageModel {
 public:
  TFileAttributeFrame();
  // Fills the file-set list with the project's file sets before the controls are read.
  void ReadActionData(IKWAction& action) override;
  void BrowseFileSpec();
};

}  // namespace quillon
