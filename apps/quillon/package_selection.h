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

// Whether a -packages list names a plug-in library (a ".so" file) among its action packages:
// a list of action packages alone leaves the choice of plug-ins to the defaults.
bool ListNamesPlugins(const std::string& list);

// Whether any enabled entry of the settings names a plug-in library.
bool SettingsNamePlugins(const std::vector<std::pair<std::string, bool>>& entries);

// Whether every library among files (".so" names, "file=description" lines too; anything else
// is no plug-in) is one of the program's own plug-ins: a "libKW*.so" in programFolder, a
// relative name counting from there. What those register is looked up before any run uses it,
// so a list of them alone can wait until first needed; another package may register what a
// run uses without asking (a system variable) and loads at start.
bool OnlyProgramPlugins(const std::vector<std::string>& files, const std::string& programFolder);

// The list to hand the package loader: the user's (absolute), empty to let the loader read
// the settings, or the installed plug-ins when the settings name none. packages is unset when
// the user gave no list; a given empty list loads nothing (nullopt answer).
std::optional<std::string> ChoosePackageList(const std::optional<std::string>& packages,
                                             const std::string& currentFolder, const std::string& programFolder,
                                             const std::vector<std::pair<std::string, bool>>& settingsEntries);

}  // namespace quillon
