// The options definition every package has: typed settings, the pages that edit them, and
// where the settings are kept.
#pragma once

#include <string>

#include "core/actions/custom/definition_list.h"
#include "core/actions/custom/package_options_def.h"

namespace quillon {

class TKWUserOptionsDef final : public IKWUserOptionsDef {
 public:
  using TProperty = std::shared_ptr<IKWUserActionPropertyDef>;
  using TPage = std::shared_ptr<IKWUserPropPageWithScriptDef>;

  // A fresh option GUID each time.
  TKWUserOptionsDef();

  std::string GetOptionTitle() override { return optionTitle_; }
  std::string GetCategory() override { return category_; }
  TKWOptionsSaveLocation GetSaveLocation() override { return optionsLocation_; }
  int GetPropertyCount() override { return properties_.Count(); }
  std::shared_ptr<IKWUserOptionPropertyView> GetOptionProperty(int index) override { return GetProperty(index); }
  std::shared_ptr<IKWUserOptionPropertyView> FindOptionProperty(std::string_view name) override {
    return FindProperty(name);
  }

  void RemoveProperty(const TProperty& property) override { properties_.Remove(property); }
  void DeleteProperty(int32_t index) override { properties_.DeleteIfInside(index); }
  TProperty GetProperty(int32_t index) override { return properties_.AtOrNil(index); }
  TProperty FindProperty(std::string_view name) override;
  TProperty NewProperty(const std::string& name, TKWUserActionPropertyType type, bool required) override;
  void AddProperty(const TProperty& property) override { properties_.Add(property); }
  TProperty InsertProperty(const TProperty& before, const std::string& name, TKWUserActionPropertyType type,
                           bool required) override;
  int32_t IndexOfProperty(const TProperty& property) override { return properties_.IndexOf(property); }
  std::string GetSearchKeyWords() override { return searchKeyWords_; }
  void SetSearchKeyWords(const std::string& value) override { searchKeyWords_ = value; }
  int32_t GetOptionPageCount() override { return optionPages_.Count(); }
  void RemoveOptionPage(const TPage& page) override { optionPages_.Remove(page); }
  void DeleteOptionPage(int32_t index) override { optionPages_.DeleteIfInside(index); }
  TPage GetOptionPage(int32_t index) override { return optionPages_.AtOrNil(index); }
  TPage FindOptionPage(std::string_view name) override;
  TPage NewOptionPage(const std::string& name) override;
  void AddOptionPage(const TPage& page) override { optionPages_.Add(page); }
  void SaveToXML(TXmlDocument& document, TXmlNode& parent) override;
  void LoadFromXML(TXmlNode element) override;
  void ExchangeProperties(const TProperty& first, const TProperty& second) override {
    properties_.Exchange(first, second);
  }
  void ExchangeOptionPages(const TPage& first, const TPage& second) override { optionPages_.Exchange(first, second); }
  std::string GetOptionGUID() override { return optionGUID_; }
  void SetOptionGUID(const std::string& value) override { optionGUID_ = value; }
  void SetOptionTitle(const std::string& value) override { optionTitle_ = value; }
  void SetCategory(const std::string& value) override { category_ = value; }
  std::string GetOptionsKeyName() override { return optionsKeyName_; }
  void SetOptionsKeyName(const std::string& value) override { optionsKeyName_ = value; }
  TKWOptionsSaveLocation GetOptionsLocation() override { return optionsLocation_; }
  void SetOptionsLocation(TKWOptionsSaveLocation value) override { optionsLocation_ = value; }
  std::string GetIconString() override { return iconString_; }
  void SetIconString(const std::string& value) override { iconString_ = value; }
  uint32_t GetOptionsFrameHelpTopic() override { return optionsFrameHelpTopic_; }
  void SetOptionsFrameHelpTopic(uint32_t value) override { optionsFrameHelpTopic_ = value; }
  void NewOptionGUID() override;

 private:
  TDefinitionList<IKWUserActionPropertyDef> properties_;
  TDefinitionList<IKWUserPropPageWithScriptDef> optionPages_;
  std::string optionGUID_;
  std::string optionTitle_ = "Options Title";
  std::string category_;
  std::string iconString_;
  std::string optionsKeyName_;
  TKWOptionsSaveLocation optionsLocation_ = olMachine;
  uint32_t optionsFrameHelpTopic_ = 0;
  std::string searchKeyWords_;
};

// The property lists of options and property-set types behave alike.
namespace property_list {
std::shared_ptr<IKWUserActionPropertyDef> Find(const TDefinitionList<IKWUserActionPropertyDef>& list,
                                               std::string_view name);
std::shared_ptr<IKWUserActionPropertyDef> New(TDefinitionList<IKWUserActionPropertyDef>& list,
                                              const std::string& name, TKWUserActionPropertyType type,
                                              bool required);
// A name already in the list raises "Property : <name> - already exists!".
std::shared_ptr<IKWUserActionPropertyDef> Insert(TDefinitionList<IKWUserActionPropertyDef>& list,
                                                 const std::shared_ptr<IKWUserActionPropertyDef>& before,
                                                 const std::string& name, TKWUserActionPropertyType type,
                                                 bool required);
}  // namespace property_list

}  // namespace quillon
