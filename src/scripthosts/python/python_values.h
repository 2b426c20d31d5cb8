// Values between the engine and scripts: Boolean, integers, floating point, text, None as
// Empty, dates as datetime, arrays as lists and dispatch objects as proxies (GIL held).
#pragma once

#include "scripthosts/python/python_api.h"

#include <string>

#include "core/base/variant.h"

namespace quillon::python {

// A new reference; null with a Python error set when the value has no Python form.
PyObject* ToPython(const TVariant& value);

// False when the object has no engine form; badType then names the type that has none.
bool FromPython(PyObject* object, TVariant& value, std::string& badType);

}  // namespace quillon::python
