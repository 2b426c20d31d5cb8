// The output streams of scripts (GIL held for each call).
#pragma once

#include "scripthosts/python/python_api.h"

#include "scripthosts/python/python_run.h"

namespace quillon::python {

// A new stream object of the module's output type.
PyObject* NewOutputStream(TOutputStream stream);
// Sends what the run wrote after its last line break, as a line of its own.
void FlushRunOutput(TPythonRun& run);

}  // namespace quillon::python
