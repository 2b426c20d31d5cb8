// The one way this host includes the interpreter's C interface: before any standard header,
// with sizes as Py_ssize_t.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>
