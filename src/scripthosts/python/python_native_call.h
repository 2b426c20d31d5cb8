// Calls from script code into native code: the GIL is let go for the call, so other runs go on
// and a native lock held elsewhere cannot wait on the GIL, and nothing the call throws reaches
// the interpreter's frames.
#pragma once

#include "scripthosts/python/python_api.h"

#include <exception>
#include <string>

#include "core/base/exception.h"

namespace quillon::python {

// Runs call() without the GIL; answers the error's text when it threw, empty otherwise.
template <class Call>
std::string CallNative(Call&& call) {
  std::string failure;
  Py_BEGIN_ALLOW_THREADS
  try {
    call();
  } catch (const Exception& error) {
    failure = error.Message().empty() ? std::string("native error") : error.Message();
  } catch (const std::exception& error) {
    failure = error.what();
  } catch (...) {
    failure = "unknown native error";
  }
  Py_END_ALLOW_THREADS
  return failure;
}

}  // namespace quillon::python
