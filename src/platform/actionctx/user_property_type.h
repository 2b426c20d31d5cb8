// The property types that action packages declare, and the store type each is kept under.
#pragma once

#include "core/base/reflection/enum_info.h"
#include "platform/actionctx/property_store.h"

namespace quillon {

QUILLON_ENUM_CLASS(TKWUserActionPropertyType, ptString, ptStrings, ptInteger, ptBoolean, ptDateTime, ptDouble)

// The property-store type constant of a package property type.
constexpr int UserPropTypeToConst(TKWUserActionPropertyType type) noexcept {
  switch (type) {
    case TKWUserActionPropertyType::ptStrings:
      return pstStrings;
    case TKWUserActionPropertyType::ptInteger:
      return pstInteger;
    case TKWUserActionPropertyType::ptBoolean:
      return pstBoolean;
    case TKWUserActionPropertyType::ptDateTime:
      return pstDateTime;
    case TKWUserActionPropertyType::ptDouble:
      return pstDouble;
    default:
      return pstString;
  }
}

}  // namespace quillon
