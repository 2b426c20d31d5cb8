// The enumerations of the action-package model: how a package-defined action type is carried
// out, which action base it behaves as, and the editors and flags of its properties.
#pragma once

#include "core/actions/custom/user_script_def.h"
#include "core/base/reflection/enum_info.h"
#include "core/options/user_options_def.h"
#include "platform/actionctx/user_property_type.h"

namespace quillon {

// atScript: event scripts in the script engines; atComObject: a COM object by ProgID;
// atDotNet: a .NET class in an assembly; atRuntimeScript: event scripts in a run-time engine.
QUILLON_ENUM(TKWUserActionImplType, atScript, atComObject, atDotNet, atRuntimeScript)
QUILLON_ENUM(TKWUserActionBaseType, StandardAction, ExecuteProgramAction, IteratorAction, DecisionAction)
// Scoped: script kinds and string editors share the "st" prefix.
QUILLON_ENUM_CLASS(TKWUserActionPropertySubType, stNormal, stOption)
QUILLON_ENUM_CLASS(TKWStringPropertySubtype, stDefault, stFilePath, stFolderPath, stKWVariable)

}  // namespace quillon
