#include "plugins/file/files/file_action_support.h"

#include <cerrno>

#include "core/actions/base_action.h"
#include "core/base/wait_clock.h"
#include "core/utils/path_text.h"
#include "platform/filesystem/file_system.h"

namespace quillon {

IFileSystem& TFileSystemUser::Files() const { return fileSystem_ ? *fileSystem_ : LocalFileSystem(); }

IWaitClock& TFileSystemUser::Clock() const {
  if (clock_) return *clock_;
  static const std::shared_ptr<IWaitClock> system = SystemWaitClock();
  return *system;
}

namespace file_paths {

std::string Native(std::string_view path) { return path_text::ToSlashes(path); }

std::string Join(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && path.back() != '/') path += '/';
  return path.append(name);
}

std::string WithoutTrailingDelimiter(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return std::string(path);
}

std::string FolderOf(std::string_view path) {
  const size_t cut = path.rfind('/');
  return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

bool HasWildcards(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

}  // namespace file_paths

int ForceFolders(IFileSystem& files, const std::string& folder, std::vector<std::string>* made) {
  const std::string path = file_paths::WithoutTrailingDelimiter(folder);
  if (path.empty()) return 0;
  TFileEntry entry;
  if (files.GetEntry(path, entry) == 0) return entry.Kind == TEntryKind::Directory ? 0 : ENOTDIR;
  const size_t cut = path.rfind('/');
  if (cut != std::string::npos && cut > 0) {
    if (const int error = ForceFolders(files, path.substr(0, cut), made)) return error;
  }
  const int error = files.MakeFolder(path);
  if (error == 0 && made != nullptr) made->push_back(path);
  // Another run may have made it meanwhile.
  return error == EEXIST && FolderExists(files, path) ? 0 : error;
}

bool FolderExists(IFileSystem& files, const std::string& path) {
  TFileEntry entry;
  return files.GetEntry(path, entry) == 0 && entry.Kind == TEntryKind::Directory;
}

bool FileExists(IFileSystem& files, const std::string& path) {
  TFileEntry entry;
  return files.GetEntry(path, entry) == 0 && entry.Kind == TEntryKind::File;
}

TMessageGroupScope::TMessageGroupScope(TKWAction& action, bool open, const std::string& name)
    : action_(action), open_(open) {
  if (open_) action_.StartMessageGroup(name, gtMessages, TStatusTag::Information);
}

TMessageGroupScope::~TMessageGroupScope() {
  try {
    Close();
  } catch (...) {  // a destructor never throws; the failure that got us here is reported
  }
}

void TMessageGroupScope::Close() {
  if (!open_) return;
  open_ = false;
  action_.EndMessageGroup(TStatusTag::Information);
}

}  // namespace quillon
