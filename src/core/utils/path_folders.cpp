// The folder queries of TPathUtils: where the special folders, the temporary folder and the
// running program are.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "core/utils/mini_reg.h"
#include "core/utils/path_utils.h"
#include "platform/make_folders.h"
#include "platform/special_folders.h"

namespace quillon {

namespace {

// PREFIX/kind/quillon/ for a program folder PREFIX/bin/ when that folder exists; empty otherwise.
std::string InstalledFolder(const std::string& programFolder, const char* kind) {
  const std::string binTail = "/bin/";
  // The size test comes first because the subtraction in compare would wrap around for a shorter
  // text.
  if (programFolder.size() < binTail.size() ||
      programFolder.compare(programFolder.size() - binTail.size(), binTail.size(), binTail) != 0) {
    return {};
  }
  // The + 1 keeps the slash before "bin": "/usr/bin/" has 9 characters, 9 - 5 + 1 = 5 leaves
  // "/usr/", and kind "lib" gives "/usr/lib/quillon/".
  const std::string folder = programFolder.substr(0, programFolder.size() - binTail.size() + 1) + kind + "/quillon/";
  struct stat info;
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? folder : std::string();
}

// stat follows symbolic links, so a link to a folder counts as one. Every failure of stat, a
// denied permission included, counts as no folder.
bool IsFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder, which must exist, raised with the caller's beginning when it does not.
std::string ExistingFolder(TSpecialFolder folder, std::string_view errorPrefix, bool trailingSeparator) {
  // The folder is only checked here, not created, unlike the temporary folder in GetTemporaryPath.
  std::string path = SpecialFolderPath(folder);
  if (!IsFolder(path)) throw EPathError(std::string(errorPrefix) + "Specified folder does not exist");
  if (trailingSeparator && !path.ends_with('/')) path += '/';
  return path;
}

}  // namespace

std::string TPathUtils::GetSysDirectory() { return SpecialFolderPath(TSpecialFolder::System); }

std::string TPathUtils::GetWinDirectory() { return "/usr"; }

std::string TPathUtils::GetTemporaryPath() {
  std::string path = SpecialFolderPath(TSpecialFolder::Temporary);
  while (path.size() > 1 && path.ends_with('/')) path.pop_back();
  // An existing folder skips MakeFolders. After creating, the path is tested again, so what is
  // returned was a folder at that moment. It carries no trailing slash, except when it is "/"
  // itself.
  if (!IsFolder(path) && !(MakeFolders(path) && IsFolder(path))) {
    throw EPathError("Unable to find/create temporary path: " + path);
  }
  return path;
}

std::string TPathUtils::GetUserAppDataFolder() {
  // With false no separator is added, so a caller that appends a name must supply one; the folder
  // queries below pass true.
  return ExistingFolder(TSpecialFolder::UserSettings, "Unable to get Application Data folder path for user : ",
                        false);
}

std::string TPathUtils::GetMyDocumentsFolder() {
  return ExistingFolder(TSpecialFolder::Documents, "Error getting My Documents folder : ", true);
}

std::string TPathUtils::GetCommonFilesFolder() {
  return ExistingFolder(TSpecialFolder::CommonFiles, "Error getting Common Files folder : ", true);
}

std::string TPathUtils::GetCommonAppDataFolder() {
  return ExistingFolder(TSpecialFolder::MachineSettings, "Error getting All Users\\Application Data folder : ", true);
}

std::string TPathUtils::GetCommonDocumentsFolder() {
  return ExistingFolder(TSpecialFolder::CommonDocuments, "Error getting All Users\\Documents folder : ", true);
}

std::string TPathUtils::GetProgramFolder() {
  std::string exe(PATH_MAX, '\0');
  // readlink writes no terminating null and returns the byte count, so the buffer is cut to that
  // length before use.
  const ssize_t length = ::readlink("/proc/self/exe", exe.data(), exe.size());
  if (length <= 0) return "./";
  exe.resize(std::size_t(length));
  // The last slash is kept: "/usr/bin/tool" gives "/usr/bin/". InstalledFolder relies on it when
  // it looks for "/bin/" at the end.
  return exe.substr(0, exe.rfind('/') + 1);
}

std::string TPathUtils::GetAppPath() {
  const std::string program = GetProgramFolder();
  // An empty answer means the program is not in a "bin" folder or has no "lib/quillon" folder
  // beside it; the program's own folder then serves instead.
  const std::string installed = InstalledFolder(program, "lib");
  return installed.empty() ? program : installed;
}

std::string TPathUtils::GetAppDataPath() {
  const std::string program = GetProgramFolder();
  const std::string installed = InstalledFolder(program, "share");
  return installed.empty() ? program : installed;
}

std::string TPathUtils::GetAppPathForApplication(std::string_view exeName) {
  // The registry routines take the part after the last "\" as the value name, so the closing "\"
  // makes the whole text the key and leaves the value name empty.
  const std::string path = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + std::string(exeName) + "\\";
  std::string value;
  // Each getter accepts exactly one value type, so both are tried. A value found by the second
  // comes back with its variables unexpanded.
  if (RegGetString(TRegistryRoot::LocalMachine, path, value)) return value;
  if (RegGetExpandString(TRegistryRoot::LocalMachine, path, value)) return value;
  return {};
}

}  // namespace quillon
