// Values crossing to and from host objects: the interpreter's values as TVariants for
// IDispatch calls, and the results back.
#pragma once

#include "core/base/variant.h"
#include "core/scripting/vbscript/value.h"

namespace quillon::vbscript {

TVariant ToHostValue(const Value& value);
Value FromHostValue(const TVariant& value);

}  // namespace quillon::vbscript
