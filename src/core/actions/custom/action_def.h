// One action type of a package in memory, with its members and default event scripts.
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/custom/definition_list.h"
#include "core/actions/custom/user_action_def.h"

namespace quillon {

// Members live in four ordered lists of shared pointers, and their order is the order they are
// saved in. The kind, base type and script language together determine the default scripts, so
// changing one of these fields directly leaves scripts_ stale until RebuildDefaultScripts runs.
// The class is final, which keeps the virtual calls made from its constructor on its own methods.
class TKWUserActionDef final : public IKWUserActionDef {
 public:
  using TScript = std::shared_ptr<IKWUserScriptDef>;

  // A .NET-kind standard action holding only "CommonScript"; fileName is the package's.
  explicit TKWUserActionDef(std::string fileName);

  std::string GetSerializeAs() const override { return serializeAs_; }
  std::string GetFileName() override { return fileName_; }
  std::string GetActionName() override { return actionName_; }
  void SetActionName(const std::string& value) override { actionName_ = value; }
  std::string GetProgID() override { return progID_; }
  void SetProgID(const std::string& value) override { progID_ = value; }
  std::string GetAssembly() override { return assembly_; }
  void SetAssembly(const std::string& value) override { assembly_ = value; }
  std::string GetCategory() override { return category_; }
  void SetCategory(const std::string& value) override { category_ = value; }
  void SetSerializeAs(const std::string& value) override { serializeAs_ = value; }
  uint32_t GetCodePage() override { return codePage_; }
  void SetCodePage(uint32_t value) override { codePage_ = value; }
  std::string GetIconString() override { return iconString_; }
  void SetIconString(const std::string& value) override { iconString_ = value; }
  std::string GetQuickHelpFilename() override { return quickHelpFilename_; }
  void SetQuickHelpFilename(const std::string& value) override { quickHelpFilename_ = value; }
  int32_t GetHelpTopicID() override { return helpTopicID_; }
  void SetHelpTopicID(int32_t value) override { helpTopicID_ = value; }
  std::string GetSearchKeyWords() override { return searchKeyWords_; }
  void SetSearchKeyWords(const std::string& value) override { searchKeyWords_ = value; }
  std::string GetActionDescription() override { return actionDescription_; }
  void SetActionDescription(const std::string& value) override { actionDescription_ = value; }
  std::string GetActionID() override { return actionID_; }
  void SetActionID(const std::string& value) override { actionID_ = value; }
  TKWUserActionImplType GetActionImplType() override { return actionImplType_; }
  // Can empty the script list, so script objects fetched earlier may no longer belong to the
  // definition afterwards.
  void SetActionImplType(TKWUserActionImplType value) override;
  TKWUserActionBaseType GetBaseType() override { return baseType_; }
  // A change of base type replaces all scripts, including edited text and scripts that were added
  // from a file.
  void SetBaseType(TKWUserActionBaseType value) override;
  int32_t GetActionVersion() override { return actionVersion_; }
  void SetActionVersion(int32_t value) override { actionVersion_ = value; }

  int32_t GetPropertyCount() override { return properties_.Count(); }
  void RemoveProperty(const TProperty& property) override { properties_.Remove(property); }
  void DeleteProperty(int32_t index) override { properties_.DeleteIfInside(index); }
  TProperty GetProperty(int32_t index) override { return properties_.AtOrNil(index); }
  TProperty FindProperty(std::string_view name) override;
  TProperty NewProperty(const std::string& name, TKWUserActionPropertyType type, bool required) override;
  void AddProperty(const TProperty& property) override { properties_.Add(property); }
  TProperty InsertProperty(const TProperty& before, const std::string& name, TKWUserActionPropertyType type,
                           bool required) override;
  int32_t IndexOfProperty(const TProperty& property) override { return properties_.IndexOf(property); }
  std::string GetDescriptionFormat() override { return descriptionFormat_; }
  void SetDescriptionFormat(const std::string& value) override { descriptionFormat_ = value; }
  std::string GetFormattedDescription() override;

  int32_t GetEventCount() override { return events_.Count(); }
  void RemoveEvent(const TEvent& event) override { events_.Remove(event); }
  void DeleteEvent(int32_t index) override { events_.DeleteIfInside(index); }
  TEvent GetEvent(int32_t index) override { return events_.AtOrNil(index); }
  TEvent FindEvent(std::string_view name) override;
  TEvent NewEvent(const std::string& name) override;
  // Adds the event as given; the steps that keep names apart are in NewEvent and InsertEvent, so
  // the caller answers for the name here.
  void AddEvent(const TEvent& event) override { events_.Add(event); }
  TEvent InsertEvent(const TEvent& before, const std::string& name) override;
  int32_t IndexOfEvent(const TEvent& event) override { return events_.IndexOf(event); }

  int32_t GetPropertyPageCount() override { return propertyPages_.Count(); }
  void RemovePropertyPage(const TPage& page) override { propertyPages_.Remove(page); }
  void DeletePropertyPage(int32_t index) override { propertyPages_.DeleteIfInside(index); }
  TPage GetPropertyPage(int32_t index) override { return propertyPages_.AtOrNil(index); }
  TPage FindPropertyPage(std::string_view name) override;
  std::string GetPropertyPageFactory() override { return propertyPageFactory_; }
  void SetPropertyPageFactory(const std::string& value) override { propertyPageFactory_ = value; }
  TPage NewPropertyPage(const std::string& name) override;
  std::shared_ptr<IKWUserPropPageWithScriptDef> NewSharedPageProxy(const std::string& name) override;
  // Meant to follow LoadFromXML, which leaves proxies in the page list, and to run once the
  // package can find its shared pages.
  void ResolveSharedPageProxies(IKWUserActionPackageDef& package) override;
  void AddPropertyPage(const TPage& page) override { propertyPages_.Add(page); }

