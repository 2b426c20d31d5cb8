// An action package in memory: its action types, shared property pages, property-set types,
// common scripts per language and options, loaded from and saved to package files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/actions/custom/package_options_def.h"
#include "core/actions/custom/user_action_def.h"
#include "core/actions/custom/user_property_set_def.h"
#include "core/base/datetime.h"

namespace quillon {

class TStream;
class TStringList;

class IKWUserActionPackageDef : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{09D29D20-AC25-4EA7-A9AF-FC7CE28391CE}";
  using TAction = std::shared_ptr<IKWUserActionDef>;
  using TPropertySet = std::shared_ptr<IKWUserPropertySetDef>;
  using TSharedPage = std::shared_ptr<IKWUserPropPageWithScriptDef>;

  virtual int32_t GetActionCount() = 0;
  // The index must lie inside the list (EListError otherwise).
  virtual TAction GetAction(int32_t index) = 0;
  virtual TAction FindActionByName(std::string_view name) = 0;
  virtual TAction FindActionByID(std::string_view id) = 0;
  // A unique name, a new type ID, the package's author and copyright.
  virtual TAction NewAction(const std::string& name) = 0;
  // The action must be in the list (EListError otherwise).
  virtual void RemoveAction(const TAction& action) = 0;
  virtual void DeleteAction(int32_t index) = 0;

  virtual int32_t GetPropertySetCount() = 0;
  virtual TPropertySet GetPropertySet(int32_t index) = 0;
  virtual TPropertySet FindPropertySetByTypeName(std::string_view typeName) = 0;
  virtual TPropertySet FindPropertySetByID(std::string_view id) = 0;
  virtual TPropertySet NewPropertySet(const std::string& typeName) = 0;
  virtual void RemovePropertySet(const TPropertySet& propertySet) = 0;
  virtual void DeletePropertySet(int32_t index) = 0;

  virtual int32_t GetSharedPropertyPageCount() = 0;
  // A page not in the list raises "Unable to delete shared property page".
  virtual void RemoveSharedPropertyPage(const TSharedPage& page) = 0;
  virtual void DeleteSharedPropertyPage(int32_t index) = 0;
  // None outside the list.
  virtual TSharedPage GetSharedPropertyPage(int32_t index) = 0;
  virtual TSharedPage FindSharedPropertyPage(std::string_view name) = 0;
  virtual TSharedPage NewSharedPropertyPage(const std::string& name) = 0;
  virtual void AddSharedPropertyPage(const TSharedPage& page) = 0;

  virtual std::shared_ptr<IKWUserOptionsDef> GetOptions() = 0;
  virtual int32_t GetPackageVersion() = 0;
  virtual void SetPackageVersion(int32_t value) = 0;
  virtual std::string GetDescription() = 0;
  virtual std::string GetName() = 0;
  virtual void SetDescription(const std::string& value) = 0;
  virtual void SetName(const std::string& value) = 0;
  virtual std::string GetFileName() = 0;
  virtual void SetFileName(const std::string& value) = 0;
  virtual bool GetModified() = 0;
  virtual void SetModified(bool value) = 0;
  virtual std::string GetAuthor() = 0;
  virtual std::string GetCopyright() = 0;
  virtual void SetAuthor(const std::string& value) = 0;
  virtual void SetCopyright(const std::string& value) = 0;
  virtual void ExchangeActions(const TAction& first, const TAction& second) = 0;
  // Keyed by the language lower-cased; an empty text removes the entry.
  virtual std::string GetCommonScript(std::string_view language) = 0;
  virtual void SetCommonScript(std::string_view language, const std::string& text) = 0;
  virtual TDateTime GetLastLoaded() = 0;

  // Plain XML whatever the extension; with newIDs every action gets a new type ID.
  virtual bool SaveToFile(const std::string& fileName, bool newIDs) = 0;
  // A non-empty edit password is stored with the document.
  virtual bool SaveToStream(TStream& stream, const std::string& editPassword) = 0;
  // A missing file loads nothing and succeeds.
  virtual bool LoadFromXMLFile(const std::string& fileName, std::string& error, bool checkVersion,
                               bool includeDisabled) = 0;
  // ".pkgx" files are deciphered first; disabled types are left out.
  virtual bool LoadFromFile(const std::string& fileName, std::string& error) = 0;
  virtual bool LoadFromStream(TStream& stream, const std::string& editPassword, std::string& error) = 0;
  virtual bool LoadNamedFromStream(const std::string& fileName, TStream& stream, std::string& error,
                                   const std::string& editPassword) = 0;
  // Without a file name, or with a ".pkgx" one.
  virtual bool GetIsEncrypted() = 0;
  virtual int32_t GetCommonScriptCount() = 0;
  virtual std::string GetAssociatedBPL() = 0;
  virtual void SetAssociatedBPL(const std::string& value) = 0;
  // One line per problem of the package, its options, shared pages and actions.
  virtual void Validate(TStringList& messages) = 0;
  // Whether a validation into an empty list adds nothing.
  virtual bool IsValid() = 0;
};

}  // namespace quillon
