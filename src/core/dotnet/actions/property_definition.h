// The attribute a .NET-backed action puts on a published property to show it to its managed
// code: the property joins the action's property store with this type, default and editor
// settings.
#pragma once

#include <string>
#include <utility>

#include "core/base/reflection/attributes.h"
#include "platform/actionctx/user_property_type.h"

namespace quillon {

class PropertyDefinition : public TCustomAttribute {
 public:
  PropertyDefinition(TKWUserActionPropertyType propertyType, std::string defaultValue, std::string description,
                     std::string category, std::string alias = {}, std::string fileFilter = {},
                     int stringPropertySubType = 0, bool isHidden = false, bool isDesignTimeReadOnly = false)
      : PropertyType(propertyType),
        DefaultValue(std::move(defaultValue)),
        Description(std::move(description)),
        Category(std::move(category)),
        Alias(std::move(alias)),
        FileFilter(std::move(fileFilter)),
        StringPropertySubType(stringPropertySubType),
        IsHidden(isHidden),
        IsDesignTimeReadOnly(isDesignTimeReadOnly) {}

  TKWUserActionPropertyType PropertyType;
  std::string DefaultValue;
  std::string Description;
  std::string Category;
  std::string Alias;
  std::string FileFilter;
  int StringPropertySubType;
  bool IsHidden;
  bool IsDesignTimeReadOnly;
};

}  // namespace quillon
