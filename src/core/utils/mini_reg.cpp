/*
 * Reads and writes single registry values named by one path string, and reports success as a bool.
 * Most calls split the path into key and value name, then run one operation on a store through
 * Try, which turns exceptions into false. Set and Get carry raw bytes with a type; the typed
 * functions above them add or strip terminating nulls and lay out numbers. The enumerating
 * functions and RegDelKey treat the whole path as a key instead.
 */
#include "core/utils/mini_reg.h"

#include <algorithm>
#include <vector>

namespace quillon {

namespace {

// Splits at the last "\": the key path before it, the value name after it.
bool SplitPath(std::string_view path, std::string_view& key, std::string_view& name) {
  // "Software\App\Width" gives the key "Software\App" and the name "Width"; a trailing backslash
  // gives an empty name. Both results are views into the path and live no longer than it does.
  std::size_t slash = path.rfind('\\');
  if (slash == std::string_view::npos) return false;
  key = path.substr(0, slash);
  name = path.substr(slash + 1);
  return true;
}

// Runs a store operation; a store that cannot be read or written counts as a failure.
template <class Operation>
bool Try(Operation operation) {
  try {
    // Each call gets its own store, a temporary that lives until the operation has returned.
    return operation(*NewRegistryStore());
  } catch (const std::exception&) {
    return false;
  }
}

bool Set(TRegistryRoot root, std::string_view path, uint32_t type, std::string data) {
  std::string_view key, name;
  if (!SplitPath(path, key, name)) return false;
  // The data is moved out of the local, which works because Try runs the operation once.
  return Try([&](IRegistryStore& store) { return store.WriteValue(root, key, name, TRegistryValue{type, std::move(data)}); });
}

bool Get(TRegistryRoot root, std::string_view path, TRegistryValue& value) {
  std::string_view key, name;
  if (!SplitPath(path, key, name)) return false;
  return Try([&](IRegistryStore& store) { return store.ReadValue(root, key, name, value); });
}

bool GetText(TRegistryRoot root, std::string_view path, uint32_t type, std::string& text) {
  TRegistryValue value;
  // The type must match exactly, so an expandable string is not returned as a plain one. On
  // failure the caller's text is untouched.
  if (!Get(root, path, value) || value.Type != type) return false;
  text = std::move(value.Data);
  if (type == REG_SZ) {
    // Without a null, find gives npos and the minimum keeps the whole text.
    text.resize(std::min(text.size(), text.find('\0')));
  } else if (!text.empty() && text.back() == '\0') {
    // The other types lose one final null and keep those inside, since a multi-string uses them as
    // separators. The bytes a, null, b, null, null come back as a, null, b, null.
    text.pop_back();
  }
  return true;
}

std::string JoinLines(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) {
    if (!text.empty()) text += "\r\n";
    text += name;
  }
  return text;
}

}  // namespace

bool RegSetString(TRegistryRoot root, std::string_view path, std::string_view value) {
  return Set(root, path, REG_SZ, std::string(value) + '\0');
}

bool RegSetExpandString(TRegistryRoot root, std::string_view path, std::string_view value) {
  return Set(root, path, REG_EXPAND_SZ, std::string(value) + '\0');
}

bool RegSetMultiString(TRegistryRoot root, std::string_view path, std::string_view value) {
  // One null ends the last string and the second ends the list; the caller separates the strings
  // by single nulls.
  return Set(root, path, REG_MULTI_SZ, std::string(value) + std::string(2, '\0'));
}

bool RegSetDWORD(TRegistryRoot root, std::string_view path, uint32_t value) {
  std::string data(4, '\0');
  // Lowest byte first whatever the machine's own order: 0x12345678 is stored as 78 56 34 12.
  for (int i = 0; i < 4; ++i) data[std::size_t(i)] = char(value >> (8 * i));
  return Set(root, path, REG_DWORD, std::move(data));
}

bool RegGetString(TRegistryRoot root, std::string_view path, std::string& value) {
  return GetText(root, path, REG_SZ, value);
}

bool RegGetExpandString(TRegistryRoot root, std::string_view path, std::string& value) {
  return GetText(root, path, REG_EXPAND_SZ, value);
}

bool RegGetMultiString(TRegistryRoot root, std::string_view path, std::string& value) {
  return GetText(root, path, REG_MULTI_SZ, value);
}

bool RegGetDWORD(TRegistryRoot root, std::string_view path, uint32_t& value) {
  TRegistryValue stored;
  if (!Get(root, path, stored) || stored.Type != REG_DWORD) return false;
  value = 0;
  // Data shorter than four bytes leaves the upper bytes zero, so 01 02 reads as 0x0201, or 513.
  // The cast to uint8_t keeps a byte from 0x80 up from spreading its sign over the higher bits.
  for (std::size_t i = 0; i < 4 && i < stored.Data.size(); ++i) value |= uint32_t(uint8_t(stored.Data[i])) << (8 * i);
  return true;
}

bool RegValueExists(TRegistryRoot root, std::string_view path) {
  TRegistryValue value;
  return Get(root, path, value);
}

uint32_t RegGetValueType(TRegistryRoot root, std::string_view path) {
  TRegistryValue value;
  // REG_NONE also stands for a bad path, an absent value and a store that failed.
  return Get(root, path, value) ? value.Type : REG_NONE;
}

bool RegKeyExists(TRegistryRoot root, std::string_view path) {
  std::string_view key, name;
  if (!SplitPath(path, key, name)) return false;
  // What follows the last backslash is ignored: "Software\App\" asks for "Software\App", but
  // "Software\App" asks for "Software".
  return Try([&](IRegistryStore& store) { return store.KeyExists(root, key); });
}

bool RegDelValue(TRegistryRoot root, std::string_view path) {
  std::string_view key, name;
  if (!SplitPath(path, key, name)) return false;
  return Try([&](IRegistryStore& store) { return store.DeleteValue(root, key, name); });
}

bool RegDelKey(TRegistryRoot root, std::string_view path) {
  std::string_view key, name;
  // The last part names the key to delete, so a path ending in a backslash is refused and does not
  // fall back to the parent key.
  if (!SplitPath(path, key, name) || name.empty()) return false;
  // A path such as "\App" has no parent part and becomes "App", without a leading backslash.
  std::string subKey = key.empty() ? std::string(name) : std::string(key) + "\\" + std::string(name);
  return Try([&](IRegistryStore& store) { return store.DeleteKey(root, subKey, false); });
}

bool RegEnumValues(TRegistryRoot root, std::string_view path, std::string& names) {
  names.clear();
  // The path is passed on whole, yet must hold a backslash: "Software\" gets through, "Software"
  // does not. The names are already cleared by then, so a failure leaves them empty.
  if (path.find('\\') == std::string_view::npos) return false;
  std::vector<std::string> list;
  if (!Try([&](IRegistryStore& store) { return store.ValueNames(root, path, list); })) return false;
  names = JoinLines(list);
  return true;
}

bool RegEnumKeys(TRegistryRoot root, std::string_view path, std::string& names) {
  names.clear();
  if (path.find('\\') == std::string_view::npos) return false;
  std::vector<std::string> list;
  // Names are gathered in a local list, so a store that fails halfway hands no partial result to
  // the caller.
  if (!Try([&](IRegistryStore& store) { return store.SubKeyNames(root, path, list); })) return false;
  names = JoinLines(list);
  return true;
}

}  // namespace quillon
