/*
 * Works out where a project's run log lies, and probes and deletes the files that go with it.
 * ProjectLogFileName takes the extension from the project version, then settles the name, and last
 * lets a location file move it to another folder. Whether a log is in use is read from an flock on
 * a lock file beside it, which PreCheckProjectLogfile and IsLogFileHeld try without waiting and
 * give up at once. Their answers hold only for that moment, so opening the log can still fail
 * afterwards.
 */
#include "core/stepping/project_log_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>

#include "core/base/errno_text.h"
#include "core/base/guid.h"
#include "core/base/names.h"
#include "core/logging/log_file_names.h"
#include "core/utils/ini/ini_file.h"
#include "core/utils/path_utils.h"
#include "core/utils/windows_utils.h"
#include "platform/make_folders.h"

namespace quillon {
namespace {

// stat follows symbolic links, so a link to a regular file counts. A failure of any kind, such as
// a folder that may not be searched, reads as no file.
bool FileExists(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FolderExists(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string::size_type NameStart(std::string_view path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? 0 : slash + 1;
}

std::string ChangeExtension(std::string_view fileName, std::string_view extension) {
  const auto start = NameStart(fileName);
  const auto dot = fileName.rfind('.');
  // A dot before the file name belongs to a folder: "/a.b/run" with ".tqlcfg" gives
  // "/a.b/run.tqlcfg", while "/a/run.log5" with ".tq5lck" gives "/a/run.tq5lck".
  const auto end = dot == std::string_view::npos || dot < start ? fileName.size() : dot;
  return std::string(fileName.substr(0, end)) + std::string(extension);
}

// The folder the location file names for this machine and user, or empty.
std::string ConfiguredFolder(const std::string& configFile, const TLogFolderExpander& expandFolder) {
  TQuillonIniFile ini(configFile);
  const std::string machine = TWindowsUtils::MachineName();
  const std::string user = TWindowsUtils::WindowsUserID();
  // The most specific entry comes first. For machine PC1 and user ann the order is ann under PC1,
  // default under PC1, ann under default, and default under default.
  const std::array<std::pair<std::string, std::string>, 4> keys = {
      {{machine, user}, {machine, "default"}, {"default", user}, {"default", "default"}}};
  for (const auto& [section, name] : keys) {
    const std::string text = ini.ReadString(section, name, "");
    if (text.empty()) continue;
    std::string folder = expandFolder ? expandFolder(text) : text;
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    // A folder that neither exists nor can be made does not end the search; the next, more general
    // entry is tried.
    if (!folder.empty() && (FolderExists(folder) || MakeFolders(folder))) return folder;
  }
  return {};
}

}  // namespace

TProjectFileVersion ProjectFileVersionOf(std::string_view fileName) {
  const auto start = NameStart(fileName);
  const auto dot = fileName.rfind('.');
  if (dot == std::string_view::npos || dot < start) return tq5;
  const std::string extension = LowerAscii(fileName.substr(dot));
  if (extension == ".tqp" || extension == ".tqz") return tq1;
  if (extension == ".tqp2" || extension == ".tqz2") return tq2;
  if (extension == ".tqp3" || extension == ".tqz3") return tq3;
  if (extension == ".tqp4" || extension == ".tqz4") return tq4;
  return tq5;
}

std::string ProjectLogFileName(const std::string& projectFile, TProjectFileVersion version, TProjectLogMode mode,
                               const TLogFolderExpander& expandFolder) {
  if (projectFile.empty()) return {};
  const bool older = version == tq1 || version == tq2 || version == tq3 || version == tq4;
  const std::string extension = older ? ".log4" : ".log5";
  // Both spellings are looked for beside the project, even when a location file then moves the log
  // to another folder.
  std::string name = SanitiseTextOld(projectFile) + extension;
  if (!FileExists(name)) name = SanitiseText(projectFile) + extension;
  if (mode != TProjectLogMode::UseConfig) return name;

  const std::string configFile = ChangeExtension(projectFile, ".tqlcfg");
  if (!FileExists(configFile)) return name;
  const std::string folder = ConfiguredFolder(configFile, expandFolder);
  if (folder.empty()) return name;
  // ConfiguredFolder strips trailing separators but leaves a lone "/", so the root folder must not
  // get a second one.
  return folder + (folder.back() == '/' ? "" : "/") + name.substr(NameStart(name));
}

std::string NewTemporaryLogFileName() {
  std::string guid = NewGuidString();
  // Drops the opening and closing brace: of 38 characters, the 36 from position 1 remain.
  guid = guid.substr(1, guid.size() - 2);
  return SanitiseLogFileName(TPathUtils::GetTemporaryPath() + "/KWTempLog-" + guid + ".log5");
}

bool PreCheckProjectLogfile(const std::string& logFile, std::string& message) {
  message.clear();
  // A log that does not exist passes before the lock file is touched, so the check leaves no lock
  // file behind for it.
  if (logFile.empty() || !FileExists(logFile)) return true;
  if (IsFileReadOnly(logFile)) {
    message = "Log file is read only: " + logFile;
    return false;
  }
  // The lock file replaces the log's extension, so "run.log4" and "run.log5" in one folder share
  // "run.tq5lck".
  const std::string lockFile = ChangeExtension(logFile, ".tq5lck");
  // Creates the lock file when it is missing, and it stays there after the check.
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    message = "Cannot open " + lockFile + ": " + ErrnoText(errno);
    return false;
  }
  // An flock belongs to the open file, not to the process, so a lock this process holds through
  // another descriptor makes the attempt fail as well.
  const bool unlocked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (!unlocked) message = "Log file is locked by another Tessera instance: " + logFile;
  ::close(fd);  // also gives the lock up
  return unlocked;
}

bool IsLogFileHeld(const std::string& logFile) {
  if (logFile.empty() || !FileExists(logFile)) return false;
  // Opened without O_CREAT, so asking creates nothing; with no lock file to open, the log counts
  // as not held.
  const int fd = ::open(ChangeExtension(logFile, ".tq5lck").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // A shared lock conflicts only with an exclusive one, so two processes asking at once do not
  // take each other for a holder. Only EWOULDBLOCK means held; other flock errors answer false.
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

void DeleteLogFile(const std::string& logFile) {
  if (logFile.empty()) return;
  std::error_code ignored;
  // The lock file takes the place of the extension, but the database's files append to the full
  // name, as in "run.log5-wal". Nothing here looks at the lock, so a caller has to ask
  // IsLogFileHeld first if the log may be in use.
  for (const std::string& name : {logFile, ChangeExtension(logFile, ".tq5lck"), logFile + "-wal", logFile + "-shm"}) {
    std::filesystem::remove(name, ignored);
  }
}

// A file that is missing or cannot be examined is not read-only. The test reads the owner's
// permission bit, not whether this process could write.
bool IsFileReadOnly(const std::string& fileName) {
  struct stat info {};
  return ::stat(fileName.c_str(), &info) == 0 && (info.st_mode & S_IWUSR) == 0;
}

}  // namespace quillon
