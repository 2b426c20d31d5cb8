// The "Details" page of the Folder Iterator: the loop variable, the starting folder, and the
// recursion and path options that keep each other consistent.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TFolderIteratorFrame : public TPageModel {
 public:
  TFolderIteratorFrame();

  void ReadActionData(IKWAction& action) override;

  void RecurseClicked();
  void IncludePathClicked();
  void BrowseFolder();
};

}  // namespace quillon
