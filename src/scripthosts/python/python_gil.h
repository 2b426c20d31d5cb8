// Holds the GIL on the calling thread for a scope, with a thread state of the thread's own.
#pragma once

#include "scripthosts/python/python_api.h"

namespace quillon::python {

class TGilHold {
 public:
  TGilHold();
  ~TGilHold() { PyGILState_Release(FState); }
  TGilHold(const TGilHold&) = delete;
  TGilHold& operator=(const TGilHold&) = delete;

 private:
  PyGILState_STATE FState;
};

}  // namespace quillon::python
