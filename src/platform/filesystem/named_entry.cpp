#include "platform/filesystem/named_entry.h"

#include <sys/stat.h>

#include "platform/environment.h"
#include "platform/filesystem/file_system.h"

namespace quillon {

std::string EntryPath(std::string_view path) {
  for (;;) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    // "x/." is x; "/." is "/".
    if (path.size() < 2 || !path.ends_with("/.")) break;
    path.remove_suffix(path.size() == 2 ? 1 : 2);
  }
  return std::string(path);
}

bool NamesLink(IFileSystem& files, const std::string& path) {
  TFileEntry entry;
  return files.GetEntry(EntryPath(path), entry) == 0 && entry.IsLink;
}

bool IsRootFolder(const std::string& path, const std::string& root) {
  if (path.empty()) return false;
  std::string slashed = path;
  for (char& c : slashed) {
    if (c == '\\') c = '/';
  }
  struct stat entry {};
  if (::lstat(EntryPath(slashed).c_str(), &entry) != 0 || !S_ISDIR(entry.st_mode)) return false;
  struct stat top {};
  if (::stat(root.c_str(), &top) != 0) return false;
  return entry.st_dev == top.st_dev && entry.st_ino == top.st_ino;
}

bool IsRootFolder(const std::string& path) {
  if (IsRootFolder(path, "/")) return true;
  const std::string standIn = TProcessEnvironment::GetOrEmpty(kRootStandInVariable);
  return !standIn.empty() && IsRootFolder(path, standIn);
}

}  // namespace quillon
