/*
 * Runs a script from start to end on the caller's thread: Execute takes the GIL and makes the run
 * current, then Run builds new globals, compiles the text, evaluates it under the trace function
 * and copies the globals named as parameters back. Failures travel between the steps as text and
 * turn into a native exception only at the end of Execute. The constants are turned into Python
 * values once and shared by later runs, while the globals die with their run.
 */
#include "scripthosts/python/python_host_engine.h"

#include "core/base/exception.h"
#include "scripthosts/python/python_gil.h"
#include "scripthosts/python/python_module.h"
#include "scripthosts/python/python_output.h"
#include "scripthosts/python/python_run.h"
#include "scripthosts/python/python_values.h"

namespace quillon::python {
namespace {

// Frees a run's globals: clearing first breaks the cycles of functions the script defined.
class TGlobalsHold {
 public:
  explicit TGlobalsHold(PyObject* globals) : FGlobals(globals) {}
  // Runs inside Run, before Execute flushes the output, so what the finalizers of script objects
  // print here is part of the run's log.
  ~TGlobalsHold() {
    PyDict_Clear(FGlobals);
    Py_DECREF(FGlobals);
  }
  TGlobalsHold(const TGlobalsHold&) = delete;
  TGlobalsHold& operator=(const TGlobalsHold&) = delete;

 private:
  PyObject* FGlobals;
};

std::string TextOf(PyObject* object) {
  PyObject* text = PyObject_Str(object);
  const char* utf8 = text ? PyUnicode_AsUTF8(text) : nullptr;
  // The UTF-8 bytes belong to text, so they are copied before it is released.
  std::string result = utf8 ? utf8 : "";
  Py_XDECREF(text);
  PyErr_Clear();
  return result;
}

// SystemExit never reaches the interpreter's exit: code 0 or None ends the run well.
bool SystemExitOutcome(std::string& failure) {
  PyObject* type = nullptr;
  PyObject* value = nullptr;
  PyObject* traceback = nullptr;
  PyErr_Fetch(&type, &value, &traceback);
  PyErr_NormalizeException(&type, &value, &traceback);
  PyObject* code = value ? PyObject_GetAttrString(value, "code") : nullptr;
  PyErr_Clear();
  bool ok = true;
  // exit(3) fails with "SystemExit: 3" and exit("bad") with "bad". An integer too big for a long
  // reads as -1 and so fails too. exit("") gets the text "SystemExit", because Execute raises only
  // when failure is not empty.
  if (code && code != Py_None) {
    if (PyLong_Check(code)) {
      const long number = PyLong_AsLong(code);
      PyErr_Clear();
      ok = number == 0;
      if (!ok) failure = "SystemExit: " + TextOf(code);
    } else {
      ok = false;
      failure = TextOf(code);
      if (failure.empty()) failure = "SystemExit";
    }
  }
  Py_XDECREF(code);
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(traceback);
  return ok;
}

}  // namespace

TIronPythonHost::TIronPythonHost() : FConstants(std::make_shared<TPythonConstantList>()) {}

TIronPythonHost::~TIronPythonHost() {
  // Without a run there are no Python values to free, and the GIL is not needed.
  if (!FConstantValues) return;
  TGilHold gil;
  Py_DECREF(FConstantValues);
}

void TIronPythonHost::SetLibraryFolder(const std::string& folder) {
  if (folder.empty()) return;
  TGilHold gil;
  PyObject* path = PySys_GetObject("path");
  PyObject* entry = PyUnicode_DecodeUTF8(folder.data(), static_cast<Py_ssize_t>(folder.size()), "surrogateescape");
  if (!path || !PyList_Check(path) || !entry) {
    Py_XDECREF(entry);
    PyErr_Clear();
    return;
  }
  if (PyList_GET_SIZE(path) == 0 || PyObject_RichCompareBool(PyList_GET_ITEM(path, 0), entry, Py_EQ) != 1) {
    // Walks backwards because a deletion shifts the items after it: with folder L, [a, L, b, L]
    // loses index 3, then 1, and the insert gives [L, a, b].
    for (Py_ssize_t i = PyList_GET_SIZE(path) - 1; i >= 0; --i) {
      if (PyObject_RichCompareBool(PyList_GET_ITEM(path, i), entry, Py_EQ) == 1) PySequence_DelItem(path, i);
    }
    PyList_Insert(path, 0, entry);
  }
  PyErr_Clear();
  Py_DECREF(entry);
}

PyObject* TIronPythonHost::NewGlobals() {
  // The list is read once, so constants added after the first run do not reach later ones.
  if (!FConstantValues) {
    FConstantValues = PyDict_New();
    if (!FConstantValues) return nullptr;
    for (const auto& [name, value] : FConstants->Items()) {
      PyObject* item = ToPython(value);
      // A constant with no Python form is left out.
      if (!item || PyDict_SetItemString(FConstantValues, name.c_str(), item) != 0) PyErr_Clear();
      Py_XDECREF(item);
    }
  }
  PyObject* globals = PyDict_New();
  if (!globals) return nullptr;
  PyObject* name = PyUnicode_FromString("__main__");
  // The constants go in after "__name__", and Run adds the parameters after both, so on equal
  // names the later value wins.
  if (!name || PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins()) != 0 ||
      PyDict_SetItemString(globals, "__name__", name) != 0 || PyDict_Update(globals, FConstantValues) != 0) {
    Py_XDECREF(name);
    Py_DECREF(globals);
    return nullptr;
  }
  Py_DECREF(name);
  return globals;
}

