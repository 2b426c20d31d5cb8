// The actions that keep a property set's values outside the run: save to and load from an ini
// file, the registry or the project's information side file. Loads can fall back to defaults.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/actions/objects/property_set_base_action.h"
#include "core/base/string_list.h"

namespace quillon {

class IRegistryStore;

class TKWPropertySetSaveAction : public TPropertySetBaseAction {
  QUILLON_ACTION(TKWPropertySetSaveAction, TPropertySetBaseAction)
};

class TKWPropertySetSaveToINIBaseAction : public TKWPropertySetSaveAction {
  QUILLON_ACTION(TKWPropertySetSaveToINIBaseAction, TKWPropertySetSaveAction)

 public:
  std::string GetFormattedDescription() override;

  std::string INIFilename;
  std::string Section;

 protected:
  bool DoPropertySetOperation(IPropertySet& set) override;
};

class TKWPropertySetSaveToINIAction : public TKWPropertySetSaveToINIBaseAction {
  QUILLON_ACTION(TKWPropertySetSaveToINIAction, TKWPropertySetSaveToINIBaseAction)

 public:
  static std::string GetActionName() { return "PropertySet save to INI file"; }
  int32_t GetHelpTopicID() override { return 4700; }
};

// The registry the registry actions use; the machine's store unless a test gives another.
class TPropertySetRegistryAccess {
 public:
  void SetRegistryStore(std::shared_ptr<IRegistryStore> store) { store_ = std::move(store); }

 protected:
  IRegistryStore& Registry();

 private:
  std::shared_ptr<IRegistryStore> store_;
};

class TKWPropertySetSaveToRegAction : public TKWPropertySetSaveAction, public TPropertySetRegistryAccess {
  QUILLON_ACTION(TKWPropertySetSaveToRegAction, TKWPropertySetSaveAction)

 public:
  static std::string GetActionName() { return "PropertySet save to Registry"; }
  int32_t GetHelpTopicID() override { return 4710; }
  std::string GetFormattedDescription() override;

  uint32_t RegRoot = 0;
  std::string RegKey;

 protected:
  bool DoPropertySetOperation(IPropertySet& set) override;
};

class TKWPropertySetSaveToKWDAction : public TKWPropertySetSaveAction {
  QUILLON_ACTION(TKWPropertySetSaveToKWDAction, TKWPropertySetSaveAction)

 public:
  static std::string GetActionName() { return "PropertySet save to proj info"; }
  int32_t GetHelpTopicID() override { return 4720; }
  std::string GetFormattedDescription() override;

 protected:
  bool DoPropertySetOperation(IPropertySet& set) override;
};

// Loads hold the default values that apply when the stored ones are missing.
class TKWPropertySetLoadAction : public TPropertySetBaseAction {
  QUILLON_ACTION(TKWPropertySetLoadAction, TPropertySetBaseAction)

 public:
  TStringList ValuesToSet;  // name=flag lines
  TStringList SetValuesTo;  // the value for the line of the same index

 protected:
  // Logs the missing source as an error, then fails or applies the default values.
  bool SourceMissing(const std::string& error, bool fail, IPropertySet& set);
};

class TKWPropertySetLoadFromINIBaseAction : public TKWPropertySetLoadAction {
  QUILLON_ACTION(TKWPropertySetLoadFromINIBaseAction, TKWPropertySetLoadAction)

 public:
  std::string GetFormattedDescription() override;

  std::string INIFilename;
  std::string Section;
  bool FailIfFileMissing = true;

 protected:
  bool DoPropertySetOperation(IPropertySet& set) override;
};

class TKWPropertySetLoadFromINIAction : public TKWPropertySetLoadFromINIBaseAction {
  QUILLON_ACTION(TKWPropertySetLoadFromINIAction, TKWPropertySetLoadFromINIBaseAction)

 public:
  static std::string GetActionName() { return "PropertySet load from INI file"; }
  int32_t GetHelpTopicID() override { return 4730; }
};

class TKWPropertySetLoadFromRegAction : public TKWPropertySetLoadAction, public TPropertySetRegistryAccess {
  QUILLON_ACTION(TKWPropertySetLoadFromRegAction, TKWPropertySetLoadAction)

 public:
  static std::string GetActionName() { return "PropertySet load from registry"; }
  int32_t GetHelpTopicID() override { return 4740; }
  std::string GetFormattedDescription() override;

  uint32_t RegRoot = 0;
  std::string RegKey;
  bool FailIfRegKeyMissing = true;

 protected:
  bool DoPropertySetOperation(IPropertySet& set) override;
};

class TKWPropertySetLoadFromKWDAction : public TKWPropertySetLoadAction {
  QUILLON_ACTION(TKWPropertySetLoadFromKWDAction, TKWPropertySetLoadAction)

 public:
  static std::string GetActionName() { return "PropertySet load from proj info"; }
  int32_t GetHelpTopicID() override { return 4750; }
  std::string GetFormattedDescription() override;

  bool FailIfFileMissing = false;

 protected:
  bool DoPropertySetOperation(IPropertySet& set) override;
};

// Load from ini, registry and project information; save to the same three.
void RegisterPropertySetLoadActions();
void RegisterPropertySetSaveActions();

}  // namespace quillon
