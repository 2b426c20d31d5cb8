// The enumerations that describe a project file and how it is opened: the file's generation,
// how a load treats the run log, and the types of action-list parameters.
#pragma once

#include "core/base/reflection/enum_info.h"

namespace quillon {

// The generation of a project file; ordinals are compared (older than current means the
// project is upgraded on load), so the order stays.
QUILLON_ENUM(TProjectFileVersion, pfInvalid, tq1, tq2, tq3, tq4, tq5)
inline constexpr TProjectFileVersion cCurrentProjectFileVersion = tq5;

// How loading a project treats its run log.
QUILLON_ENUM_CLASS(TProjectLogMode, DontLoad, Load, UseTemp, UseConfig)

// The type of an action-list parameter; stored by member name in project files.
QUILLON_ENUM(TTargetParamType, paString, paInteger, paFloat, paBoolean, paDateTime)

}  // namespace quillon
