/*
 * Runs each input image through load, orient, resize and save, with the settings held as published
 * properties. Execute copies the settings into a TImageSource and lets TImageRun choose the files,
 * which come back one at a time through ProcessImage. The decoded image is changed in place by
 * Orient and Resize, and Save encodes it to the path that TImageRun works out. Orient's result
 * travels on to Save, which must know whether the stored orientation has to be reset. A failed
 * image is logged and returns false, which ends the whole run.
 */
#include "plugins/file/images/images_action.h"

#include <cmath>
#include <exception>
#include <memory>

#include "core/actions/action_summary.h"
#include "core/actions/shown_text.h"
#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/utils/file_name_text.h"
#include "platform/atomic_file.h"
#include "platform/filesystem/file_system.h"
#include "plugins/file/files/file_action_support.h"
#include "plugins/file/images/exif_orientation.h"
#include "plugins/file/images/image_pack.h"
#include "plugins/file/images/image_run.h"

namespace quillon {
namespace {

// Each output format: the extension it sets and the encoder the pack is asked for.
struct TFormatRow {
  // Includes the dot; empty means the output path keeps the extension it has.
  const char* Extension;
  const char* Encoder;
};
// Indexed by the TOutputFormat ordinal, so the rows must stay in that enum's order: ofPNG is 4 and
// picks ".png" with "PNG". Row 0 is ofNoChange, whose empty strings make Save keep the path and
// take the encoder from its extension.
constexpr TFormatRow kFormats[] = {
    {"", ""},          {".gif", "GIF"}, {".jpg", "JPEG"}, {".bmp", "BMP"},
    {".png", "PNG"},   {".pdf", "PDF"}, {".tiff", "TIFF"},
};

// The encoder for a save without a format of its own: the one the extension names.
std::string EncoderForExtension(const std::string& path) {
  std::string extension = ExtractFileExt(path);
  // No extension, or a bare dot, gives an empty name, which leaves the choice of format to the
  // pack.
  if (extension.size() < 2) return {};
  std::string encoder;
  // ".png" becomes "PNG", and ".jpg" becomes "JPG", not the "JPEG" of the table. The cast is
  // needed because toupper is undefined for negative char values.
  for (char c : extension.substr(1)) encoder += char(std::toupper(static_cast<unsigned char>(c)));
  return encoder;
}

}  // namespace

// The names given here are repeated as text in GetPropertyAlias and GetPropertyHelp, so a renamed
// property has to be changed there too.
QUILLON_IMPLEMENT_CLASS(TKWImagesAction) {
  ActionSummary(c, "Converts, resizes, rotates or otherwise changes image files and writes the results.");
  using A = TKWImagesAction;
  c.Property("InputImage", &A::inputImage_);
  c.Property("InputFilename", &A::inputFilename_);
  c.Property("InputFileset", &A::inputFileset_);
  c.Property("OutputLocation", &A::outputLocation_);
  c.Property("OutputDir", &A::outputDir_);
  c.Property("OutputFilename", &A::outputFilename_);
  c.Property("OutputPreserveDirs", &A::outputPreserveDirs_);
  c.Property("OutputFormat", &A::outputFormat_);
  c.Property("ResizeImage", &A::resizeImage_);
  c.Property("ResizeWhen", &A::resizeWhen_);
  c.Property("ResizePixelWidth", &A::resizePixelWidth_);
  c.Property("ResizePixelHeight", &A::resizePixelHeight_);
  c.Property("ResizePercent", &A::resizePercent_);
  c.Property("ResizeAlgorithm", &A::resizeAlgorithm_);
  c.Property("MaintainAspectRatio", &A::maintainAspectRatio_);
  c.Property("RotateImage", &A::rotateImage_);
  c.Property("CustomRotate", &A::customRotate_);
  c.Property("MirrorImage", &A::mirrorImage_);
  c.Property("FlipImage", &A::flipImage_);
  c.Property("DetailedOutput", &A::detailedOutput_);
  c.Property("FailIfFileExistsInDir", &A::failIfFileExistsInDir_);
}

// The description holds "50%" and file names as written: as a log title it is shown, never
// expanded.
TKWImagesAction::TKWImagesAction() { SetExpandActionLogTitle(false); }

// Turns the clockwise setting into the counter-clockwise angle that IPackImage::Rotate takes,
// brought into 0 to 359. The second step handles negative remainders: 90 gives 270, -90 gives 90,
// and 450 gives -90 and then 270.
int32_t TKWImagesAction::FreeRotateAngle() const { return ((360 - customRotate_) % 360 + 360) % 360; }

// Builds the text from the raw settings, before any expansion. Mirroring and halving a.jpg into a
// PNG reads "[ mirror, resize to 50% : a.jpg -> png ]" after the action name.
std::string TKWImagesAction::GetFormattedDescription() {
  std::string options;
  const auto add = [&options](const std::string& option) { options += (options.empty() ? "" : ", ") + option; };
  if (mirrorImage_) add("mirror");
  if (flipImage_) add("flip");
  switch (rotateImage_) {
    case Rotate90: add("rotate 90 deg"); break;
    case Rotate180: add("rotate 180 deg"); break;
    case Rotate270: add("rotate 270 deg"); break;
    case FreeRotate: add("rotate " + std::to_string(FreeRotateAngle()) + " deg"); break;
    case AutoRotate: add("auto rotate"); break;
    case NoRotate: break;
  }
  if (resizeImage_ == PixelResize) {
    add("resize to " + std::to_string(resizePixelWidth_) + "x" + std::to_string(resizePixelHeight_));
  } else if (resizeImage_ == PercentageResize) {
    add("resize to " + std::to_string(resizePercent_) + "%");
  }
  const std::string source = inputImage_ == SingleImage ? inputFilename_ : inputFileset_;
  const std::string extension = kFormats[outputFormat_].Extension;
  const std::string format = extension.empty() ? "" : " -> " + extension.substr(1);
  return InternalGetActionName() + " [ " + options + (options.empty() ? "" : " :") + " " + source + format + " ]";
}

void TKWImagesAction::GetPropertyAlias(TStringList& list) {
  TKWAction::GetPropertyAlias(list);
  list.Add("InputImage=Input Image");
  list.Add("InputFilename=Input Filename");
  list.Add("InputFileset=Input FileSet");
  list.Add("OutputLocation=Output Location");
  list.Add("OutputDir=Output Directory");
  list.Add("OutputFilename=Output Filename");
  list.Add("OutputPreserveDirs=Preserve Directory Structure");
  list.Add("OutputFormat=Output Format");
  list.Add("ResizeImage=Resize");
  list.Add("ResizeWhen=Only Resize When");
  list.Add("ResizePixelWidth=Width");
  list.Add("ResizePixelHeight=Height");
  list.Add("ResizePercent=Percentage");
  list.Add("ResizeAlgorithm=Resize Algorithm");
  list.Add("MaintainAspectRatio=Maintain Aspect Ratio");
  list.Add("RotateImage=Rotation");
  list.Add("CustomRotate=Custom Rotation");
  list.Add("MirrorImage=Mirror Image");
  list.Add("FlipImage=Flip Image");
  list.Add("DetailedOutput=Detailed Log Output");
  list.Add("FailIfFileExistsInDir=Fail If File Exists");
}

void TKWImagesAction::GetPropertyHelp(TStringList& list) {
  TKWAction::GetPropertyHelp(list);
  list.Add("InputImage=Process a single image file or every file of a file set");
  list.Add("OutputLocation=Edit the input files, write into a new directory or to a new file name");
  list.Add("CustomRotate=Degrees clockwise for a custom rotation");
  list.Add("ResizeWhen=Resize always, or only when the image is too big or too small");
}

// For progress notes that only a detailed log shows. Errors go through SendMessage directly, so
// they appear whatever the setting.
void TKWImagesAction::Detail(const std::string& text, TStatusTag tag) {
  if (detailedOutput_) SendMessage(text, tag);
}

bool TKWImagesAction::Execute() {
  TImageSource source;
  source.Input = inputImage_;
  source.InputFilename = inputFilename_;
  source.InputFileset = inputFileset_;
  source.Location = outputLocation_;
  source.OutputDir = outputDir_;
  source.OutputFilename = outputFilename_;
  source.PreserveDirs = outputPreserveDirs_;
  source.AnnounceFileSet = detailedOutput_;
  // The run keeps a reference to source, so source must outlive it; both live until this method
  // returns.
  TImageRun run(*this, source);
  return run.Execute([this, &run](const std::string& file, const std::string& base) {
    return ProcessImage(run, file, base);
  });
}

bool TKWImagesAction::ProcessImage(TImageRun& run, const std::string& file, const std::string& base) {
  if (!FileExists(LocalFileSystem(), file)) {
    SendMessage("File missing: " + ShownDerivedPath(*this, file, "", ""), TStatusTag::Error);
    return false;
  }
  SendMessage("Processing image: " + ShownDerivedPath(*this, file, "", ""), TStatusTag::Information);
  // One decoded image at a time: it is freed when this image is done, before the next.
  std::unique_ptr<IPackImage> image;
  bool resetOrientation = false;
  try {
    image = ImagePack().Load(file);
    // Turning comes before resizing, so the size limits apply to the turned image: a 4000x3000
    // picture rotated by 90 degrees is measured as 3000x4000.
    resetOrientation = Orient(*image, file);
    Resize(*image);
  } catch (const std::exception& e) {
    SendMessage(ExceptionMessage(e), TStatusTag::Error);
    return false;
  }
  std::string path;
  try {
    // Asked for only after the image was loaded and changed, so an unreadable input does not
    // create an output folder. The reason for a false is already logged.
    if (!run.OutputPathFor(file, base, path)) return false;
    return Save(*image, path, resetOrientation);
  } catch (const std::exception& e) {
    SendMessage("Error saving image file: " + ShownDerivedPath(*this, file, "", ""), TStatusTag::Error);
    SendMessage(ExceptionMessage(e), TStatusTag::Error);
    return false;
  }
}

// Mirrors, flips and rotates in that order. The result is true only for AutoRotate, where the
// stored orientation has to be reset when saving; a fixed or free rotation leaves it alone.
bool TKWImagesAction::Orient(IPackImage& image, const std::string& file) {
  if (mirrorImage_) {
    image.Flip(true);
    Detail("Mirrored image", TStatusTag::Success);
  }
  if (flipImage_) {
    image.Flip(false);
    Detail("Flipped image", TStatusTag::Success);
  }
  int angle = 0;
  std::string text;
  switch (rotateImage_) {
    case NoRotate: return false;
    // Rotate counts counter-clockwise while the setting is clockwise, so 90 is passed as -90 and
    // 270 as 90. The text keeps the clockwise number for the log.
    case Rotate90: angle = -90, text = "90"; break;
    case Rotate180: angle = 180, text = "180"; break;
    case Rotate270: angle = 90, text = "270"; break;
    case FreeRotate: angle = FreeRotateAngle(), text = std::to_string(FreeRotateAngle()); break;
    case AutoRotate:
      // The orientation is taken from the file's own bytes, not from the decoded image. A file
      // without EXIF data gives 0, which turns nothing.
      TurnByOrientation(image, ReadExifOrientation(ReadFileHead(file)));
      return true;
  }
  image.Rotate(angle);
  Detail("Rotate image " + text + " degrees", TStatusTag::Success);
  return false;
}

void TKWImagesAction::TurnByOrientation(IPackImage& image, int orientation) {
  switch (orientation) {
    case 0:
    case 1:
      Detail("Autorotate - No rotation necessary", TStatusTag::Success);
      break;
    case 2:
      image.Flip(true);
      Detail("Autorotate - Top right side - flip horizontal", TStatusTag::Success);
      break;
    case 3:
      image.Rotate(180);
      Detail("Autorotate - Bottom right side - rotate 180", TStatusTag::Success);
      break;
    case 4:
      image.Flip(false);
      Detail("Autorotate - Bottom left side - flip vertical", TStatusTag::Success);
      break;
    case 5:
      // The mirror must come first: it moves (x, y) to (width - 1 - x, y), and the
      // counter-clockwise turn then takes that to (y, x), a transpose. Turning first would give
      // the transverse of case 7 instead.
      image.Flip(true);
      image.Rotate(90);
      Detail("Autorotate - Top left side - transpose", TStatusTag::Success);
      break;
    case 6:
      image.Rotate(-90);
      Detail("Autorotate - Top right side - rotate 90", TStatusTag::Success);
      break;
    case 7:
      image.Flip(true);
      image.Rotate(-90);
      Detail("Autorotate - Bottom right side - transverse", TStatusTag::Success);
      break;
    case 8:
      image.Rotate(90);
      Detail("Autorotate - Bottom left side - rotate 270", TStatusTag::Success);
      break;
    // Other stored values, such as 9, leave the pixels alone and log nothing.
    default:
      break;
  }
}

void TKWImagesAction::Resize(IPackImage& image) {
  if (resizeImage_ == NoResize) return;
  const int width = image.Width();
  const int height = image.Height();
  // The image is left alone only if both sides fit. With limits of 800x600, a 1000x500 image is
  // still resized because of its width. ResizeWhen has no effect on a percentage resize.
  if (resizeImage_ == PixelResize && resizeWhen_ == ResizeWhenTooBig &&
      !(width > resizePixelWidth_ || height > resizePixelHeight_)) {
    SendMessage("Image not resized because it's already small enough", TStatusTag::Information);
    return;
  }
  // Here one side below its limit is enough to resize: with 800x600, a 700x900 image still is.
  if (resizeImage_ == PixelResize && resizeWhen_ == ResizeWhenTooSmall &&
      !(width < resizePixelWidth_ || height < resizePixelHeight_)) {
    SendMessage("Image not resized because it's already big enough", TStatusTag::Information);
    return;
  }
  int newWidth = resizePixelWidth_;
  int newHeight = resizePixelHeight_;
  if (resizeImage_ == PercentageResize) {
    // Fractions are cut off, not rounded: 333 pixels at 50 percent become 166. Working in double
    // also keeps the product from overflowing an int.
    newWidth = int(std::trunc(double(width) * resizePercent_ / 100));
    newHeight = int(std::trunc(double(height) * resizePercent_ / 100));
  }
  // When both sides are given the width wins and the pack derives the height: a 1600x1200 image
  // with a setting of 800x100 is resampled with 800 and -1, giving 800x600. A side that is already
  // -1 stays the derived one.
  if (maintainAspectRatio_ && newWidth != -1 && newHeight != -1) {
    newHeight = -1;
    Detail("Maintain aspect ratio, new height will be calculated automatically", TStatusTag::Information);
  }
  Detail("Resize image: New Width: " + std::to_string(newWidth) + ", New Height: " + std::to_string(newHeight),
         TStatusTag::Success);
  image.Resample(newWidth, newHeight, int(resizeAlgorithm_));
}

bool TKWImagesAction::Save(IPackImage& image, const std::string& outputPath, bool resetOrientation) {
  const TFormatRow& format = kFormats[outputFormat_];
  // The extension is changed before the check below, so the check sees the final name. When
  // editing in place with a new format, a.bmp is written as a.png and a.bmp stays.
  const std::string path = *format.Extension ? ChangeFileExt(outputPath, format.Extension) : outputPath;
  // Applies only to a new directory; the other locations replace an existing file.
  if (outputLocation_ == ToNewDir && failIfFileExistsInDir_ && FileExists(LocalFileSystem(), path)) {
    SendMessage("File already exists: " + ShownDerivedPath(*this, path, "", ""), TStatusTag::Error);
    return false;
  }
  // The image is encoded beside the target and renamed over it: a failure never leaves half
  // an image, nor loses the file it was to replace.
  TAtomicFile target(path, TLinkAtPath::Follow);
  // The pixels were turned upright: the orientation written beside them must say so, or
  // viewers turn the image a second time.
  if (resetOrientation) image.ResetOrientation();
  // The encoder comes from the final path, because the temporary name need not carry its
  // extension.
  image.Save(target.TemporaryName(), *format.Encoder ? format.Encoder : EncoderForExtension(path));
  // Reached only when encoding did not raise, so the success message below follows a finished
  // file.
  target.Commit();
  Detail("Saved to " + ShownDerivedPath(*this, path, "", ""), TStatusTag::Success);
  return true;
}

}  // namespace quillon