  // Not purely a read: for a COM or .NET kind it can overwrite the script language. A null parent
  // is what GetXML passes to save the element on its own.
  void SaveToXML(TXmlDocument& document, TXmlNode* parent) override;
  // Expects a newly built definition, since properties, events and pages are appended to what the
  // lists already hold.
  void LoadFromXML(TXmlNode& element) override;
  std::string GetXML() override;

  TScript GetScript(int32_t index) override { return scripts_.AtOrNil(index); }
  // With copy set the caller gets a clone, so edits to it do not reach this definition; otherwise
  // it gets the live script.
  TScript FindScript(std::string_view name, bool copy) override;
  int32_t GetScriptCount() override { return scripts_.Count(); }
  std::string GetCommonScriptText() override;
  void RebuildDefaultScripts() override;

  std::string GetAuthor() override { return author_; }
  std::string GetCopyright() override { return copyright_; }
  void SetAuthor(const std::string& value) override { author_ = value; }
  void SetCopyright(const std::string& value) override { copyright_ = value; }
  std::string GetScriptLanguage() override { return scriptLanguage_; }
  // Stores the language only. Existing scripts keep their text, including a comment token of the
  // former language, until the defaults are rebuilt.
  void SetScriptLanguage(const std::string& value) override { scriptLanguage_ = value; }
  std::string GetUIScriptLanguage() override;
  void SetUIScriptLanguage(const std::string& value) override;
  void SetAutoIncVer(bool value) override { autoIncVer_ = value; }
  bool GetAutoIncVer() override { return autoIncVer_; }
  void NewActionID() override;
  void ExchangeProperties(const TProperty& first, const TProperty& second) override {
    properties_.Exchange(first, second);
  }
  void ExchangeEvents(const TEvent& first, const TEvent& second) override { events_.Exchange(first, second); }
  void ExchangePropertyPages(const TPage& first, const TPage& second) override {
    propertyPages_.Exchange(first, second);
  }
  bool GetEnabled() override { return enabled_; }
  void SetEnabled(bool value) override { enabled_ = value; }
  void Validate(TStringList& messages) override;

 private:
  void AddDefaultScript(std::string_view name, TKWScriptType type);
  // Looks the parameters up by the script's name, so the name has to be set first.
  void InitialiseScriptParams(IKWUserScriptDef& script);
  void ReadAttributes(TXmlNode& element);
  void ReadMembers(TXmlNode& element);
  // Needs the default scripts in place, because it lays the file's text over them.
  void ReadScripts(TXmlNode& element);

  std::string serializeAs_;
  // 1 is the value SaveToXML leaves out and ReadAttributes falls back to, so both have to change
  // together with this default.
  uint32_t codePage_ = 1;
  // The order also matters to GetFormattedDescription, which replaces placeholders property by
  // property.
  TDefinitionList<IKWUserActionPropertyDef> properties_;
  TDefinitionList<IKWUserActionEventDef> events_;
  // Can hold real pages and shared-page proxies side by side; a proxy whose page is not found
  // remains for good.
  TDefinitionList<IKWUserActionPropertyPageDef> propertyPages_;
  // Being empty has a meaning: SetBaseType then rebuilds even for an unchanged base type, and
  // SaveToXML writes no scripts element.
  TDefinitionList<IKWUserScriptDef> scripts_;
  // Only atScript and atRuntimeScript get event scripts. Starting as atDotNet is why a new
  // definition has just the common one.
  TKWUserActionImplType actionImplType_ = atDotNet;
  TKWUserActionBaseType baseType_ = StandardAction;
  std::string actionName_;
  // Stays empty until it is set, loaded or made by NewActionID; the constructor does not create
  // one.
  std::string actionID_;
  int32_t actionVersion_ = 0;
  std::string actionDescription_;
  // Set by the constructor alone and not written to the XML.
  std::string fileName_;
  std::string progID_;
  std::string iconString_;
  std::string author_;
  std::string copyright_;
  std::string assembly_;
  // Empty in a new definition, but "Custom" after loading an element that has no category.
  std::string category_;
  // Only kept and saved here; nothing in this class raises actionVersion_ because of it.
  bool autoIncVer_ = false;
  std::string quickHelpFilename_;
  int32_t helpTopicID_ = 0;
  std::string propertyPageFactory_;
  // The default shows just the action name. The attribute is saved even when the format is empty,
  // so a cleared format does not turn back into this default on loading.
  std::string descriptionFormat_ = "{Action Name}";
  bool enabled_ = true;
  std::string searchKeyWords_;
  // Chooses the default script texts and the comment token, and stands in for an empty UI language
  // except for atRuntimeScript.
  std::string scriptLanguage_ = "JavaScript";
  // Empty means that no separate language was chosen for the pages.
  std::string uiScriptLanguage_;
};

}  // namespace quillon
