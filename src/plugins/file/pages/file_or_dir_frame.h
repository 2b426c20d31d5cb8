// The "Details" pages of Create Directory and Delete Directory on their shared base, and the
// page of Clean Directory. The base shows what the action's flags ask for.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TFileOrDirFrame : public TPageModel {
 public:
  TFileOrDirFrame();
  // Shows "Force directories" and "Delete tree" as the action's flags say, and sets the edit
  // up for a file when they name one.
  void ReadActionData(IKWAction& action) override;

  void BrowseDirectory();
  void BrowseFile();
};

class TCreateDirectoryFrame : public TFileOrDirFrame {
 public:
  TCreateDirectoryFrame();
};

class TDeleteDirFrame : public TFileOrDirFrame {
 public:
  TDeleteDirFrame();
  void ReadActionData(IKWAction& action) override;
};

class TCleanDirectoryFrame : public TPageModel {
 public:
  TCleanDirectoryFrame();
  void BrowseDirectory();
};

}  // namespace quillon
