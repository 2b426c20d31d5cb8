// Which plug-in packages the command-line runner loads: the list the user named, else the
// packages the settings know, else the plug-ins installed beside the program.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quillon {

// The ";"-separated list with each relative name made absolute against the current folder.
std::string AbsolutePackageList(const std::string& list, const std::string& currentFolder);

// The plug-in libraries ("libKW*.so") in the folder, sorted by name, ";"-separated.
std::string InstalledPackageList(const std::string& folder);

// Whether any enabled entry of the settings names a plug-in library.
bool SettingsNamePlugins(const std::vector<std::pair<std::string, bool>>& entries);

// The list to hand the package loader: the user's (absolute), empty to let the loader read
// the settings, or the installed plug-ins when the settings name none. packages is unset when
// the user gave no list; a given empty list loads nothing (nullopt answer).
std::optional<std::string> ChoosePackageList(const std::optional<std::string>& packages,
                                             const std::string& currentFolder, const std::string& programFolder,
                                             const std::vector<std::pair<std::string, bool>>& settingsEntries);

}  // namespace quillon
