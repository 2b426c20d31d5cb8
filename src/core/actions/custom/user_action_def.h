// One action type that a package defines: its identity, kind and base type, properties,
// events, property pages and event scripts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/actions/custom/user_event_def.h"
#include "core/actions/custom/user_page_def.h"
#include "core/actions/custom/user_property_def.h"
#include "core/serialization/serializable.h"

namespace quillon {

class IKWUserActionPackageDef;
class TStringList;

class IKWUserActionDef : public virtual ISerializeAs {
 public:
  static constexpr std::string_view IID = "{7A4E9C3E-4BF3-4107-85AC-C43DDE23BE57}";
  using TProperty = std::shared_ptr<IKWUserActionPropertyDef>;
  using TEvent = std::shared_ptr<IKWUserActionEventDef>;
  using TPage = std::shared_ptr<IKWUserActionPropertyPageDef>;

  virtual std::string GetFileName() = 0;
  virtual std::string GetActionName() = 0;
  virtual void SetActionName(const std::string& value) = 0;
  virtual std::string GetProgID() = 0;
  virtual void SetProgID(const std::string& value) = 0;
  virtual std::string GetAssembly() = 0;
  virtual void SetAssembly(const std::string& value) = 0;
  virtual std::string GetCategory() = 0;
  virtual void SetCategory(const std::string& value) = 0;
  virtual void SetSerializeAs(const std::string& value) = 0;
  virtual uint32_t GetCodePage() = 0;
  virtual void SetCodePage(uint32_t value) = 0;
  virtual std::string GetIconString() = 0;
  virtual void SetIconString(const std::string& value) = 0;
  virtual std::string GetQuickHelpFilename() = 0;
  virtual void SetQuickHelpFilename(const std::string& value) = 0;
  virtual int32_t GetHelpTopicID() = 0;
  virtual void SetHelpTopicID(int32_t value) = 0;
  virtual std::string GetSearchKeyWords() = 0;
  virtual void SetSearchKeyWords(const std::string& value) = 0;
  virtual std::string GetActionDescription() = 0;
  virtual void SetActionDescription(const std::string& value) = 0;
  virtual std::string GetActionID() = 0;
  virtual void SetActionID(const std::string& value) = 0;
  virtual TKWUserActionImplType GetActionImplType() = 0;
  // To the COM or .NET kind the scripts go; to a script kind they stay as they are.
  virtual void SetActionImplType(TKWUserActionImplType value) = 0;
  virtual TKWUserActionBaseType GetBaseType() = 0;
  // Rebuilds the default scripts unless the base type is unchanged and scripts are there.
  virtual void SetBaseType(TKWUserActionBaseType value) = 0;
  virtual int32_t GetActionVersion() = 0;
  virtual void SetActionVersion(int32_t value) = 0;

  virtual int32_t GetPropertyCount() = 0;
  virtual void RemoveProperty(const TProperty& property) = 0;
  virtual void DeleteProperty(int32_t index) = 0;
  // None outside the list.
  virtual TProperty GetProperty(int32_t index) = 0;
  virtual TProperty FindProperty(std::string_view name) = 0;
  virtual TProperty NewProperty(const std::string& name, TKWUserActionPropertyType type, bool required) = 0;
  virtual void AddProperty(const TProperty& property) = 0;
  // A taken name raises "Property : <name> - already exists!".
  virtual TProperty InsertProperty(const TProperty& before, const std::string& name, TKWUserActionPropertyType type,
                                   bool required) = 0;
  virtual int32_t IndexOfProperty(const TProperty& property) = 0;
  virtual std::string GetDescriptionFormat() = 0;
  virtual void SetDescriptionFormat(const std::string& value) = 0;
  // The one-line description of a newly placed action of the type.
  virtual std::string GetFormattedDescription() = 0;

  virtual int32_t GetEventCount() = 0;
  virtual void RemoveEvent(const TEvent& event) = 0;
  virtual void DeleteEvent(int32_t index) = 0;
  virtual TEvent GetEvent(int32_t index) = 0;
  virtual TEvent FindEvent(std::string_view name) = 0;
  virtual TEvent NewEvent(const std::string& name) = 0;
  virtual void AddEvent(const TEvent& event) = 0;
  // A taken name raises "Event : <name> - already exists!".
  virtual TEvent InsertEvent(const TEvent& before, const std::string& name) = 0;
  virtual int32_t IndexOfEvent(const TEvent& event) = 0;

  virtual int32_t GetPropertyPageCount() = 0;
  virtual void RemovePropertyPage(const TPage& page) = 0;
  virtual void DeletePropertyPage(int32_t index) = 0;
  virtual TPage GetPropertyPage(int32_t index) = 0;
  virtual TPage FindPropertyPage(std::string_view name) = 0;
  virtual std::string GetPropertyPageFactory() = 0;
  virtual void SetPropertyPageFactory(const std::string& value) = 0;
  virtual TPage NewPropertyPage(const std::string& name) = 0;
  virtual std::shared_ptr<IKWUserPropPageWithScriptDef> NewSharedPageProxy(const std::string& name) = 0;
  // Puts the package's shared page in place of each proxy of that name; a proxy whose page
  // the package lacks stays.
  virtual void ResolveSharedPageProxies(IKWUserActionPackageDef& package) = 0;
  virtual void AddPropertyPage(const TPage& page) = 0;

  virtual void SaveToXML(TXmlDocument& document, TXmlNode* parent) = 0;
  virtual void LoadFromXML(TXmlNode& element) = 0;
  virtual std::string GetXML() = 0;

  virtual std::shared_ptr<IKWUserScriptDef> GetScript(int32_t index) = 0;
  // With copy, a deep copy a running action may fill without touching the definition.
  virtual std::shared_ptr<IKWUserScriptDef> FindScript(std::string_view name, bool copy) = 0;
  virtual int32_t GetScriptCount() = 0;
  // The standalone scripts' texts, in list order, joined without a separator.
  virtual std::string GetCommonScriptText() = 0;
  virtual void RebuildDefaultScripts() = 0;

  virtual std::string GetAuthor() = 0;
  virtual std::string GetCopyright() = 0;
  virtual void SetAuthor(const std::string& value) = 0;
  virtual void SetCopyright(const std::string& value) = 0;
  virtual std::string GetScriptLanguage() = 0;
  virtual void SetScriptLanguage(const std::string& value) = 0;
  // The language of the property-page scripts, which depends on the kind.
  virtual std::string GetUIScriptLanguage() = 0;
  virtual void SetUIScriptLanguage(const std::string& value) = 0;
  virtual void SetAutoIncVer(bool value) = 0;
  virtual bool GetAutoIncVer() = 0;
  virtual void NewActionID() = 0;
  virtual void ExchangeProperties(const TProperty& first, const TProperty& second) = 0;
  virtual void ExchangeEvents(const TEvent& first, const TEvent& second) = 0;
  virtual void ExchangePropertyPages(const TPage& first, const TPage& second) = 0;
  virtual bool GetEnabled() = 0;
  virtual void SetEnabled(bool value) = 0;
  // One line per problem of the action type, its members, pages and scripts.
  virtual void Validate(TStringList& messages) = 0;
};

}  // namespace quillon
