// "Image Manipulation": mirrors, flips, turns and resizes one image or each image of a file
// set, and saves it in place, into an output folder (keeping the folders below the input's
// base when asked) or under a new name, in its own format or one of six others.
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/base_action.h"
#include "plugins/file/images/image_types.h"

namespace quillon {

class IPackImage;
class TImageRun;

class TKWImagesAction : public TKWAction {
  QUILLON_ACTION(TKWImagesAction, TKWAction)

 public:
  TKWImagesAction();

  static std::string GetActionName() { return "Image Manipulation"; }
  static std::string GetActionKeywords() { return "JPG JPEG BMP TIF PNG GIF Rotate flip mirror resize"; }

  std::string GetFormattedDescription() override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\ImageManipulate.html"; }
  int32_t GetHelpTopicID() override { return 6750; }

  // The angle the pack turns by for FreeRotate, counter-clockwise: 360 - CustomRotate, taken
  // modulo 360 so a negative value turns counter-clockwise.
  int32_t FreeRotateAngle() const;

 protected:
  bool Execute() override;

 private:
  bool ProcessImage(TImageRun& run, const std::string& file, const std::string& base);
  // Mirror, flip and turn; answers whether the EXIF orientation is to be written back as 1.
  bool Orient(IPackImage& image, const std::string& file);
  void TurnByOrientation(IPackImage& image, int orientation);
  void Resize(IPackImage& image);
  bool Save(IPackImage& image, const std::string& path, bool resetOrientation);
  void Detail(const std::string& text, TStatusTag tag);

  TInputImage inputImage_ = SingleImage;
  std::string inputFilename_;
  std::string inputFileset_;
  TOutputLocation outputLocation_ = ToNewDir;
  std::string outputDir_;
  std::string outputFilename_;
  bool outputPreserveDirs_ = true;
  TOutputFormat outputFormat_ = ofNoChange;
  TImageResize resizeImage_ = NoResize;
  TResizeWhen resizeWhen_ = ResizeAlways;
  int32_t resizePixelWidth_ = 640;
  int32_t resizePixelHeight_ = 480;
  int32_t resizePercent_ = 100;
  TResampleFilter resizeAlgorithm_ = rfBilinear;
  bool maintainAspectRatio_ = true;
  TRotateType rotateImage_ = NoRotate;
  int32_t customRotate_ = 0;
  bool mirrorImage_ = false;
  bool flipImage_ = false;
  bool detailedOutput_ = false;
  bool failIfFileExistsInDir_ = true;
};

}  // namespace quillon
