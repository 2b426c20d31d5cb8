// Sets an action's published property from the text a project file stores for it, through the
// readers' own conversion, and fails the test for a name the class does not publish or a
// member its enumeration does not have, which the readers would pass over in silence.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/base/reflection/class_info.h"
#include "core/base/reflection/enum_info.h"
#include "core/base/reflection/property_info.h"
#include "core/serialization/rtti.h"

namespace quillon::filetest {

inline void SetStoredProperty(TObject& object, const std::string& name, const std::string& value) {
  const TPropertyInfo* property = object.ClassType().FindProperty(name);
  ASSERT_NE(property, nullptr) << name;
  if (property->Kind() == TTypeKind::tkEnumeration && !IsBoolType(property->EnumType())) {
    ASSERT_TRUE(property->EnumType() && property->EnumType()->OrdinalOf(value).has_value()) << name << "=" << value;
  }
  SetPropAsString(object, property, value);
}

}  // namespace quillon::filetest
