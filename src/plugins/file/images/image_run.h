// What the two image actions share around the image work: the output location expanded once a
// run, one file or each file of a file set (with the stop check and progress before each), and
// the place each image's result goes.
#pragma once

#include <functional>
#include <string>

#include "plugins/file/images/image_types.h"

namespace quillon {

class TKWAction;

struct TImageSource {
  TInputImage Input = SingleImage;
  std::string InputFilename;
  std::string InputFileset;
  TOutputLocation Location = EditInputImages;
  std::string OutputDir;
  std::string OutputFilename;
  bool PreserveDirs = false;
  // Whether the file set's size is logged before its images.
  bool AnnounceFileSet = false;
};

// The path of the input file's folder below base, with a trailing "/": empty when base's
// names (ignoring case) are not the first names of the file's folder, so a file outside the
// base lands straight in the output folder.
std::string RelativeFolderBelow(const std::string& base, const std::string& fileFolder);

class TImageRun {
 public:
  // Handles one image; the base folder ends in "/".
  using TProcessImage = std::function<bool(const std::string& file, const std::string& base)>;

  TImageRun(TKWAction& action, const TImageSource& source) : action_(action), source_(source) {}

  // Expands the output location, then hands over the one file or each file of the set in
  // turn; false at the first failure (logged).
  bool Execute(const TProcessImage& process);

  // Where the image goes, its extension unchanged: the input itself, the new file name, or a
  // file of the output folder (made with its parents when missing); false when the folder
  // could not be made (logged).
  bool OutputPathFor(const std::string& file, const std::string& base, std::string& path);

 private:
  bool ExpandOutput();
  bool RunFileSet(const TProcessImage& process);

  TKWAction& action_;
  const TImageSource& source_;
  // The run's expanded output folder (with a trailing "/") and file name.
  std::string outputDir_;
  std::string outputFilename_;
};

}  // namespace quillon
