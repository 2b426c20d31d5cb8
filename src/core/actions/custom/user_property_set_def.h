// A property-set type that an action package defines: a named record of typed properties that
// projects can instantiate.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/actions/custom/user_property_def.h"
#include "core/variables/propertysets/property_set_interfaces.h"

namespace quillon {

class IKWUserPropertySetDef : public virtual IKWUserPropertySetView {
 public:
  static constexpr std::string_view IID = "{C9628ACF-08FA-4C83-A59F-346D5A8A86A9}";
  virtual void RemoveProperty(const std::shared_ptr<IKWUserActionPropertyDef>& property) = 0;
  virtual void DeleteProperty(int32_t index) = 0;
  // None outside the list.
  virtual std::shared_ptr<IKWUserActionPropertyDef> GetProperty(int32_t index) = 0;
  virtual std::shared_ptr<IKWUserActionPropertyDef> FindProperty(std::string_view name) = 0;
  virtual std::shared_ptr<IKWUserActionPropertyDef> NewProperty(const std::string& name,
                                                                TKWUserActionPropertyType type, bool required) = 0;
  virtual void AddProperty(const std::shared_ptr<IKWUserActionPropertyDef>& property) = 0;
  // A taken name raises "Property : <name> - already exists!".
  virtual std::shared_ptr<IKWUserActionPropertyDef> InsertProperty(
      const std::shared_ptr<IKWUserActionPropertyDef>& before, const std::string& name,
      TKWUserActionPropertyType type, bool required) = 0;
  virtual int32_t IndexOfProperty(const std::shared_ptr<IKWUserActionPropertyDef>& property) = 0;
  virtual std::string GetID() = 0;
  virtual void SetID(const std::string& value) = 0;
  virtual void NewID() = 0;
  virtual void SetTypeName(const std::string& value) = 0;
  virtual std::string GetFileName() = 0;
  virtual std::string GetDescription() = 0;
  virtual void SetDescription(const std::string& value) = 0;
  // "propertyset." + the type name lower-cased without blanks and points.
  virtual std::string GetSerializationName() = 0;
  virtual void SaveToXML(TXmlDocument& document, TXmlNode* parent) = 0;
  virtual void LoadFromXML(TXmlNode& element) = 0;
  virtual std::string GetXML() = 0;
  virtual void ClearProperties() = 0;
};

}  // namespace quillon
