// Small registry routines addressed by one path: the key path, "\", and the value name
// ("Software\Maker\Tool\InstallDir"). Each answers whether it succeeded and never raises.
// They work on the registry store of the special folders (platform/registry_store.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/registry_store.h"

namespace quillon {

// A path without "\" is invalid and every routine fails on it.

// Setters create the key when it is missing. A string is stored with its terminating null;
// a multi-string takes its items separated by null characters and is stored with two more.
bool RegSetString(TRegistryRoot root, std::string_view path, std::string_view value);
bool RegSetExpandString(TRegistryRoot root, std::string_view path, std::string_view value);
bool RegSetMultiString(TRegistryRoot root, std::string_view path, std::string_view value);
bool RegSetDWORD(TRegistryRoot root, std::string_view path, uint32_t value);

// Getters fail when the key or value is missing or the value's type is not exactly theirs.
// A string is returned up to its first null; an expandable string (unexpanded) and a
// multi-string without their final null, so a multi-string keeps a null after each item.
bool RegGetString(TRegistryRoot root, std::string_view path, std::string& value);
bool RegGetExpandString(TRegistryRoot root, std::string_view path, std::string& value);
bool RegGetMultiString(TRegistryRoot root, std::string_view path, std::string& value);
bool RegGetDWORD(TRegistryRoot root, std::string_view path, uint32_t& value);

bool RegValueExists(TRegistryRoot root, std::string_view path);
// The value's type code; 0 when it fails.
uint32_t RegGetValueType(TRegistryRoot root, std::string_view path);
// Tests the key part only: pass a key path with a trailing "\" to test that key.
bool RegKeyExists(TRegistryRoot root, std::string_view path);
bool RegDelValue(TRegistryRoot root, std::string_view path);
// Deletes the subkey named by the part after the last "\"; a key with subkeys stays.
bool RegDelKey(TRegistryRoot root, std::string_view path);
// The whole path is the key; its value (or subkey) names joined by CR LF.
bool RegEnumValues(TRegistryRoot root, std::string_view path, std::string& names);
bool RegEnumKeys(TRegistryRoot root, std::string_view path, std::string& names);

}  // namespace quillon
