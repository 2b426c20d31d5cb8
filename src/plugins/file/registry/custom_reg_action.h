// What the three registry actions share: the root, the key and value name (expanded when the
// action runs), the value type and the 64-bit flag; the key is opened with the access the
// type asks for and handed to the type's own step.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/actions/base_action.h"
#include "core/base/reflection/enum_info.h"

namespace quillon {

class IRegistryStore;
class TKWRegistry;

QUILLON_ENUM(TRegValueType, rtInteger, rtString, rtDWord, rtBoolean, rtExpandString)

// The root handles projects store, as unsigned 32-bit numbers.
inline constexpr uint32_t HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr uint32_t HKEY_CURRENT_USER = 0x80000001u;
inline constexpr uint32_t HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr uint32_t HKEY_USERS = 0x80000003u;
inline constexpr uint32_t HKEY_PERFORMANCE_DATA = 0x80000004u;
inline constexpr uint32_t HKEY_CURRENT_CONFIG = 0x80000005u;
inline constexpr uint32_t HKEY_DYN_DATA = 0x80000006u;

// "HKLM" for HKEY_LOCAL_MACHINE; empty for a number that is no root.
std::string RegRootShortName(uint32_t root);

class TCustomRegAction : public TKWAction {
  QUILLON_ACTION(TCustomRegAction, TKWAction)

 public:
  static std::string GetCopyRight();

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;

  uint32_t GetRegRoot() const { return regRoot_; }
  void SetRegRoot(uint32_t value) { regRoot_ = value; }
  // The root as projects store it: a number above the signed 32-bit range, so published as a
  // 64-bit one that reads every root back.
  int64_t GetStoredRoot() const { return regRoot_; }
  void SetStoredRoot(int64_t value) { regRoot_ = static_cast<uint32_t>(value); }
  const std::string& GetRegKey() const { return regKey_; }
  void SetRegKey(const std::string& value) { regKey_ = value; }
  TRegValueType GetRegValType() const { return regValType_; }
  void SetRegValType(TRegValueType value) { regValType_ = value; }
  const std::string& GetRegValueName() const { return regValueName_; }
  void SetRegValueName(const std::string& value) { regValueName_ = value; }
  bool GetRead64BitKey() const { return read64BitKey_; }
  void SetRead64BitKey(bool value) { read64BitKey_ = value; }

  // The access mask the key is opened with.
  virtual uint32_t GetRegAccess() const;
  // The store the action works on; the machine's registry unless a test gives another.
  void SetRegistryStore(std::shared_ptr<IRegistryStore> store) { store_ = std::move(store); }

 protected:
  bool Execute() override;
  // The type's work on the opened key with the expanded value name.
  virtual bool InternalDoRegAction(TKWRegistry& registry, const std::string& valueName) = 0;
  // What the description adds after the key.
  virtual std::string GetExtraDescription() { return {}; }
  // Set Registry Value publishes it; the others leave it false.
  bool allowCreateKey_ = false;

 private:
  uint32_t regRoot_ = HKEY_LOCAL_MACHINE;
  std::string regKey_;
  TRegValueType regValType_ = rtString;
  std::string regValueName_;
  bool read64BitKey_ = false;
  std::shared_ptr<IRegistryStore> store_;
};

}  // namespace quillon
