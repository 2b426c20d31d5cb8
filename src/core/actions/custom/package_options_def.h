// The one options definition of an action package: a group of typed settings, the pages that
// edit them, and where and under which key they are stored.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/actions/custom/user_page_def.h"
#include "core/actions/custom/user_property_def.h"

namespace quillon {

// Adds editing and storage to the read-only view. GetPropertyCount, GetOptionTitle and GetCategory
// are called on this type but inherited from IKWUserOptionsView, which is why only the setters of
// title and category stand here. The base is virtual so that a class reaching the view by a second
// path still holds one view.
class IKWUserOptionsDef : public virtual IKWUserOptionsView {
 public:
  static constexpr std::string_view IID = "{F547345A-A2A4-4FB0-854C-8381553F125F}";
  // Takes the property object itself, where DeleteProperty takes its position in the list.
  virtual void RemoveProperty(const std::shared_ptr<IKWUserActionPropertyDef>& property) = 0;
  virtual void DeleteProperty(int32_t index) = 0;
  // None outside the list.
  virtual std::shared_ptr<IKWUserActionPropertyDef> GetProperty(int32_t index) = 0;
  // Names that differ only in letter case count as two names in ValidateOptionsDef, so a lookup
  // that ignores case would not match that check.
  virtual std::shared_ptr<IKWUserActionPropertyDef> FindProperty(std::string_view name) = 0;
  virtual std::shared_ptr<IKWUserActionPropertyDef> NewProperty(const std::string& name,
                                                                TKWUserActionPropertyType type, bool required) = 0;
  // Takes a property that already exists, while NewProperty is given only the name, type and
  // required flag.
  virtual void AddProperty(const std::shared_ptr<IKWUserActionPropertyDef>& property) = 0;
  // A taken name raises "Property : <name> - already exists!".
  virtual std::shared_ptr<IKWUserActionPropertyDef> InsertProperty(
      const std::shared_ptr<IKWUserActionPropertyDef>& before, const std::string& name,
      TKWUserActionPropertyType type, bool required) = 0;
  virtual int32_t IndexOfProperty(const std::shared_ptr<IKWUserActionPropertyDef>& property) = 0;
  virtual std::string GetSearchKeyWords() = 0;
  virtual void SetSearchKeyWords(const std::string& value) = 0;
  // Zero is a valid count: ValidateOptionsDef then asks for no title, category or key name, but
  // still checks the properties.
  virtual int32_t GetOptionPageCount() = 0;
  virtual void RemoveOptionPage(const std::shared_ptr<IKWUserPropPageWithScriptDef>& page) = 0;
  virtual void DeleteOptionPage(int32_t index) = 0;
  // Must give a page for each index from 0 up to GetOptionPageCount() - 1, because
  // ValidateOptionsDef uses the result without testing it.
  virtual std::shared_ptr<IKWUserPropPageWithScriptDef> GetOptionPage(int32_t index) = 0;
  virtual std::shared_ptr<IKWUserPropPageWithScriptDef> FindOptionPage(std::string_view name) = 0;
  virtual std::shared_ptr<IKWUserPropPageWithScriptDef> NewOptionPage(const std::string& name) = 0;
  virtual void AddOptionPage(const std::shared_ptr<IKWUserPropPageWithScriptDef>& page) = 0;
  // The parent is a reference, so options are written beneath an existing node and cannot become
  // the document's root.
  virtual void SaveToXML(TXmlDocument& document, TXmlNode& parent) = 0;
  // Nothing for no element.
  virtual void LoadFromXML(TXmlNode element) = 0;
  virtual void ExchangeProperties(const std::shared_ptr<IKWUserActionPropertyDef>& first,
                                  const std::shared_ptr<IKWUserActionPropertyDef>& second) = 0;
  virtual void ExchangeOptionPages(const std::shared_ptr<IKWUserPropPageWithScriptDef>& first,
                                   const std::shared_ptr<IKWUserPropPageWithScriptDef>& second) = 0;
  virtual std::string GetOptionGUID() = 0;
  virtual void SetOptionGUID(const std::string& value) = 0;
  virtual void SetOptionTitle(const std::string& value) = 0;
  virtual void SetCategory(const std::string& value) = 0;
  // Once there is at least one option page, a key name that is blank after trimming is reported by
  // ValidateOptionsDef.
  virtual std::string GetOptionsKeyName() = 0;
  virtual void SetOptionsKeyName(const std::string& value) = 0;
  virtual TKWOptionsSaveLocation GetOptionsLocation() = 0;
  virtual void SetOptionsLocation(TKWOptionsSaveLocation value) = 0;
  virtual std::string GetIconString() = 0;
  virtual void SetIconString(const std::string& value) = 0;
  virtual uint32_t GetOptionsFrameHelpTopic() = 0;
  virtual void SetOptionsFrameHelpTopic(uint32_t value) = 0;
  virtual void NewOptionGUID() = 0;
};

}  // namespace quillon
