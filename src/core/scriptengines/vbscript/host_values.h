// Values crossing to and from host objects: the interpreter's values as TVariants for
// IDispatch calls, the results back, and host calls into the scripts' procedures.
#pragma once

#include <string_view>
#include <vector>

#include "core/base/variant.h"
#include "core/scriptengines/vbscript/value.h"

namespace quillon::vbscript {

class Interpreter;

// Each subtype keeps its own kind (Integer 2, Long 3, Single 4, Byte 17); Error, which the
// host's variant cannot hold, travels as its number.
TVariant ToHostValue(const Value& value);
// A host reference (0x400C) gives the value of its cell.
Value FromHostValue(const TVariant& value);

// Calls a global Sub or Function with the host's arguments. An argument passed by reference
// binds to a ByRef parameter: what the procedure assigns there is written to the argument's
// cell when the call returns (also when it fails part-way, as the script left it). Raises what
// CallGlobalByRef raises.
TVariant CallGlobalWithHostArgs(Interpreter& interpreter, std::string_view name, const std::vector<TVariant>& args);

}  // namespace quillon::vbscript
