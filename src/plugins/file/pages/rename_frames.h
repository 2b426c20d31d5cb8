// The pages of Move Directory (source and destination folders) and Rename File or Directory
// (a folder or a file, its new name, and whether a file may replace another).
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TMoveDirectoryFrame : public TPageModel {
 public:
  TMoveDirectoryFrame();
  void BrowseSource();
  void BrowseDestination();
};

class TRenameDirFrame : public TPageModel {
 public:
  TRenameDirFrame();
  void BrowseDirectory();
  void BrowseFile();
};

}  // namespace quillon
