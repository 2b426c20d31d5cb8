// Where the registry says the .NET pieces a build needs lie: registered type libraries, the
// global assembly cache, assembly folders named by project files and installed assemblies.
// They only read: a key that does not exist is never created. A store that cannot be read
// raises ERegistryStoreError, as the store's own operations do.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/registry_store.h"

namespace quillon {

// The 32-bit file of a registered type library; empty when it is not registered. The version
// key is looked for in short hexadecimal ("1.a") first, then in decimal ("1.10").
std::string FindTypLib(IRegistryStore& store, std::string_view guid, uint32_t major, uint32_t minor, uint32_t lcid);
std::string FindTypLib(std::string_view guid, uint32_t major, uint32_t minor, uint32_t lcid);

// The global assembly cache: the machine's Fusion "CacheLocation" as written (even when it
// names no folder), else windowsFolder + "assembly/GAC/" when that folder exists, else empty.
std::string GetGACFolder(IRegistryStore& store, std::string_view windowsFolder);
std::string GetGACFolder();

// The folder behind a project's assembly folder key ("...\Name"): the machine's
// AssemblyFolders entry of that name; the primary interop assemblies' fixed folder without a
// registry read; empty for a key without "\" or an entry that is missing.
std::string FindAssemblyKeyFolder(IRegistryStore& store, std::string_view assemblyFolderKey);
std::string FindAssemblyKeyFolder(std::string_view assemblyFolderKey);

// The first subkey of root\keyPath whose name holds assemblyFile (without regard to case), with
// each "|" in it turned into "/"; empty when none does or the key is missing. Subkeys are
// taken alphabetically without case, as the store lists them.
std::string FindAssemblyPath(IRegistryStore& store, std::string_view assemblyFile, TRegistryRoot root,
                             std::string_view keyPath);
std::string FindAssemblyPath(std::string_view assemblyFile, TRegistryRoot root, std::string_view keyPath);

// The lookups' short hexadecimal: upper-case digits without leading zeros ("0", "A", "1A").
std::string ShortHex(uint32_t value);

}  // namespace quillon
