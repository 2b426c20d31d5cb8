// The registry: keys under a few predefined roots, each holding named, typed values. On this
// platform it is a store of our own; later users (registry actions, tool look-ups) all go
// through this interface.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/exception.h"
#include "core/base/interface.h"

namespace quillon {

// The predefined roots, with the numbers stored projects hold for them.
enum class TRegistryRoot : uint32_t {
  ClassesRoot = 0x80000000u,
  CurrentUser = 0x80000001u,
  LocalMachine = 0x80000002u,
  Users = 0x80000003u,
  PerformanceData = 0x80000004u,  // has no store here: every operation on it fails
  CurrentConfig = 0x80000005u,
  DynData = 0x80000006u,  // has no store here: every operation on it fails
};

// Type codes of values, numbered as the registry numbers them.
enum TRegDataType : uint32_t {
  REG_NONE = 0,
  REG_SZ = 1,
  REG_EXPAND_SZ = 2,
  REG_BINARY = 3,
  REG_DWORD = 4,
  REG_DWORD_BIG_ENDIAN = 5,
  REG_LINK = 6,
  REG_MULTI_SZ = 7,
  REG_QWORD = 11,
};

// A value's type and its bytes. Text types hold UTF-8 text with the null characters the
// writer gave (a string ends in one, a multi-string separates its items with one and ends in
// two); numbers are little-endian, 4 bytes for REG_DWORD and 8 for REG_QWORD.
struct TRegistryValue {
  uint32_t Type = REG_NONE;
  std::string Data;

  bool operator==(const TRegistryValue&) const = default;
};

// Whether a stop was asked for; an empty one never says so.
using TRegistryStopCheck = std::function<bool()>;

// A store that cannot be read or written (a damaged file, a folder without permission);
// the message names the file and, for a damaged one, the line.
QUILLON_DECLARE_EXCEPTION(ERegistryStoreError, Exception);

// Key paths are relative to the root, with "\" between key names ("Software\Maker\Tool");
// the empty path is the root itself, and one trailing "\" is ignored. An empty key name inside
// a path ("a\\b", "\a") makes the path invalid, and an operation on an invalid path fails. Key and value names compare
// without regard to case and keep the case they were created with. The empty value name is
// the key's default value.
//
// Operations answer false when a key or value is missing, the path is invalid or the root has
// no store; they raise ERegistryStoreError when the store itself cannot be read or written.
// CreateKey and WriteValue also raise it, changing nothing, for a path more than 512 keys deep,
// a key name longer than 255 characters or a value name longer than 16383 (the registry's own
// limits, in UTF-16 code units); keys stored before may still be read and deleted.
// Every change is one transaction: concurrent writers in other threads or processes never lose
// each other's changes.
class IRegistryStore : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{555F7ADC-D24B-4885-92C9-CF59757ECEA3}";

  virtual bool KeyExists(TRegistryRoot root, std::string_view key) = 0;
  // Creates the key with its missing parents; true when it exists afterwards.
  virtual bool CreateKey(TRegistryRoot root, std::string_view key) = 0;
  // Deletes a key with its values. A key with subkeys is deleted (with all of them) only when
  // recursive is set. The root itself cannot be deleted.
  virtual bool DeleteKey(TRegistryRoot root, std::string_view key, bool recursive) = 0;

  virtual bool ReadValue(TRegistryRoot root, std::string_view key, std::string_view name, TRegistryValue& value) = 0;
  // Creates the key with its missing parents when needed.
  virtual bool WriteValue(TRegistryRoot root, std::string_view key, std::string_view name,
                          const TRegistryValue& value) = 0;
  virtual bool DeleteValue(TRegistryRoot root, std::string_view key, std::string_view name) = 0;

  // Names of the key's values in the order they were created, and of its subkeys in
  // alphabetical order (without regard to case).
  virtual bool ValueNames(TRegistryRoot root, std::string_view key, std::vector<std::string>& names) = 0;
  virtual bool SubKeyNames(TRegistryRoot root, std::string_view key, std::vector<std::string>& names) = 0;
};

// The name of a root, "HKEY_LOCAL_MACHINE"; empty for other numbers.
std::string_view RegistryRootName(TRegistryRoot root);

// The store in the registry folders of the special folders: the current user's keys in the
// user registry folder, every other root in the machine registry folder. The folders are
// taken when the store is made. Reading a root's file asks stopped now and then, and a stop
// ends the operation with ERegistryStoreError, the store unchanged.
std::shared_ptr<IRegistryStore> NewRegistryStore(TRegistryStopCheck stopped = {});

// A store in two given folders.
std::shared_ptr<IRegistryStore> NewFileRegistryStore(std::string userFolder, std::string machineFolder,
                                                     TRegistryStopCheck stopped = {});

// The stop that stores made without one of their own ask, for the reads a process makes outside
// any action (a host's start-up, the engine's settings); an empty one, the default, never says
// so. A store asks it before it opens a root's file, between the blocks it reads and now and
// then while it parses. Any thread may set it while others read.
void SetDefaultRegistryStopCheck(TRegistryStopCheck stopped);

}  // namespace quillon
