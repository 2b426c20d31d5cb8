/*
 * Builds the built-in module "_quillon", puts its parts into the interpreter and turns Python
 * errors into text for native exceptions. AppendModule only registers InitModule; the import in
 * InstallModule runs it, and that must come before the streams are made, as their type is created
 * there.
 */
#include "scripthosts/python/python_module.h"

#include "core/base/exception.h"
#include "scripthosts/python/python_output.h"

namespace quillon::python {
namespace {

PyObject* dispatchErrorType = nullptr;
PyObject* formatException = nullptr;

PyModuleDef moduleDef = {PyModuleDef_HEAD_INIT, "_quillon", "The script host's own objects.", -1,
                         nullptr, nullptr, nullptr, nullptr, nullptr};

PyObject* InitModule() {
  PyObject* module = PyModule_Create(&moduleDef);
  if (!module) return nullptr;
  dispatchErrorType = PyErr_NewExceptionWithDoc("_quillon.NativeError", "A member of a native object failed.",
                                                PyExc_Exception, nullptr);
  // Adding to the module takes over one reference; the extra one keeps the static pointer valid.
  if (dispatchErrorType) Py_INCREF(dispatchErrorType);
  if (!dispatchErrorType || PyModule_AddObject(module, "NativeError", dispatchErrorType) != 0 ||
      !AddDispatchTypes(module) || !AddOutputType(module) || !AddInterruptParts(module)) {
    Py_DECREF(module);
    return nullptr;
  }
  return module;
}

// The step completes the sentence, as in "The Python host could not replace time.sleep: ...".
[[noreturn]] void RaiseSetUpError(const char* step) {
  std::string text = TakeErrorText();
  throw Exception(std::string("The Python host could not ") + step + (text.empty() ? "" : ": " + text));
}

}  // namespace

PyObject* DispatchErrorType() { return dispatchErrorType; }

void AppendModule() { PyImport_AppendInittab("_quillon", &InitModule); }

void InstallModule() {
  PyObject* module = PyImport_ImportModule("_quillon");
  if (!module) RaiseSetUpError("make its module");
  PyObject* out = NewOutputStream(TOutputStream::Out);
  PyObject* err = NewOutputStream(TOutputStream::Err);
  if (!out || !err || PySys_SetObject("stdout", out) != 0 || PySys_SetObject("stderr", err) != 0) {
    RaiseSetUpError("send script output to the log");
  }
  // The sys module holds its own references now.
  Py_DECREF(out);
  Py_DECREF(err);
  // Scripts read an empty input: nobody types into an automation run.
  PyObject* io = PyImport_ImportModule("io");
  PyObject* in = io ? PyObject_CallMethod(io, "StringIO", "s", "") : nullptr;
  if (!in || PySys_SetObject("stdin", in) != 0) RaiseSetUpError("give scripts an empty input");
  Py_DECREF(in);
  Py_DECREF(io);
  if (!InstallSleep(module)) RaiseSetUpError("replace time.sleep");
  Py_DECREF(module);
}

// Answers an empty string only when no error was set; an error without any text gives "unknown
// Python error", so callers can tell the two apart.
std::string TakeErrorText() {
  PyObject* type = nullptr;
  PyObject* value = nullptr;
  PyObject* traceback = nullptr;
  PyErr_Fetch(&type, &value, &traceback);
  if (!type) return {};
  PyErr_NormalizeException(&type, &value, &traceback);
  // The formatter is called with the exception alone and finds the traceback on it.
  if (traceback && value) PyException_SetTraceback(value, traceback);
  // A failed import leaves the pointer null, so the next error tries again.
  if (!formatException) {
    // Imported with the first error: it costs start-up time that most runs never need.
    PyObject* module = PyImport_ImportModule("traceback");
    formatException = module ? PyObject_GetAttrString(module, "format_exception") : nullptr;
    Py_XDECREF(module);
    PyErr_Clear();
  }
  std::string text;
  PyObject* lines = formatException && value ? PyObject_CallOneArg(formatException, value) : nullptr;
  PyObject* joined = nullptr;
  if (lines) {
    PyObject* empty = PyUnicode_FromString("");
    joined = empty ? PyUnicode_Join(empty, lines) : nullptr;
    Py_XDECREF(empty);
  } else {
    // Without the formatter, or when it fails, the exception's own text has to do.
    PyErr_Clear();
    joined = value ? PyObject_Str(value) : nullptr;
  }
  // Copied here because the bytes belong to joined, released below.
  if (const char* utf8 = joined ? PyUnicode_AsUTF8(joined) : nullptr) text = utf8;
  PyErr_Clear();
  Py_XDECREF(joined);
  Py_XDECREF(lines);
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(traceback);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (text.empty()) text = "unknown Python error";
  return text;
}

}  // namespace quillon::python
