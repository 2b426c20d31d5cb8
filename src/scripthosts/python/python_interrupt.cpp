// Ending a run from another thread: the run's trace function raises ScriptInterrupted at every
// event once the terminate event is set, so an except clause that holds one raise meets the
// next at its first instruction; time.sleep waits on the event instead of the clock alone.
// Frames are traced by instruction, not only by line: a loop that jumps to itself
// ("while True: pass") has no line events.
#include "scripthosts/python/python_module.h"

#include <cmath>
#include <cstdint>

#include "core/base/event.h"
#include "scripthosts/python/python_run.h"

namespace quillon::python {
namespace {

PyObject* interruptedType = nullptr;
// time.sleep as the interpreter has it, for threads without a run.
PyObject* plainSleep = nullptr;

PyObject* RaiseInterrupted() {
  PyErr_SetString(interruptedType, kInterrupted);
  return nullptr;
}

PyObject* Sleep(PyObject*, PyObject* argument) {
  TPythonRun* run = TPythonRun::Current();
  if (!run) return PyObject_CallOneArg(plainSleep, argument);
  const double seconds = PyFloat_AsDouble(argument);
  if (seconds == -1.0 && PyErr_Occurred()) return nullptr;
  if (std::isnan(seconds) || seconds < 0) {
    PyErr_SetString(PyExc_ValueError, "sleep length must be non-negative");
    return nullptr;
  }
  // Any positive time waits at least a millisecond, so polling loops do not spin.
  const double milliseconds = std::ceil(seconds * 1000.0);
  const uint32_t timeout = milliseconds >= static_cast<double>(INFINITE - 1) ? INFINITE - 1
                                                                                : static_cast<uint32_t>(milliseconds);
  TScriptTerminateEvent& terminate = run->Terminate();
  Py_BEGIN_ALLOW_THREADS
  terminate.WaitFor(timeout);
  Py_END_ALLOW_THREADS
  if (terminate.IsSignalled()) return RaiseInterrupted();
  Py_RETURN_NONE;
}

PyMethodDef sleepMethod = {"sleep", Sleep, METH_O,
                           "Waits the seconds given; ends at once with ScriptInterrupted when the run is stopped."};

}  // namespace

PyObject* ScriptInterruptedType() { return interruptedType; }

int TraceRun(PyObject*, PyFrameObject* frame, int what, PyObject*) {
  if (what == PyTrace_CALL) {
    static PyObject* opcodes = PyUnicode_InternFromString("f_trace_opcodes");
    if (!opcodes || PyObject_SetAttr(reinterpret_cast<PyObject*>(frame), opcodes, Py_True) != 0) return -1;
  }
  TPythonRun* run = TPythonRun::Current();
  if (run && run->Terminate().IsSignalled()) {
    RaiseInterrupted();
    return -1;
  }
  return 0;
}

bool AddInterruptParts(PyObject* module) {
  interruptedType = PyErr_NewExceptionWithDoc("_quillon.ScriptInterrupted", "The run was stopped.",
                                              PyExc_BaseException, nullptr);
  if (!interruptedType) return false;
  Py_INCREF(interruptedType);
  if (PyModule_AddObject(module, "ScriptInterrupted", interruptedType) != 0) return false;
  PyObject* sleep = PyCFunction_NewEx(&sleepMethod, nullptr, module);
  return sleep && PyModule_AddObject(module, "sleep", sleep) == 0;
}

bool InstallSleep(PyObject* module) {
  PyObject* time = PyImport_ImportModule("time");
  if (!time) return false;
  plainSleep = PyObject_GetAttrString(time, "sleep");
  PyObject* sleep = PyObject_GetAttrString(module, "sleep");
  const bool ok = plainSleep && sleep && PyObject_SetAttrString(time, "sleep", sleep) == 0;
  Py_XDECREF(sleep);
  Py_DECREF(time);
  return ok;
}

}  // namespace quillon::python
