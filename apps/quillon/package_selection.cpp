#include "quillon/package_selection.h"

#include <algorithm>
#include <filesystem>

#include "core/base/names.h"

namespace quillon {

namespace {

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string FileNameOf(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) {
    if (!text.empty()) text += ';';
    text += part;
  }
  return text;
}

}  // namespace

std::string AbsolutePackageList(const std::string& list, const std::string& currentFolder) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = list.find(';', start);
    std::string part = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!part.empty()) {
      if (part.front() != '/') part = (std::filesystem::path(currentFolder) / part).lexically_normal().string();
      parts.push_back(part);
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return Joined(parts);
}

std::string InstalledPackageList(const std::string& folder) {
  std::vector<std::string> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("libKW", 0) == 0 && EndsWith(name, ".so") && entry.is_regular_file(error)) {
      found.push_back(entry.path().string());
    }
  }
  std::sort(found.begin(), found.end());
  return Joined(found);
}

bool OnlyProgramPlugins(const std::vector<std::string>& files, const std::string& programFolder) {
  const std::filesystem::path folder = (std::filesystem::path(programFolder) / "").lexically_normal().parent_path();
  for (std::string file : files) {
    file = file.substr(0, file.find('='));
    // As the loader reads a name: only a leading "/" makes it absolute.
    const bool absolute = !file.empty() && file.front() == '/';
    std::replace(file.begin(), file.end(), '\\', '/');
    const std::string name = FileNameOf(file);
    if (name.size() < 3 || !SameText(std::string_view(name).substr(name.size() - 3), ".so")) continue;
    if (!absolute) file.erase(0, file.find_first_not_of('/'));
    const std::filesystem::path path = absolute ? std::filesystem::path(file) : folder / file;
    if (name.rfind("libKW", 0) != 0 || path.lexically_normal().parent_path() != folder) return false;
  }
  return true;
}

bool ListNamesPlugins(const std::string& list) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = list.find(';', start);
    const std::string part = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string name = FileNameOf(part.substr(0, part.find('=')));
    if (name.size() >= 3 && SameText(std::string_view(name).substr(name.size() - 3), ".so")) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

bool SettingsNamePlugins(const std::vector<std::pair<std::string, bool>>& entries) {
  return std::any_of(entries.begin(), entries.end(), [](const auto& entry) {
    const std::string name = FileNameOf(entry.first);
    return entry.second && EndsWith(name, ".so");
  });
}

std::optional<std::string> ChoosePackageList(const std::optional<std::string>& packages,
                                             const std::string& currentFolder, const std::string& programFolder,
                                             const std::vector<std::pair<std::string, bool>>& settingsEntries) {
  if (packages) {
    std::string list = AbsolutePackageList(*packages, currentFolder);
    if (list.empty()) return std::nullopt;
    return list;
  }
  if (SettingsNamePlugins(settingsEntries)) return std::string();
  std::string installed = InstalledPackageList(programFolder);
  if (installed.empty()) return std::nullopt;
  return installed;
}

}  // namespace quillon
