/*
 * Finds type libraries, the assembly cache and assembly folders through the registry, and answers
 * with an empty string when nothing is found. Each lookup has a form that works on a store passed
 * in and a shorter one that gets a store from NewRegistryStore for that single call. Values are
 * read through ReadText, which accepts only text types, while FindAssemblyPath looks at key names
 * alone.
 */
#include "plugins/dotnet/utils/dotnet_registry_lookups.h"

#include <algorithm>
#include <vector>

#include "core/base/names.h"
#include "core/utils/path_utils.h"

namespace quillon {

namespace {

constexpr std::string_view kAssemblyFoldersKey = "SOFTWARE\\Microsoft\\.NETFramework\\AssemblyFolders\\";
constexpr std::string_view kPrimaryInteropKey = "primary interop assemblies";
// Linux has no system drive: the folder Windows keeps on it, rooted.
constexpr std::string_view kPrimaryInteropFolder = "/Program Files/Microsoft.NET/Primary Interop Assemblies/";

// A string value up to its terminating null; false for a missing value or one of another type.
bool ReadText(IRegistryStore& store, TRegistryRoot root, std::string_view key, std::string_view name,
              std::string& text) {
  TRegistryValue value;
  // On failure the output text is left untouched. The callers rely on this: they pass an empty
  // string, and some ignore the result and return that string.
  if (!store.ReadValue(root, key, name, value)) return false;
  // Variables inside a REG_EXPAND_SZ value are not expanded; the text comes back as stored.
  if (value.Type != REG_SZ && value.Type != REG_EXPAND_SZ) return false;
  // Without a null, find gives npos and substr takes the whole value. With one, the rest is
  // dropped: "a", null, "b" gives "a".
  const std::size_t end = value.Data.find('\0');
  text = value.Data.substr(0, end);
  return true;
}

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

// Takes the lowest four bits first and puts each digit in front: 26 gives "A", then "1A". The loop
// tests at its end, so 0 still yields "0".
std::string ShortHex(uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  do {
    text.insert(text.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  return text;
}

std::string FindTypLib(IRegistryStore& store, std::string_view guid, uint32_t major, uint32_t minor, uint32_t lcid) {
  const std::string base = "TypeLib\\" + std::string(guid) + "\\";
  const std::string tail = "\\" + ShortHex(lcid) + "\\win32";
  for (const std::string& version : {ShortHex(major) + "." + ShortHex(minor),
                                     std::to_string(major) + "." + std::to_string(minor)}) {
    const std::string key = base + version + tail;
    // The first key that exists settles the search, even if its value is not readable text; the
    // decimal form is tried only when the hexadecimal key is missing.
    if (!store.KeyExists(TRegistryRoot::ClassesRoot, key)) continue;
    std::string path;
    ReadText(store, TRegistryRoot::ClassesRoot, key, "", path);
    return path;
  }
  return {};
}

std::string FindTypLib(std::string_view guid, uint32_t major, uint32_t minor, uint32_t lcid) {
  // The store lasts until the end of this statement, by which time the path has been returned by
  // value.
  return FindTypLib(*NewRegistryStore(), guid, major, minor, lcid);
}

std::string GetGACFolder(IRegistryStore& store, std::string_view windowsFolder) {
  std::string location;
  // An entry that is present but empty counts as missing, and the folder under Windows is tried
  // instead.
  if (ReadText(store, TRegistryRoot::LocalMachine, "Software\\Microsoft\\Fusion", "CacheLocation", location) &&
      !location.empty()) {
    return location;
  }
  const std::string folder = WithSlash(std::string(windowsFolder)) + "assembly/GAC/";
  return TPathUtils::DirectoryExists(folder) ? folder : std::string();
}

std::string GetGACFolder() { return GetGACFolder(*NewRegistryStore(), TPathUtils::GetWinDirectory()); }

std::string FindAssemblyKeyFolder(IRegistryStore& store, std::string_view assemblyFolderKey) {
  const std::size_t slash = assemblyFolderKey.rfind('\\');
  if (slash == std::string_view::npos) return {};
  const std::string_view name = assemblyFolderKey.substr(slash + 1);
  if (name == kPrimaryInteropKey) return std::string(kPrimaryInteropFolder);
  std::string folder;
  ReadText(store, TRegistryRoot::LocalMachine, std::string(kAssemblyFoldersKey) + std::string(name), "", folder);
  return folder;
}

std::string FindAssemblyKeyFolder(std::string_view assemblyFolderKey) {
  return FindAssemblyKeyFolder(*NewRegistryStore(), assemblyFolderKey);
}

std::string FindAssemblyPath(IRegistryStore& store, std::string_view assemblyFile, TRegistryRoot root,
                             std::string_view keyPath) {
  std::vector<std::string> names;
  if (!store.SubKeyNames(root, keyPath, names)) return {};
  // Both sides are put in upper case before the search. This matches any part of a name, so
  // "b.dll" also finds "ab.dll", and an empty assemblyFile takes the first subkey.
  const std::string wanted = UpperAscii(assemblyFile);
  for (std::string& name : names) {
    if (UpperAscii(name).find(wanted) == std::string::npos) continue;
    // Done after the match, so the search sees the name with its "|" signs. Only the local copy
    // changes: "C:|lib|a.dll" is returned as "C:/lib/a.dll".
    std::replace(name.begin(), name.end(), '|', '/');
    return name;
  }
  return {};
}

std::string FindAssemblyPath(std::string_view assemblyFile, TRegistryRoot root, std::string_view keyPath) {
  return FindAssemblyPath(*NewRegistryStore(), assemblyFile, root, keyPath);
}

}  // namespace quillon
