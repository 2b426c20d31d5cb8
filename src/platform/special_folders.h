// The one place that says where the system keeps its files by default: settings, data,
// documents, temporary and runtime files and the registry store. Each folder follows the XDG
// base-directory rules and can be moved by an environment variable of its own, so that tests
// and sandboxed runs never touch the real home.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

// The folders the product's files live in below the settings and data folders.
constexpr std::string_view kMakerFolderName = "Quillon";
constexpr std::string_view kProductFolderName = "Tessera5";

enum class TSpecialFolder {
  UserSettings,     // the user's settings (roaming application data): $XDG_CONFIG_HOME, ~/.config
  MachineSettings,  // settings for all users (common application data): first of $XDG_CONFIG_DIRS, /etc/xdg
  UserData,         // the user's application data: $XDG_DATA_HOME, ~/.local/share
  MachineData,      // application data for all users: first of $XDG_DATA_DIRS, /usr/local/share
  Documents,        // the user's documents: XDG_DOCUMENTS_DIR (user-dirs.dirs), ~/Documents
  CommonDocuments,  // documents shared with other users: XDG_PUBLICSHARE_DIR (user-dirs.dirs), ~/Public
  CommonFiles,      // components shared by programs: /usr/local/lib
  Temporary,        // $TMPDIR, /tmp
  Runtime,          // sockets and locks of running instances: $XDG_RUNTIME_DIR, else a private folder under Temporary
  UserRegistry,     // the registry store of the current user's keys: UserSettings/Tessera5/Registry
  MachineRegistry,  // the registry store of the machine's keys: MachineSettings/Quillon/Tessera5/Registry
  MachineLocks,     // lock files every user's processes share: MachineSettings/Quillon/Tessera5/Locks
  ManagedRuntimeLibrary,  // the managed runtime's framework folders, when one is installed: /usr/lib/mono
  System,           // where the system's own programs lie (the tools some actions run): /usr/bin
};

// The absolute path of the folder, without a trailing "/". The environment variable that
// SpecialFolderVariable names wins when it holds an absolute path; relative values are
// ignored, as the XDG rules ask. Nothing is created.
std::string SpecialFolderPath(TSpecialFolder folder);

// "QUILLON_USER_SETTINGS_DIR", "QUILLON_TEMP_DIR", ...
std::string_view SpecialFolderVariable(TSpecialFolder folder);

// The user's home folder: $HOME, else the password database's entry.
std::string HomeFolder();

}  // namespace quillon
