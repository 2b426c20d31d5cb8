#include "plugins/file/files/special_files.h"

#include "core/base/shown_name.h"
#include "platform/filesystem/file_system.h"

namespace quillon {

bool IsSpecialFile(IFileSystem& files, const std::string& path) {
  TFileEntry entry;
  return files.GetKind(path, entry) == 0 && entry.Kind == TEntryKind::Special;
}

bool IsSpecialFile(const std::string& path) { return IsSpecialFile(LocalFileSystem(), path); }

std::string SpecialFileText(const std::string& path) {
  return ShownName(path) + ": neither a file nor a folder (a pipe, a device or a socket)";
}

std::string SpecialFileSkipped(const std::string& path) { return "Skipping " + SpecialFileText(path); }

}  // namespace quillon
