// The RegExp object of "New RegExp" with its Matches, Match and SubMatches collections.
// Patterns are the script's own input: they run under the engine's match and depth limits.
#pragma once

#include <memory>
#include <string>

#include "core/scriptengines/vbscript/native_object.h"

namespace quillon::vbscript {

std::shared_ptr<NativeObject> NewRegExp();

}  // namespace quillon::vbscript
