// "JPEG Lossless Transform": turns or flips JPEG files without decoding them, by a fixed
// transform or by what the file's EXIF orientation asks (after which the orientation reads
// 1), in place, into an output folder or under a new name; the output is a copy of the input
// that is then transformed.
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/base_action.h"
#include "plugins/file/images/image_types.h"

namespace quillon {

class TImageRun;

class TKWJPEGLosslessTransformAction : public TKWAction {
  QUILLON_ACTION(TKWJPEGLosslessTransformAction, TKWAction)

 public:
  TKWJPEGLosslessTransformAction();

  static std::string GetActionName() { return "JPEG Lossless Transform"; }
  static std::string GetActionKeywords() { return "JPG Rotate EXIF"; }

  std::string GetFormattedDescription() override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\JPEGLosslessTransform.html"; }
  int32_t GetHelpTopicID() override { return 6760; }

 protected:
  bool Execute() override;

 private:
  bool TransformImage(TImageRun& run, const std::string& file, const std::string& base);
  // Sets the output's orientation to 1 after an automatic transform; false when it failed.
  bool ResetOrientation(const std::string& path);

  TInputImage inputImage_ = SingleImage;
  std::string inputFilename_;
  std::string inputFileset_;
  TJpegTransform transform_ = jptExifAuto;
  TOutputLocation outputLocation_ = EditInputImages;
  std::string outputDir_;
  std::string outputFilename_;
  bool outputPreserveDirs_ = false;
  bool failIfFileExistsInDir_ = false;
};

}  // namespace quillon
