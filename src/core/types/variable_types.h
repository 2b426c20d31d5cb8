// The type and the scope of a variable, shared by variables, namespaces, the expression
// language, the run messages and the project files that store them by name.
#pragma once

#include <string_view>

#include "core/base/reflection/enum_info.h"
#include "core/base/reflection/set.h"

namespace quillon {

// Stored in project files by member name and ordinal: keep the order.
QUILLON_ENUM(TVariableType, btVariant, btString, btInteger, btDouble, btDateTime, btBoolean,
             btPassword)
using TVariableTypes = TSet<TVariableType>;

// vtSystem is the scope of the global "Application" namespace, vtEnvironment that of the
// global "Environment" namespace.
QUILLON_ENUM(TVariableScope, vtLocal, vtParameters, vtProject, vtSystem, vtEnvironment, vtInvalid)
using TVariableScopes = TSet<TVariableScope>;

// The type's display name: the member name without its "bt" prefix ("Variant", ...,
// "Password"). Raises Exception "Invalid Variable Type" for an ordinal outside the type.
std::string_view VariableTypeName(TVariableType type);

}  // namespace quillon
