/*
 * Sets up four list pages, each tying the list control "lbFiles" to one action property as memo
 * text. The constructors differ only in dialog title, file filter, the kinds of entry allowed and
 * the property bound.
 */
#include "plugins/file/pages/robocopy_list_frames.h"

#include "plugins/file/pages/page_choices.h"

namespace quillon {

TKWRobocopyIncludeFilesFrame::TKWRobocopyIncludeFilesFrame() {
  SetupDialog("Include Files", "*.*", "");
  SetFileSpec("*.*");
  SetAllowFolders(false);
  Bind({"lbFiles", "IncludeFiles", MemoConverter(), {}});
}

TKWRobocopyExcludeFilesFrame::TKWRobocopyExcludeFilesFrame() {
  SetupDialog("Exclude Files", "*.*", "");
  SetFileSpec("*.*");
  SetAllowFolders(false);
  Bind({"lbFiles", "ExcludeFiles", MemoConverter(), {}});
}

TKWRobocopyExcludeDirFrame::TKWRobocopyExcludeDirFrame() {
  SetupDialog("Exclude Directories", "*.*", "");
  SetFileSpec("");
  SetAllowFiles(false);
  Bind({"lbFiles", "ExcludeDirs", MemoConverter(), {}});
}

TRobocopyJobsFrame::TRobocopyJobsFrame() {
  SetupDialog("Job Files", "*.*", "");
  SetFileSpec("Job Files (*.rcj)|*.rcj");
  SetAllowFolders(false);
  // The job list narrows entries further than the other pages, which each switch off a single
  // kind.
  SetAllowOther(false);
  Bind({"lbFiles", "JobFiles", MemoConverter(), {}});
}

}  // namespace quillon
