// An action package in memory and its package file: the whole document is read and written
// here, each definition reading and writing its own element.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/actions/custom/definition_list.h"
#include "core/actions/custom/user_package_def.h"

namespace quillon {

class TXmlDocument;

class TKWUserActionPackageDef final : public IKWUserActionPackageDef {
 public:
  // The options definition comes from the service container.
  TKWUserActionPackageDef();

  int32_t GetActionCount() override { return actions_.Count(); }
  TAction GetAction(int32_t index) override { return actions_.At(index); }
  TAction FindActionByName(std::string_view name) override;
  TAction FindActionByID(std::string_view id) override;
  TAction NewAction(const std::string& name) override;
  void RemoveAction(const TAction& action) override { actions_.Delete(actions_.IndexOf(action)); }
  void DeleteAction(int32_t index) override { actions_.Delete(index); }

  int32_t GetPropertySetCount() override { return propertySets_.Count(); }
  TPropertySet GetPropertySet(int32_t index) override { return propertySets_.At(index); }
  TPropertySet FindPropertySetByTypeName(std::string_view typeName) override;
  TPropertySet FindPropertySetByID(std::string_view id) override;
  TPropertySet NewPropertySet(const std::string& typeName) override;
  void RemovePropertySet(const TPropertySet& propertySet) override { propertySets_.Remove(propertySet); }
  void DeletePropertySet(int32_t index) override { propertySets_.Delete(index); }

  int32_t GetSharedPropertyPageCount() override { return propertyPages_.Count(); }
  void RemoveSharedPropertyPage(const TSharedPage& page) override;
  void DeleteSharedPropertyPage(int32_t index) override { propertyPages_.DeleteIfInside(index); }
  TSharedPage GetSharedPropertyPage(int32_t index) override { return propertyPages_.AtOrNil(index); }
  TSharedPage FindSharedPropertyPage(std::string_view name) override;
  TSharedPage NewSharedPropertyPage(const std::string& name) override;
  void AddSharedPropertyPage(const TSharedPage& page) override { propertyPages_.Add(page); }

  std::shared_ptr<IKWUserOptionsDef> GetOptions() override { return options_; }
  int32_t GetPackageVersion() override { return packageVersion_; }
  void SetPackageVersion(int32_t value) override { packageVersion_ = value; }
  std::string GetDescription() override { return description_; }
  std::string GetName() override { return name_; }
  void SetDescription(const std::string& value) override { description_ = value; }
  void SetName(const std::string& value) override { name_ = value; }
  std::string GetFileName() override { return fileName_; }
  void SetFileName(const std::string& value) override { fileName_ = value; }
  bool GetModified() override { return modified_; }
  void SetModified(bool value) override { modified_ = value; }
  std::string GetAuthor() override { return author_; }
  std::string GetCopyright() override { return copyright_; }
  void SetAuthor(const std::string& value) override { author_ = value; }
  void SetCopyright(const std::string& value) override { copyright_ = value; }
  void ExchangeActions(const TAction& first, const TAction& second) override { actions_.Exchange(first, second); }
  std::string GetCommonScript(std::string_view language) override;
  void SetCommonScript(std::string_view language, const std::string& text) override;
  TDateTime GetLastLoaded() override { return lastLoaded_; }

  bool SaveToFile(const std::string& fileName, bool newIDs) override;
  bool SaveToStream(TStream& stream, const std::string& editPassword) override;
  bool LoadFromXMLFile(const std::string& fileName, std::string& error, bool checkVersion,
                       bool includeDisabled) override;
  bool LoadFromFile(const std::string& fileName, std::string& error) override;
  bool LoadFromStream(TStream& stream, const std::string& editPassword, std::string& error) override;
  bool LoadNamedFromStream(const std::string& fileName, TStream& stream, std::string& error,
                           const std::string& editPassword) override;
  bool GetIsEncrypted() override;
  int32_t GetCommonScriptCount() override { return static_cast<int32_t>(commonScripts_.size()); }
  std::string GetAssociatedBPL() override { return associatedBPL_; }
  void SetAssociatedBPL(const std::string& value) override { associatedBPL_ = value; }
  void Validate(TStringList& messages) override;
  bool IsValid() override;

  // memberFileName goes to the actions and property-set types read: the file being loaded.
  bool LoadFromDocument(TXmlDocument& document, std::string& error, bool checkVersion, bool includeDisabled,
                        const std::string& memberFileName);
  void SaveToDocument(TXmlDocument& document, bool newIDs);

 private:
  void ReadCommonScripts(TXmlNode root);
  void WriteCommonScripts(TXmlDocument& document, TXmlNode root);

  // Ordered by language, so a package is written the same way every time.
  std::map<std::string, std::string> commonScripts_;
  TDefinitionList<IKWUserActionDef> actions_;
  TDefinitionList<IKWUserPropPageWithScriptDef> propertyPages_;
  TDefinitionList<IKWUserPropertySetDef> propertySets_;
  std::shared_ptr<IKWUserOptionsDef> options_;
  std::string name_;
  std::string description_;
  std::string fileName_;
  bool modified_ = false;
  std::string author_;
  std::string copyright_;
  TDateTime lastLoaded_ = 0;
  std::string associatedBPL_;
  int32_t packageVersion_ = 80;
};

}  // namespace quillon
