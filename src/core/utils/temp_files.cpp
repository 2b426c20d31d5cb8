// The temporary-file makers of TFileInfo. Both create the file, so that no other process can
// take the name between the choice and the use.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

#include "core/utils/file_info.h"
#include "core/utils/path_utils.h"

namespace quillon {

namespace {

std::string Join(std::string folder, std::string_view name) {
  if (!folder.ends_with('/')) folder += '/';
  folder += name;
  return folder;
}

}  // namespace

std::string TFileInfo::GetTemporaryFileName(std::string_view prefix, std::string_view folder) {
  try {
    std::string pattern = Join(folder.empty() ? TPathUtils::GetTemporaryPath() : std::string(folder),
                               prefix.substr(0, 3));
    pattern += "XXXXXX.tmp";
    const int fd = ::mkostemps(pattern.data(), 4, O_CLOEXEC);
    if (fd < 0) return {};
    ::close(fd);
    return pattern;
  } catch (const Exception&) {
    return {};  // no temporary folder
  }
}

std::string TFileInfo::GetUniqueTempFile(std::string_view prefix, std::string_view extension) {
  try {
    const std::string folder = TPathUtils::GetTemporaryPath();
    for (unsigned number = 0;; ++number) {
      std::string name(prefix);
      if (number > 0) name += std::to_string(number);
      name += extension;
      std::string path = Join(folder, name);
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        ::close(fd);
        return path;
      }
      if (errno != EEXIST || number == ~0u) return {};
    }
  } catch (const Exception&) {
    return {};
  }
}

}  // namespace quillon
