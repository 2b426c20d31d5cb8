// sys.stdout and sys.stderr: each complete line goes to the output callback of the run on the
// writing thread (stdout as WriteLine, stderr as WriteWarningLine); without a run it goes nowhere.
// Standard error is where Python's warnings and libraries' notes go, so a line there fails no
// script: only an uncaught exception does.
#include "scripthosts/python/python_module.h"

#include <string>

#include "scripthosts/python/python_native_call.h"
#include "scripthosts/python/python_output.h"
#include "scripthosts/python/python_run.h"

namespace quillon::python {
namespace {

// The object holds only which stream it is; unfinished text lives in the run, so one object can
// serve all threads.
struct TStreamObject {
  PyObject_HEAD
  TOutputStream Stream;
};

PyTypeObject* streamType = nullptr;

void Emit(TPythonRun& run, TOutputStream stream, std::string line) {
  // Drops one carriage return, so "a\r\n" is logged as "a".
  if (!line.empty() && line.back() == '\r') line.pop_back();
  IQLScriptCallback& callback = run.Callback();
  // The GIL is let go during the callback, which is why the line is a string of its own and no
  // Python object.
  const std::string failure = CallNative([&] {
    if (stream == TOutputStream::Out) {
      callback.WriteLine(line);
    } else {
      callback.WriteWarningLine(line);
    }
  });
  // The log refusing a line is no error of the script's.
  (void)failure;
}

PyObject* StreamWrite(PyObject* self, PyObject* text) {
  if (!PyUnicode_Check(text)) {
    PyErr_Format(PyExc_TypeError, "write() argument must be str, not %s", Py_TYPE(text)->tp_name);
    return nullptr;
  }
  // The answer counts characters, not bytes: "é\n" gives 2 though 3 bytes are stored.
  const Py_ssize_t length = PyUnicode_GET_LENGTH(text);
  TPythonRun* run = TPythonRun::Current();
  // Claims the full length, so a print on a thread without a run does not fail.
  if (!run) return PyLong_FromSsize_t(length);
  PyObject* bytes = PyUnicode_AsEncodedString(text, "utf-8", "backslashreplace");
  if (!bytes) return nullptr;
  const TOutputStream stream = reinterpret_cast<TStreamObject*>(self)->Stream;
  std::string& pending = run->Pending(stream);
  pending.append(PyBytes_AS_STRING(bytes), static_cast<std::size_t>(PyBytes_GET_SIZE(bytes)));
  Py_DECREF(bytes);
  std::size_t start = 0;
  // With "ab" pending, writing "c\nd\ne" makes "abc\nd\ne": "abc" and "d" are sent, start ends at
  // 6 and the erase below leaves "e" for the next write.
  for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n', start)) {
    std::string line = pending.substr(start, end - start);
    start = end + 1;
    Emit(*run, stream, std::move(line));
  }
  pending.erase(0, start);
  return PyLong_FromSsize_t(length);
}

// Serves as flush: an unfinished line stays pending until its line break or the end of the run.
PyObject* StreamNothing(PyObject*, PyObject*) { Py_RETURN_NONE; }
PyObject* StreamFalse(PyObject*, PyObject*) { Py_RETURN_FALSE; }
PyObject* StreamTrue(PyObject*, PyObject*) { Py_RETURN_TRUE; }

PyObject* StreamFileno(PyObject*, PyObject*) {
  PyErr_SetString(PyExc_OSError, "script output has no file descriptor");
  return nullptr;
}

PyObject* StreamEncoding(PyObject*, void*) { return PyUnicode_FromString("utf-8"); }
PyObject* StreamErrors(PyObject*, void*) { return PyUnicode_FromString("strict"); }
PyObject* StreamClosed(PyObject*, void*) { Py_RETURN_FALSE; }

PyMethodDef streamMethods[] = {
    {"write", StreamWrite, METH_O, nullptr},
    {"flush", StreamNothing, METH_NOARGS, nullptr},
    {"isatty", StreamFalse, METH_NOARGS, nullptr},
    {"readable", StreamFalse, METH_NOARGS, nullptr},
    {"seekable", StreamFalse, METH_NOARGS, nullptr},
    {"writable", StreamTrue, METH_NOARGS, nullptr},
    {"fileno", StreamFileno, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// The null setters make these attributes read-only.
PyGetSetDef streamGetSet[] = {
    {"encoding", StreamEncoding, nullptr, nullptr, nullptr},
    {"errors", StreamErrors, nullptr, nullptr, nullptr},
    {"closed", StreamClosed, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyType_Slot streamSlots[] = {
    {Py_tp_methods, streamMethods},
    {Py_tp_getset, streamGetSet},
    {Py_tp_doc, const_cast<char*>("Script output, sent to the log of the run on the writing thread.")},
    {0, nullptr},
};

// Scripts cannot create streams by calling the type; NewOutputStream makes them.
PyType_Spec streamSpec = {"_quillon.ScriptOutput", sizeof(TStreamObject), 0,
                          Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION, streamSlots};

}  // namespace

bool AddOutputType(PyObject* module) {
  streamType = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&streamSpec));
  if (!streamType) return false;
  Py_INCREF(streamType);
  return PyModule_AddObject(module, "ScriptOutput", reinterpret_cast<PyObject*>(streamType)) == 0;
}

PyObject* NewOutputStream(TOutputStream stream) {
  auto* object = PyObject_New(TStreamObject, streamType);
  // PyObject_New leaves the fields after the header unset, so the stream is stored before anyone
  // sees the object.
  if (object) object->Stream = stream;
  return reinterpret_cast<PyObject*>(object);
}

void FlushRunOutput(TPythonRun& run) {
  for (TOutputStream stream : {TOutputStream::Out, TOutputStream::Err}) {
    std::string& pending = run.Pending(stream);
    if (pending.empty()) continue;
    std::string line = std::move(pending);
    // A moved-from string has no promised content, so it is emptied explicitly before the line
    // goes out.
    pending.clear();
    Emit(run, stream, std::move(line));
  }
}

}  // namespace quillon::python