bool TIronPythonHost::Run(const std::string& script, IQLScriptParamCollection& params, TPythonRun& run,
                          std::string& failure) {
  PyObject* globals = NewGlobals();
  if (!globals) {
    failure = TakeErrorText();
    return false;
  }
  TGlobalsHold hold(globals);
  const int32_t count = params.GetCount();
  for (int32_t i = 0; i < count; ++i) {
    auto param = params.GetItem(i);
    const std::string name = param->GetName();
    PyObject* value = ToPython(param->GetValue());
    if (!value || PyDict_SetItemString(globals, name.c_str(), value) != 0) {
      Py_XDECREF(value);
      failure = "Parameter \"" + name + "\" cannot reach the script: " + TakeErrorText();
      return false;
    }
    Py_DECREF(value);
  }
  PyObject* code = Py_CompileStringExFlags(script.c_str(), "<script>", Py_file_input, nullptr, -1);
  if (!code) {
    failure = TakeErrorText();
    return false;
  }
  PyEval_SetTrace(TraceRun, nullptr);
  PyObject* result = PyEval_EvalCode(code, globals, globals);
  // Tracing belongs to the thread, not to the run: when a nested run ends, the outer script goes
  // on and must stay traced, or its own terminate event would no longer stop it.
  PyEval_SetTrace(run.Nested() ? TraceRun : nullptr, nullptr);
  Py_DECREF(code);
  // Tested before the result, so a script that caught the interruption and finished normally still
  // counts as stopped.
  if (run.Terminate().IsSignalled()) {
    Py_XDECREF(result);
    PyErr_Clear();
    failure = kInterrupted;
    return false;
  }
  if (!result) {
    if (PyErr_ExceptionMatches(PyExc_SystemExit)) return SystemExitOutcome(failure);
    failure = TakeErrorText();
    return false;
  }
  Py_DECREF(result);
  for (int32_t i = 0; i < count; ++i) {
    auto param = params.GetItem(i);
    const std::string name = param->GetName();
    // The reference is borrowed. A name the script deleted gives null, and the parameter is then
    // set to a default-made TVariant.
    PyObject* value = PyDict_GetItemString(globals, name.c_str());
    TVariant converted;
    std::string badType;
    if (value && !FromPython(value, converted, badType)) {
      failure = "Parameter \"" + name + "\" cannot return from the script: a value of type " + badType +
                " has no engine form";
      return false;
    }
    param->SetValue(converted);
  }
  return true;
}

bool TIronPythonHost::Execute(const std::string& script, const std::shared_ptr<IQLScriptParamCollection>& params,
                              const std::shared_ptr<IQLScriptCallback>& callback,
                              const std::shared_ptr<TScriptTerminateEvent>& terminate) {
  if (!params || !callback || !terminate) throw Exception("The Python host needs parameters, output and an event");
  std::string failure;
  bool ok = false;
  {
    TGilHold gil;
    // Declared after the GIL hold, so the previous run is current again before the GIL is
    // released.
    TPythonRun run(*callback, *terminate);
    ok = Run(script, *params, run, failure);
    // Failed runs are flushed too: an unfinished last line reaches the log before the exception
    // reaches the caller.
    FlushRunOutput(run);
  }
  if (!failure.empty()) throw Exception(failure);
  return ok;
}

}  // namespace quillon::python
