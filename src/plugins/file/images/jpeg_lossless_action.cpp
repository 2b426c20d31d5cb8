/*
 * Applies a lossless transform to the JPEG files a TImageRun hands over, rewriting compressed data
 * instead of decoded pixels. Execute copies the stored properties into a TImageSource and passes
 * TransformImage as the callback. TransformImage settles the output path, copies the input there
 * unless it edits in place, and from then on works on the output alone. Choose and ByOrientation
 * pick the operation together with its log text. ResetOrientation has to come last, because it
 * patches the bytes the transform has just written.
 */
#include "plugins/file/images/jpeg_lossless_action.h"

#include <exception>
#include <optional>

#include "core/actions/action_summary.h"
#include "core/actions/shown_text.h"
#include "core/base/exception.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "platform/atomic_file.h"
#include "platform/filesystem/file_system.h"
#include "plugins/file/files/file_action_support.h"
#include "plugins/file/images/exif_orientation.h"
#include "plugins/file/images/image_pack.h"
#include "plugins/file/images/image_run.h"

namespace quillon {
namespace {

// What the action does to one file: the pack's transform (none: leave the pixels) and the text
// of the log line.
struct TChosenTransform {
  // Empty is no error: TransformImage still logs the file as processed and returns true, but
  // rewrites neither pixels nor orientation.
  std::optional<TLosslessTransform> Transform;
  std::string Text;
};

// Pairs each EXIF orientation with the operation that brings the picture upright. The angles are
// clockwise, as TurboJPEG counts them: 6 gives Rotate90, which the pack passes on as TJXOP_ROT90.
// The counter-clockwise convention of IPackImage::Rotate does not apply here.
TChosenTransform ByOrientation(int orientation) {
  switch (orientation) {
    case 0: return {std::nullopt, "unknown (no orientation informaion in jpg file)"};
    case 1: return {std::nullopt, "top left side - no rotation necessary"};
    case 2: return {TLosslessTransform::HorizFlip, "top right side - flip horizontal"};
    case 3: return {TLosslessTransform::Rotate180, "bottom right side - rotate 180\u00B0"};
    case 4: return {TLosslessTransform::VertFlip, "bottom left side - flip vertical"};
    case 5: return {TLosslessTransform::Transpose, "top left side - transpose"};
    case 6: return {TLosslessTransform::Rotate90, "top right side - rotate 90\u00B0"};
    case 7: return {TLosslessTransform::Transverse, "bottom right side - transverse"};
    case 8: return {TLosslessTransform::Rotate270, "bottom left side - rotate 270\u00B0"};
    // A value outside 0 to 8 leaves the file alone, and the log line then ends after the "Auto
    // EXIF transform: " prefix.
    default: return {std::nullopt, ""};
  }
}

// Only jptExifAuto reads the file; the fixed transforms ignore path.
TChosenTransform Choose(TJpegTransform transform, const std::string& path) {
  switch (transform) {
    case jptExifAuto: {
      TChosenTransform chosen = ByOrientation(ReadExifOrientation(ReadFileHead(path)));
      chosen.Text = "Auto EXIF transform: " + chosen.Text;
      return chosen;
    }
    case jptHorizFlip: return {TLosslessTransform::HorizFlip, "flip horizontal (mirror)"};
    case jptVertFlip: return {TLosslessTransform::VertFlip, "flip vertical"};
    case jptTranspose: return {TLosslessTransform::Transpose, "transpose"};
    case jptTransverse: return {TLosslessTransform::Transverse, "transverse transpose"};
    case jptRotate90: return {TLosslessTransform::Rotate90, "rotate 90 deg"};
    case jptRotate180: return {TLosslessTransform::Rotate180, "rotate 180 deg"};
    case jptRotate270: return {TLosslessTransform::Rotate270, "rotate 270 deg"};
  }
  // Reached only by a value that is none of the enumerators; the empty result leaves the file
  // unchanged.
  return {};
}

}  // namespace

QUILLON_IMPLEMENT_CLASS(TKWJPEGLosslessTransformAction) {
  ActionSummary(c, "Rotates or flips JPEG files without decoding and encoding them again, so no quality is lost.");
  using A = TKWJPEGLosslessTransformAction;
  // The alias and help lists below use these names before their "=", so a rename has to be made
  // there as well.
  c.Property("InputImage", &A::inputImage_);
  c.Property("InputFilename", &A::inputFilename_);
  c.Property("InputFileset", &A::inputFileset_);
  c.Property("Transform", &A::transform_);
  c.Property("OutputLocation", &A::outputLocation_);
  c.Property("OutputDir", &A::outputDir_);
  c.Property("OutputFilename", &A::outputFilename_);
  c.Property("OutputPreserveDirs", &A::outputPreserveDirs_);
  c.Property("FailIfFileExistsInDir", &A::failIfFileExistsInDir_);
}

TKWJPEGLosslessTransformAction::TKWJPEGLosslessTransformAction() = default;

std::string TKWJPEGLosslessTransformAction::GetFormattedDescription() {
  return InternalGetActionName() + " [ " + inputFilename_ + " ]";
}

void TKWJPEGLosslessTransformAction::GetPropertyAlias(TStringList& list) {
  TKWAction::GetPropertyAlias(list);
  list.Add("InputImage=Input Image");
  list.Add("InputFilename=Input Filename");
  list.Add("InputFileset=Input FileSet");
  list.Add("Transform=Transform");
  list.Add("OutputLocation=Output Location");
  list.Add("OutputDir=Output Directory");
  list.Add("OutputFilename=Output Filename");
  list.Add("OutputPreserveDirs=Preserve Directory Structure");
  list.Add("FailIfFileExistsInDir=Fail If File Exists");
}

void TKWJPEGLosslessTransformAction::GetPropertyHelp(TStringList& list) {
  TKWAction::GetPropertyHelp(list);
  list.Add("Transform=The lossless transform, or the one the EXIF orientation of each file asks for");
  list.Add("OutputLocation=Edit the input files, copy them into a new directory or to a new file name");
}

bool TKWJPEGLosslessTransformAction::Execute() {
  TImageSource source;
  source.Input = inputImage_;
  source.InputFilename = inputFilename_;
  source.InputFileset = inputFileset_;
  source.Location = outputLocation_;
  source.OutputDir = outputDir_;
  source.OutputFilename = outputFilename_;
  source.PreserveDirs = outputPreserveDirs_;
  source.AnnounceFileSet = true;
  TImageRun run(*this, source);
  // The callback refers to the local run, so it must not be kept beyond this call.
  return run.Execute([this, &run](const std::string& file, const std::string& base) {
    return TransformImage(run, file, base);
  });
}

bool TKWJPEGLosslessTransformAction::TransformImage(TImageRun& run, const std::string& file,
                                                    const std::string& base) {
  if (!FileExists(LocalFileSystem(), file)) {
    SendMessage("File missing: " + ShownDerivedPath(*this, file, "", ""), TStatusTag::Error);
    return false;
  }
  std::string path;
  // Nothing has been copied or changed yet when this gives up.
  if (!run.OutputPathFor(file, base, path)) return false;
  if (outputLocation_ != EditInputImages) {
    TCopyOptions options;
    // Matters only for copies: with the option set, an existing output fails the file before any
    // transform, while in-place editing never gets here.
    options.FailIfExists = failIfFileExistsInDir_;
    if (LocalFileSystem().CopyFile(file, path, options) != 0) {
      SendMessage("Error copying file", TStatusTag::Error);
      return false;
    }
  }
  // Chosen from the output, which by now holds the input's bytes and thus its orientation.
  const TChosenTransform chosen = Choose(transform_, path);
  if (chosen.Transform) {
    // A file the library cannot transform stays as it was, EXIF and all, and fails the action.
    try {
      // The whole result is in memory before the write starts. The pack asks TurboJPEG to trim, so
      // partial blocks at an edge that cannot be moved are dropped: with 16-pixel blocks, a
      // 1001-pixel-wide image flipped horizontally comes out 992 wide.
      const std::string turned = ImagePack().LosslessTransform(ReadWholeFile(path), *chosen.Transform);
      WriteFileAtomically(path, turned, 0666, TLinkAtPath::Follow);
    } catch (const std::exception& e) {
      SendMessage(ExceptionMessage(e), TStatusTag::Error);
      return false;
    }
  }
  SendMessage("Processed image: " + ShownDerivedPath(*this, file, "", "") + ", " + chosen.Text, TStatusTag::Success);
  // The transform copies the EXIF block unchanged, so a picture turned for orientation 6 would
  // still say 6 and be turned again by a viewer or the next run. A fixed transform leaves the
  // orientation as it is.
  if (transform_ == jptExifAuto && chosen.Transform) return ResetOrientation(path);
  return true;
}

bool TKWJPEGLosslessTransformAction::ResetOrientation(const std::string& path) {
  try {
    std::string bytes = ReadWholeFile(path);
    // When there is nothing to patch the file is not written again, and that counts as success.
    if (PatchExifOrientation(bytes, 1)) WriteFileAtomically(path, bytes, 0666, TLinkAtPath::Follow);
  } catch (const std::exception& e) {
    SendMessage("Error updating EXIF information: " + ExceptionMessage(e), TStatusTag::Error);
    return false;
  }
  return true;
}

}  // namespace quillon
