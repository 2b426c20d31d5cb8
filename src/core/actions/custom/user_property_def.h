// A property of a package-defined action type, of a package's options or of a property-set
// type: its name, value type, editor, default value and flags.
#pragma once

#include <string>
#include <string_view>

#include "core/actions/custom/custom_action_types.h"

namespace quillon {

class TXmlDocument;
class TXmlNode;

class IKWUserActionPropertyDef : public virtual IKWUserOptionPropertyView {
 public:
  static constexpr std::string_view IID = "{BEA92246-A2FA-42A7-86B8-15D8F89B8D42}";
  virtual std::string GetPropertyDescription() = 0;
  virtual void SetPropertyDescription(const std::string& value) = 0;
  virtual void SetDefaultValue(const std::string& value) = 0;
  virtual void SetName(const std::string& value) = 0;
  virtual void SetPropertyType(TKWUserActionPropertyType value) = 0;
  virtual TKWUserActionPropertySubType GetSubType() = 0;
  virtual void SetSubType(TKWUserActionPropertySubType value) = 0;
  virtual TKWStringPropertySubtype GetStringPropertySubtype() = 0;
  virtual void SetStringPropertySubtype(TKWStringPropertySubtype value) = 0;
  virtual bool GetIsHidden() = 0;
  virtual void SetIsHidden(bool value) = 0;
  virtual bool GetIsReadOnly() = 0;
  virtual void SetIsReadOnly(bool value) = 0;
  virtual std::string GetAlias() = 0;
  virtual void SetAlias(const std::string& value) = 0;
  virtual std::string GetCategory() = 0;
  virtual void SetCategory(const std::string& value) = 0;
  virtual bool GetRequired() = 0;
  virtual void SetRequired(bool value) = 0;
  virtual void SetEncrypted(bool value) = 0;
  virtual std::string GetFileFilter() = 0;
  virtual void SetFileFilter(const std::string& value) = 0;
  // parent none: the element becomes the document's root.
  virtual void SaveToXML(TXmlDocument& document, TXmlNode* parent) = 0;
  virtual std::string GetXML() = 0;
  virtual void LoadFromXML(TXmlNode& element) = 0;
};

}  // namespace quillon
