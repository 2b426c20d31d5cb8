// The registry as the registry actions use it: one key opened under a root with an access
// mask, and typed reads and writes of its values, over the registry store. The access mask is
// kept as the actions ask for it; the store has one view, so the 64-bit flag changes nothing.
#pragma once

#include <cstdint>
#include <string>

#include "core/base/exception.h"
#include "platform/registry_store.h"

namespace quillon {

// A value that is missing, or stored with another type than the read asks for.
QUILLON_DECLARE_EXCEPTION(ERegistryException, Exception);

inline constexpr uint32_t KEY_READ = 131097;
inline constexpr uint32_t KEY_ALL_ACCESS = 983103;
inline constexpr uint32_t KEY_WOW64_64KEY = 0x100;

class TKWRegistry {
 public:
  TKWRegistry(IRegistryStore& store, uint32_t access) : store_(store), access_(access) {}

  uint32_t Access() const { return access_; }
  uint32_t RootKey() const { return root_; }
  void SetRootKey(uint32_t root) { root_ = root; }
  // False when the key is not there (and may not or cannot be made) or the root has no store.
  bool OpenKey(const std::string& key, bool canCreate);
  // The opened key's path below the root.
  const std::string& CurrentPath() const { return path_; }

  bool ValueExists(const std::string& name);
  bool HasSubKeys();
  // Missing or another type raise ERegistryException naming the value.
  uint32_t ReadDWord(const std::string& name);
  int32_t ReadInteger(const std::string& name) { return static_cast<int32_t>(ReadDWord(name)); }
  bool ReadBool(const std::string& name) { return ReadDWord(name) != 0; }
  // A text value (REG_SZ or REG_EXPAND_SZ) unexpanded; a missing value reads as empty.
  std::string ReadString(const std::string& name);

  void WriteDWord(const std::string& name, uint32_t value);
  void WriteString(const std::string& name, const std::string& value);
  void WriteExpandString(const std::string& name, const std::string& value);
  bool DeleteValue(const std::string& name);
  // The opened key with every subkey and value; false when the store refuses (a root).
  bool DeleteCurrentKeyTree();

 private:
  TRegistryRoot Root() const { return static_cast<TRegistryRoot>(root_); }
  void Write(const std::string& name, uint32_t type, std::string data);

  IRegistryStore& store_;
  uint32_t access_;
  uint32_t root_ = static_cast<uint32_t>(TRegistryRoot::CurrentUser);
  std::string path_;
  bool open_ = false;
};

}  // namespace quillon
