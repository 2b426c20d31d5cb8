#include "platform/special_folders.h"

#include "platform/environment.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace quillon {

namespace {

// An absolute path without trailing "/" ("/" itself stays); empty for anything else.
std::string AbsoluteOrEmpty(std::string_view value) {
  if (value.empty() || value.front() != '/') return {};
  std::string path(value);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string Variable(std::string_view name) {
  return TProcessEnvironment::GetOrEmpty(name);
}

std::string AbsoluteVariable(std::string_view name) { return AbsoluteOrEmpty(Variable(name)); }

// The first absolute entry of a colon-separated list such as $XDG_CONFIG_DIRS.
std::string FirstOfList(std::string_view name, std::string_view fallback) {
  std::string list = Variable(name);
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string entry = AbsoluteOrEmpty(std::string_view(list).substr(start, end - start));
    if (!entry.empty()) return entry;
    start = end + 1;
  }
  return std::string(fallback);
}

std::string JoinFolder(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string UnderHome(std::string_view relative) { return JoinFolder(HomeFolder(), relative); }

// A folder named in the user's user-dirs.dirs: lines of NAME="$HOME/relative" or NAME="/absolute".
std::string UserDirectory(std::string_view name, std::string_view fallbackUnderHome) {
  std::ifstream file(JoinFolder(SpecialFolderPath(TSpecialFolder::UserSettings), "user-dirs.dirs"));
  std::string line;
  while (std::getline(file, line)) {
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    std::string_view text = std::string_view(line).substr(start);
    if (text.substr(0, name.size()) != name || text.substr(name.size(), 1) != "=") continue;
    std::string_view value = text.substr(name.size() + 1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) value.remove_suffix(1);
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    value = value.substr(1, value.size() - 2);
    std::string path;
    if (value.substr(0, 5) == "$HOME") {
      path = HomeFolder() + std::string(value.substr(5));
    } else {
      path = std::string(value);
    }
    if (std::string absolute = AbsoluteOrEmpty(path); !absolute.empty()) return absolute;
  }
  return UnderHome(fallbackUnderHome);
}

std::string DefaultPath(TSpecialFolder folder) {
  switch (folder) {
    case TSpecialFolder::UserSettings: {
      std::string path = AbsoluteVariable("XDG_CONFIG_HOME");
      return path.empty() ? UnderHome(".config") : path;
    }
    case TSpecialFolder::MachineSettings:
      return FirstOfList("XDG_CONFIG_DIRS", "/etc/xdg");
    case TSpecialFolder::UserData: {
      std::string path = AbsoluteVariable("XDG_DATA_HOME");
      return path.empty() ? UnderHome(".local/share") : path;
    }
    case TSpecialFolder::MachineData:
      return FirstOfList("XDG_DATA_DIRS", "/usr/local/share");
    case TSpecialFolder::Documents: {
      std::string path = AbsoluteVariable("XDG_DOCUMENTS_DIR");
      return path.empty() ? UserDirectory("XDG_DOCUMENTS_DIR", "Documents") : path;
    }
    case TSpecialFolder::CommonDocuments: {
      std::string path = AbsoluteVariable("XDG_PUBLICSHARE_DIR");
      return path.empty() ? UserDirectory("XDG_PUBLICSHARE_DIR", "Public") : path;
    }
    case TSpecialFolder::CommonFiles:
      return "/usr/local/lib";
    case TSpecialFolder::Temporary: {
      std::string path = AbsoluteVariable("TMPDIR");
      return path.empty() ? "/tmp" : path;
    }
    case TSpecialFolder::Runtime: {
      std::string path = AbsoluteVariable("XDG_RUNTIME_DIR");
      if (!path.empty()) return path;
      return JoinFolder(SpecialFolderPath(TSpecialFolder::Temporary), "quillon-runtime-" + std::to_string(::geteuid()));
    }
    case TSpecialFolder::UserRegistry:
      return JoinFolder(JoinFolder(SpecialFolderPath(TSpecialFolder::UserSettings), kProductFolderName), "Registry");
    case TSpecialFolder::MachineRegistry:
      return JoinFolder(JoinFolder(JoinFolder(SpecialFolderPath(TSpecialFolder::MachineSettings), kMakerFolderName), kProductFolderName),
                  "Registry");
    case TSpecialFolder::MachineLocks:
      return JoinFolder(JoinFolder(JoinFolder(SpecialFolderPath(TSpecialFolder::MachineSettings), kMakerFolderName), kProductFolderName),
                  "Locks");
    case TSpecialFolder::ManagedRuntimeLibrary:
      return "/usr/lib/mono";
    case TSpecialFolder::System:
      return "/usr/bin";
  }
  return {};
}

}  // namespace

std::string_view SpecialFolderVariable(TSpecialFolder folder) {
  switch (folder) {
    case TSpecialFolder::UserSettings: return "QUILLON_USER_SETTINGS_DIR";
    case TSpecialFolder::MachineSettings: return "QUILLON_MACHINE_SETTINGS_DIR";
    case TSpecialFolder::UserData: return "QUILLON_USER_DATA_DIR";
    case TSpecialFolder::MachineData: return "QUILLON_MACHINE_DATA_DIR";
    case TSpecialFolder::Documents: return "QUILLON_DOCUMENTS_DIR";
    case TSpecialFolder::CommonDocuments: return "QUILLON_COMMON_DOCUMENTS_DIR";
    case TSpecialFolder::CommonFiles: return "QUILLON_COMMON_FILES_DIR";
    case TSpecialFolder::Temporary: return "QUILLON_TEMP_DIR";
    case TSpecialFolder::Runtime: return "QUILLON_RUNTIME_DIR";
    case TSpecialFolder::UserRegistry: return "QUILLON_USER_REGISTRY_DIR";
    case TSpecialFolder::MachineRegistry: return "QUILLON_MACHINE_REGISTRY_DIR";
    case TSpecialFolder::MachineLocks: return "QUILLON_MACHINE_LOCKS_DIR";
    case TSpecialFolder::ManagedRuntimeLibrary: return "QUILLON_MANAGED_RUNTIME_DIR";
    case TSpecialFolder::System: return "QUILLON_SYSTEM_DIR";
  }
  return {};
}

std::string SpecialFolderPath(TSpecialFolder folder) {
  std::string overridden = AbsoluteVariable(SpecialFolderVariable(folder));
  return overridden.empty() ? DefaultPath(folder) : overridden;
}

std::string HomeFolder() {
  std::string home = AbsoluteVariable("HOME");
  if (!home.empty()) return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? std::size_t(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    home = AbsoluteOrEmpty(found->pw_dir);
  return home.empty() ? "/" : home;
}

}  // namespace quillon
