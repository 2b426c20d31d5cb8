// The two pages of JPEG Lossless Transform: the files with their output, and the transform.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

// "Files": one file or a file set, and where the transformed copies go.
class TJPEGLosslessTransformFilesFrame : public TPageModel {
 public:
  TJPEGLosslessTransformFilesFrame();
  // Refills the file-set list from the project before the controls are read.
  void ReadActionData(IKWAction& action) override;
  void BrowseInputFile();
  void BrowseOutputDir();
  void BrowseOutputFile();
};

// "Lossless Transform": the eight transforms as radio buttons.
class TJPEGLosslessTransformFrame : public TPageModel {
 public:
  TJPEGLosslessTransformFrame();
};

}  // namespace quillon
