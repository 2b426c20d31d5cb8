// The four pages of Image Manipulation: the source images, the output, turning and flipping,
// and resizing with its presets.
#pragma once

#include <string>

#include "forms/pages/page_model.h"

namespace quillon {

// "Source Images": one file or a file set of the project, and the detailed log.
class TImagesFilesFrame : public TPageModel {
 public:
  TImagesFilesFrame();
  // Refills the file-set list from the project before the controls are read.
  void ReadActionData(IKWAction& action) override;
  void BrowseInputFile();
};

// "Output": where the results go and in which format.
class TImagesOutputFrame : public TPageModel {
 public:
  TImagesOutputFrame();
  void BrowseOutputDir();
  void BrowseOutputFile();
};

// "Rotate, Flip, Mirror".
class TImagesRotateFrame : public TPageModel {
 public:
  TImagesRotateFrame();
};

// "Resize": the mode, the sizes, the filter and when to resize.
class TImagesResizeFrame : public TPageModel {
 public:
  struct TPreset {
    const char* Caption;
    int Width;
    int Height;
  };
  static const TPreset kPresets[8];

  TImagesResizeFrame();
  // A "Use Preset" entry: its size, and "Pixel size" chosen.
  void UsePreset(int index);
};

}  // namespace quillon
