/*
 * Converts engine variants to Python objects and Python objects back to variants. ToPython chooses
 * by variant type and hands arrays to ListToPython, which calls it again for each element.
 * FromPython enters FromPythonAt at depth 0, and that tests the object's Python type step by step
 * and goes through SequenceFromPython for nested lists. The two directions fail differently:
 * ToPython returns null and leaves a Python error set, while FromPython clears such errors and
 * names the type in badType. Both depend on the datetime capsule, loaded when a conversion first
 * asks for it.
 */
#include "scripthosts/python/python_values.h"

#include <datetime.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/base/datetime.h"
#include "platform/dispatch/dispatch.h"
#include "scripthosts/python/python_module.h"

namespace quillon::python {
namespace {

// The capsule of the datetime module, imported on first use.
bool EnsureDateTime() {
  // A failed import leaves the pointer null and a Python error set, so the caller must pass that
  // error on or clear it, and the next call tries again.
  if (!PyDateTimeAPI) PyDateTime_IMPORT;
  return PyDateTimeAPI != nullptr;
}

PyObject* DateToPython(double value) {
  if (!EnsureDateTime()) return nullptr;
  // NaN and the infinities have no calendar fields, so they are turned away before decoding.
  if (!std::isfinite(value)) {
    PyErr_SetString(PyExc_ValueError, "date out of range");
    return nullptr;
  }
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
  DecodeDateTime(value, year, month, day, hour, minute, second, millisecond);
  // Python's datetime holds the years 1 to 9999 only.
  if (year < 1 || year > 9999) {
    PyErr_SetString(PyExc_ValueError, "date out of range");
    return nullptr;
  }
  // Python counts microseconds, so 250 ms is passed as 250000.
  return PyDateTime_FromDateAndTime(year, month, day, hour, minute, second, millisecond * 1000);
}

PyObject* ListToPython(const std::vector<TVariant>& elements) {
  PyObject* list = PyList_New(static_cast<Py_ssize_t>(elements.size()));
  if (!list) return nullptr;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    PyObject* item = ToPython(elements[i]);
    if (!item) {
      // Dropping the list also releases the items already stored in it, and slots still null are
      // allowed. The error set by ToPython stays for the caller.
      Py_DECREF(list);
      return nullptr;
    }
    // The list takes over the reference to the item, so there is no decref here.
    PyList_SET_ITEM(list, static_cast<Py_ssize_t>(i), item);
  }
  return list;
}

// A list that holds itself would recurse without end.
constexpr int kMaxNesting = 64;

bool FromPythonAt(PyObject* object, TVariant& value, std::string& badType, int depth);

// Elements gather in a local vector, so value stays as it was when one of them has no engine form,
// and badType names that element's type, not the list's.
bool SequenceFromPython(PyObject* sequence, TVariant& value, std::string& badType, int depth) {
  const Py_ssize_t size = PySequence_Fast_GET_SIZE(sequence);
  PyObject** items = PySequence_Fast_ITEMS(sequence);
  std::vector<TVariant> elements(static_cast<std::size_t>(size));
  for (Py_ssize_t i = 0; i < size; ++i) {
    if (!FromPythonAt(items[i], elements[static_cast<std::size_t>(i)], badType, depth + 1)) return false;
  }
  value = TVariant::Array(std::move(elements));
  return true;
}

}  // namespace

bool FromPython(PyObject* object, TVariant& value, std::string& badType) {
  return FromPythonAt(object, value, badType, 0);
}

PyObject* ToPython(const TVariant& variant) {
  const TVariant& value = variant.Deref();
  if (value.IsArray()) return ListToPython(value.Elements());
  switch (value.VarType()) {
    case varEmpty:
    case varNull:
      Py_RETURN_NONE;
    case varBoolean:
      return PyBool_FromLong(value.ToBoolean() ? 1 : 0);
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
      return PyLong_FromLongLong(value.ToInt64());
    case varUInt64:
      // Goes through decimal text because values above 9223372036854775807 do not fit the signed
      // conversion used above.
      return PyLong_FromString(value.ToString().c_str(), nullptr, 10);
    case varSingle:
    case varDouble:
    case varCurrency:
      return PyFloat_FromDouble(value.ToDouble());
    case varDate:
      return DateToPython(value.ToDateTime());
    case varDispatch: {
      auto object = value.ToDispatch();
      // An empty dispatch reference becomes None rather than an error.
      if (!object) Py_RETURN_NONE;
      if (auto dispatch = Supports<IDispatch>(object)) return NewDispatchProxy(std::move(dispatch));
      PyErr_SetString(PyExc_TypeError, "a native object without a dispatch interface cannot reach a script");
      return nullptr;
    }
    case varUString:
    case varOleStr:
    case varString: {
      const std::string text = value.ToString();
      // Malformed bytes become replacement characters instead of raising, and the explicit length
      // keeps embedded zeros.
      return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
    }
    default:
      PyErr_Format(PyExc_TypeError, "a value of type %s cannot reach a script", VarTypeAsText(value.VarType()).c_str());
      return nullptr;
  }
}

