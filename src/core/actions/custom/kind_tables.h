// The texts under which the package model's enumerations stand in package files, their
// readers, and the default event scripts and parameters each kind and base type gets.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/actions/custom/custom_action_types.h"
#include "core/base/exception.h"

namespace quillon {

QUILLON_DECLARE_EXCEPTION(EKWUserActionKindError, Exception);

// Readers upper-case the ASCII letters and compare exactly; a text they do not know raises
// EKWUserActionKindError "Unknown KW... : " followed by the text as given.
TKWUserActionImplType KWUserActionStringToType(std::string_view text);
TKWUserActionBaseType KWUserActionStringToBaseType(std::string_view text);
TKWUserActionPropertyType KWUserPropertyStringToType(std::string_view text);
TKWEventParamType KWUserEventStringToType(std::string_view text);

std::string_view KWUserActionTypeToString(TKWUserActionImplType value);
std::string_view KWUserActionBaseTypeToString(TKWUserActionBaseType value);
std::string_view KWUserPropertyTypeToString(TKWUserActionPropertyType value);
std::string_view KWUserEventTypeToString(TKWEventParamType value);
// "StandardAction", ...: what the default-script file keys an action's scripts by.
std::string_view KWUserActionBaseTypeIdentifier(TKWUserActionBaseType value);

struct TKWDefaultScript {
  std::string_view name;
  TKWScriptType type;
};
// The event scripts of a base type, in the order an action lists them.
std::span<const TKWDefaultScript> DefaultScriptsOf(TKWUserActionBaseType base);

struct TKWDefaultScriptParam {
  std::string_view name;
  TKWEventParamType direction;
};
// The parameters of a script name (ASCII letter case ignored) under a base type; none for a
// name the base type does not know.
std::span<const TKWDefaultScriptParam> DefaultScriptParams(TKWUserActionBaseType base, std::string_view scriptName);

}  // namespace quillon
