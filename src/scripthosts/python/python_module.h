// The host's own module "_quillon": the exception classes scripts see, the dispatch proxy, the
// output streams, and the tracer and sleep that end a run when its terminate event is set.
#pragma once

#include "scripthosts/python/python_api.h"

#include <memory>
#include <string>

namespace quillon {
class IDispatch;
}

namespace quillon::python {

inline constexpr const char* kInterrupted = "Script execution interrupted.";

// Registers the module with the interpreter; called before it starts.
void AppendModule();
// Imports the module and puts its streams and sleep in place (GIL held).
void InstallModule();

// BaseException subclass raised when a run's terminate event is set, so no except clause of
// Exception holds it.
PyObject* ScriptInterruptedType();
// Exception subclass raised when a native object's member fails; its text is the member's.
PyObject* DispatchErrorType();

// A new proxy over the object (GIL held); null with a Python error set on failure.
PyObject* NewDispatchProxy(std::shared_ptr<IDispatch> object);
// The object behind a proxy; none for anything else.
std::shared_ptr<IDispatch> DispatchOfProxy(PyObject* object);

// The trace function of a run: raises at every event once the run's event is set.
int TraceRun(PyObject* object, PyFrameObject* frame, int what, PyObject* arg);

// The parts of the module, each adding its types to it as the module is made.
bool AddDispatchTypes(PyObject* module);
bool AddOutputType(PyObject* module);
bool AddInterruptParts(PyObject* module);
// Puts the module's sleep in place of time.sleep.
bool InstallSleep(PyObject* module);

// The Python error now set, as its traceback text without a final line break; clears it.
std::string TakeErrorText();

}  // namespace quillon::python
