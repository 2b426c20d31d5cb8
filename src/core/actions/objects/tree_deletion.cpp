#include "core/actions/objects/tree_deletion.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

namespace quillon {
namespace {

class TLocalFileDeletionSystem : public IFileDeletionSystem {
 public:
  int DeleteFile(const std::string& path) override { return ::unlink(path.c_str()) == 0 ? 0 : errno; }
  int RemoveDirectory(const std::string& path) override { return ::rmdir(path.c_str()) == 0 ? 0 : errno; }

  int ListFolder(const std::string& folder, std::vector<Entry>& entries) override {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return errno;
    const int fd = ::dirfd(dir);
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      bool isDirectory = entry->d_type == DT_DIR;
      if (entry->d_type == DT_UNKNOWN) {
        struct stat info {};
        isDirectory = ::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
      }
      entries.push_back({name, isDirectory});
    }
    const int error = errno;
    ::closedir(dir);
    return error;
  }

  bool IsDirectory(const std::string& path) override {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  }

  void Wait(int milliseconds) override { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
};

bool MatchesEveryEntry(const std::string& mask) { return mask == "*" || mask == "*.*"; }

std::string ErrorText(int error) { return std::system_category().message(error); }

}  // namespace

std::shared_ptr<IFileDeletionSystem> LocalFileDeletionSystem() {
  static const auto local = std::make_shared<TLocalFileDeletionSystem>();
  return local;
}

bool IsRootFolder(const std::string& path) {
  if (path.empty()) return false;
  std::string slashed = path;
  for (char& c : slashed) {
    if (c == '\\') c = '/';
  }
  const std::filesystem::path normal = std::filesystem::path(slashed).lexically_normal();
  return normal == "/" || (normal.has_root_directory() && !normal.has_relative_path());
}

bool TTreeDeleter::Fail(int error) {
  lastError_ = ErrorText(error);
  return false;
}

bool TTreeDeleter::DeleteFile(const std::string& path) {
  const int error = fs_.DeleteFile(path);
  return error == 0 || Fail(error);
}

bool TTreeDeleter::RemoveDirectory(const std::string& path) {
  if (IsRootFolder(path)) {
    lastError_ = "The root folder is never deleted";
    return false;
  }
  const int error = fs_.RemoveDirectory(path);
  return error == 0 || Fail(error);
}

bool TTreeDeleter::DelTree(const std::string& pattern, bool logEach, int64_t& fileCount, bool pause,
                           bool clearAttributes) {
  const size_t cut = pattern.find_last_of("/\\");
  const std::string folder = cut == std::string::npos ? std::string(".") : pattern.substr(0, cut);
  const std::string mask = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
  // "/*" leaves an empty folder part: that is the root as well.
  if (folder.empty() || IsRootFolder(folder)) {
    lastError_ = "The root folder is never deleted";
    return false;
  }
  std::vector<IFileDeletionSystem::Entry> entries;
  const int error = fs_.ListFolder(folder, entries);
  // Nothing there to delete is no failure.
  if (error == ENOENT) return true;
  if (error != 0) return Fail(error);
  const bool all = MatchesEveryEntry(mask);
  for (const auto& entry : entries) {
    if (!all && ::fnmatch(mask.c_str(), entry.Name.c_str(), 0) != 0) continue;
    const std::string path = folder + "/" + entry.Name;
    if (entry.IsDirectory) {
      if (!DeleteFolder(path, logEach, fileCount, pause, clearAttributes)) return false;
      continue;
    }
    // Clearing attributes changes nothing here: a read-only file can be deleted from a
    // folder the user may write.
    if (!DeleteFile(path)) return false;
    if (logEach) log_("Deleted: " + path, TStatusTag::Information);
    ++fileCount;
  }
  return true;
}

bool TTreeDeleter::DeleteFolder(const std::string& path, bool logEach, int64_t& fileCount, bool pause,
                                bool clearAttributes) {
  if (logEach) log_("Recursing directory [" + path + "]", TStatusTag::Information);
  if (!DelTree(path + "/*.*", logEach, fileCount, pause, clearAttributes)) return false;
  if (logEach) log_("Removing directory [" + path + "]", TStatusTag::Information);
  if (pause) fs_.Wait(100);
  if (RemoveDirectory(path)) return true;
  log_(lastError_ + " : Retrying...", TStatusTag::Warning);
  fs_.Wait(1000);
  return RemoveDirectory(path);
}

}  // namespace quillon