namespace {

bool FromPythonAt(PyObject* object, TVariant& value, std::string& badType, int depth) {
  if (object == Py_None) {
    value = TVariant();
    return true;
  }
  // Must precede the integer test: Python's bool is a subclass of int, so True would otherwise
  // arrive as 1.
  if (PyBool_Check(object)) {
    value = TVariant(object == Py_True);
    return true;
  }
  if (PyLong_Check(object)) {
    int overflow = 0;
    const long long number = PyLong_AsLongLongAndOverflow(object, &overflow);
    // Overflow is reported through the flag without an exception. A result of -1 is also a legal
    // value, so only a pending error makes it a failure.
    if (overflow != 0 || (number == -1 && PyErr_Occurred())) {
      PyErr_Clear();
      badType = "int (beyond 64 bits)";
      return false;
    }
    // Takes the narrower type when it fits: 2147483647 becomes 32-bit, 2147483648 becomes 64-bit.
    if (number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max()) {
      value = TVariant(static_cast<int32_t>(number));
    } else {
      value = TVariant(static_cast<int64_t>(number));
    }
    return true;
  }
  if (PyFloat_Check(object)) {
    value = TVariant(PyFloat_AS_DOUBLE(object));
    return true;
  }
  if (PyUnicode_Check(object)) {
    Py_ssize_t size = 0;
    const char* text = PyUnicode_AsUTF8AndSize(object, &size);
    if (!text) {
      PyErr_Clear();
      badType = "str (not valid Unicode)";
      return false;
    }
    value = TVariant(std::string(text, static_cast<std::size_t>(size)));
    return true;
  }
  if (auto dispatch = DispatchOfProxy(object)) {
    value = TVariant::FromDispatch(std::move(dispatch));
    return true;
  }
  if (EnsureDateTime()) {
    // A datetime is also a date, so it is tested first or its time of day would be lost.
    // Microseconds are cut to whole milliseconds: 1999 becomes 1.
    if (PyDateTime_Check(object)) {
      value = TVariant::FromDate(EncodeDateTime(
          PyDateTime_GET_YEAR(object), PyDateTime_GET_MONTH(object), PyDateTime_GET_DAY(object),
          PyDateTime_DATE_GET_HOUR(object), PyDateTime_DATE_GET_MINUTE(object), PyDateTime_DATE_GET_SECOND(object),
          PyDateTime_DATE_GET_MICROSECOND(object) / 1000));
      return true;
    }
    if (PyDate_Check(object)) {
      value = TVariant::FromDate(
          EncodeDate(PyDateTime_GET_YEAR(object), PyDateTime_GET_MONTH(object), PyDateTime_GET_DAY(object)));
      return true;
    }
  } else {
    // Without the datetime module the other types can still convert, so the import error is
    // dropped.
    PyErr_Clear();
  }
  if (PyList_Check(object) || PyTuple_Check(object)) {
    // The outermost list has depth 0, so 64 lists inside one another pass and the 65th is refused.
    // Tuples count as levels too.
    if (depth >= kMaxNesting) {
      badType = std::string(Py_TYPE(object)->tp_name) + " (nested too deeply)";
      return false;
    }
    // Gives a new reference to a plain list or tuple, but iterates over a subclass, which can
    // raise. The reference is held until the elements are converted, since they are borrowed from
    // it.
    PyObject* sequence = PySequence_Fast(object, "not a sequence");
    if (!sequence) {
      PyErr_Clear();
      badType = Py_TYPE(object)->tp_name;
      return false;
    }
    const bool ok = SequenceFromPython(sequence, value, badType, depth);
    Py_DECREF(sequence);
    return ok;
  }
  badType = Py_TYPE(object)->tp_name;
  return false;
}

}  // namespace

}  // namespace quillon::python
