// The robocopy pages that edit a list: files to include, files and folders to exclude, and the
// job files to run. None of them checks or rewrites entries.
#pragma once

#include <string>

#include "forms/file_and_dir_list_frame.h"

namespace quillon {

class TKWRobocopyIncludeFilesFrame : public TFilesAndDirListFrame {
 public:
  TKWRobocopyIncludeFilesFrame();
  std::string PageName() const override { return "Include Files"; }
};

class TKWRobocopyExcludeFilesFrame : public TFilesAndDirListFrame {
 public:
  TKWRobocopyExcludeFilesFrame();
  std::string PageName() const override { return "Exclude Files"; }
};

class TKWRobocopyExcludeDirFrame : public TFilesAndDirListFrame {
 public:
  TKWRobocopyExcludeDirFrame();
  std::string PageName() const override { return "Exclude Dirs"; }
};

class TRobocopyJobsFrame : public TFilesAndDirListFrame {
 public:
  TRobocopyJobsFrame();
  std::string PageName() const override { return "Job Files"; }
};

}  // namespace quillon
