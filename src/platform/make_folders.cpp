#include "platform/make_folders.h"

#include <sys/stat.h>

#include <cerrno>

namespace quillon {

bool MakeFolders(const std::string& folder, unsigned mode) {
  if (folder.empty()) {
    errno = ENOENT;
    return false;
  }
  for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    std::string part = folder.substr(0, end);
    if (::mkdir(part.c_str(), mode_t(mode)) != 0 && errno != EEXIST) return false;
    if (end == std::string::npos) break;
  }
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  return true;
}

}  // namespace quillon
