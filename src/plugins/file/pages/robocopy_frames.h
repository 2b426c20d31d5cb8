// The property pages of the robocopy actions: settings, the copy, move and mirror options,
// the attribute and tag inclusions and exclusions with their date filters, and logging. The
// list pages (files, folders, jobs) are in robocopy_list_frames.h.
#pragma once

#include "forms/pages/page_model.h"
#include "plugins/file/pages/robocopy_list_frames.h"

namespace quillon {

class TRobocopyMainFrame : public TPageModel {
 public:
  TRobocopyMainFrame();
  void BrowseSourceDir();
  void BrowseDestDir();

 private:
  void BrowseFolder(const char* control);
};

class TRobocopyCopyOptionsFrame : public TPageModel {
 public:
  TRobocopyCopyOptionsFrame();
  // The six three-state boxes stand for two sets at once.
  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  // Unchecking subfolders unchecks empty subfolders; checking empty ones checks subfolders.
  void IncludeSubDirsClicked();
  void IncludeEmptyDirsClicked();
};

class TRobocopyIncludeFrame : public TPageModel {
 public:
  TRobocopyIncludeFrame();
};

class TRobocopyExcludeFrame : public TPageModel {
 public:
  TRobocopyExcludeFrame();
};

class TRobocopyLogOptionsFrame : public TPageModel {
 public:
  TRobocopyLogOptionsFrame();
  void BrowseLogFile();
};

class TRobocopyMoveOptionsFrame : public TPageModel {
 public:
  TRobocopyMoveOptionsFrame();
};

class TRobocopyMirrorOptionsFrame : public TPageModel {
 public:
  TRobocopyMirrorOptionsFrame();
  // The one box is written to both IncludeSubDirs and IncludeEmptyDirs.
  void WriteActionData(IKWAction& action) override;
};

}  // namespace quillon
