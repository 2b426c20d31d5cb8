/*
 * Drives an image action over one file or a file set and works out where each result goes. Execute
 * expands the output location first, because OutputPathFor later reads the expanded folder or
 * name, and then passes each file with its base folder to the callback. The callback hands both
 * back to OutputPathFor, which uses the base to rebuild subfolders below the output folder. A
 * false from the callback stops the run.
 */
#include "plugins/file/images/image_run.h"

#include <memory>
#include <vector>

#include "core/actions/base_action.h"
#include "core/actions/shown_text.h"
#include "core/base/names.h"
#include "core/base/string_list.h"
#include "core/serialization/project_object_guard.h"
#include "core/variables/filesets/fileset_interfaces.h"
#include "platform/filesystem/file_system.h"
#include "plugins/file/files/file_action_support.h"

namespace quillon {
namespace {

// Splits at "/" and drops empty and "." parts, so "/a//./b/" gives "a" and "b"; ".." is kept as a
// name.
std::vector<std::string> NamesOf(const std::string& path) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = path.find('/', start);
    const std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!name.empty() && name != ".") names.push_back(name);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return names;
}

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

// With base "/in" and folder "/In/x/y" the first names match and "x/y/" is returned. Comparing
// whole names keeps "/in" from matching "/input".
std::string RelativeFolderBelow(const std::string& base, const std::string& fileFolder) {
  const std::vector<std::string> baseNames = NamesOf(file_paths::Native(base));
  const std::vector<std::string> fileNames = NamesOf(file_paths::Native(fileFolder));
  if (baseNames.size() > fileNames.size()) return {};
  for (std::size_t i = 0; i < baseNames.size(); ++i) {
    if (!SameText(baseNames[i], fileNames[i])) return {};
  }
  std::string relative;
  for (std::size_t i = baseNames.size(); i < fileNames.size(); ++i) relative += fileNames[i] + "/";
  return relative;
}

bool TImageRun::ExpandOutput() {
  if (source_.Location == ToNewDir) {
    if (!action_.TryExpandExpression("Output Directory", source_.OutputDir, outputDir_, true)) return false;
    outputDir_ = WithSlash(file_paths::Native(outputDir_));
  } else if (source_.Location == ToNewFilename) {
    if (!action_.TryExpandExpression("Output Filename", source_.OutputFilename, outputFilename_, true)) return false;
    outputFilename_ = file_paths::Native(outputFilename_);
  }
  return true;
}

bool TImageRun::Execute(const TProcessImage& process) {
  if (!ExpandOutput()) return false;
  if (source_.Input == SingleImage) {
    std::string file;
    if (!action_.TryExpandExpression("Input Image", source_.InputFilename, file, true)) return false;
    file = file_paths::Native(file);
    // The base is the file's own folder, so PreserveDirs adds no subfolder for a single image.
    return process(file, file_paths::FolderOf(file));
  }
  // Checked before the set is looked up, since one name can hold only one image's result.
  if (source_.Location == ToNewFilename) {
    action_.SendMessage("Cannot output multiple files to same filename", TStatusTag::Error);
    return false;
  }
  return RunFileSet(process);
}

bool TImageRun::RunFileSet(const TProcessImage& process) {
  // The set stays locked until the guard goes, on every way out of the loop.
  TProjectObjectGuard guard(action_.GetProjectObjectService(), source_.InputFileset, "FileSetObject");
  auto set = std::dynamic_pointer_cast<IKWFileSet>(guard.Get());
  // Also null when the object found is not a file set.
  if (!set) {
    action_.SendMessage("File set \"" + source_.InputFileset + "\" not found.", TStatusTag::Error);
    return false;
  }
  const TStringList& files = set->GetFileList();
  const int count = files.Count();
  if (source_.AnnounceFileSet) {
    action_.SendMessage("Processing FileSet \"" + source_.InputFileset +
                            "\".  Total images in FileSet: " + std::to_string(count),
                        TStatusTag::Information);
  }
  // An empty set counts as a failed run.
  if (count == 0) return false;
  const std::string base = WithSlash(file_paths::Native(set->GetExpandedBaseDirectory()));
  for (int i = 0; i < count; ++i) {
    // Checked between images, so an image already begun is finished first.
    if (action_.GetStopSignalled()) {
      action_.SendMessage("Stop signalled... aborting", TStatusTag::Error);
      return false;
    }
    // The entries are the paths the set's walk found: a backslash in one is part of a name.
    const std::string& file = files[i];
    // The percentage counts the image about to start: the first of three shows 33, and the last
    // shows 100 before it is processed.
    action_.SendProgress("Processing image " + std::to_string(i + 1) + " of " + std::to_string(count) + " : " +
                             ShownDerivedPath(action_, file, "", ""),
                         int32_t(double(i + 1) / count * 100));
    if (!process(file, base)) return false;
  }
  return true;
}

bool TImageRun::OutputPathFor(const std::string& file, const std::string& base, std::string& path) {
  switch (source_.Location) {
    case EditInputImages:
      path = file;
      return true;
    case ToNewFilename:
      path = outputFilename_;
      return true;
    case ToNewDir:
      break;
  }
  std::string folder = outputDir_;
  // The relative part is empty or ends in "/", so the file name can follow directly: output
  // "/out/", base "/in/" and file "/in/a/b.png" lead to "/out/a/b.png".
  if (source_.PreserveDirs) folder += RelativeFolderBelow(base, file_paths::FolderOf(file));
  if (ForceFolders(LocalFileSystem(), file_paths::WithoutTrailingDelimiter(folder)) != 0) {
    action_.SendMessage("Unable to create output directory: " + ShownDerivedPath(action_, folder, "", ""),
                        TStatusTag::Error);
    return false;
  }
  const std::size_t slash = file.find_last_of('/');
  path = folder + (slash == std::string::npos ? file : file.substr(slash + 1));
  return true;
}

}  // namespace quillon
