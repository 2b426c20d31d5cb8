#include "scripthosts/python/python_gil.h"

namespace quillon::python {
namespace {

// The thread state of a thread the interpreter did not start, kept until the thread ends.
// Without it every run made and freed one, and freeing unmaps its frame stack: a cost that
// fell between a run's end (an interrupted one's too) and its caller going on.
class TThreadStateKeeper {
 public:
  TThreadStateKeeper() {
    // A thread the interpreter knows already (one a script started) has an owner that ends it.
    if (PyGILState_GetThisThreadState()) return;
    FOuter = PyGILState_Ensure();
    FState = PyEval_SaveThread();
  }
  ~TThreadStateKeeper() {
    if (!FState) return;
    PyEval_RestoreThread(FState);
    PyGILState_Release(FOuter);
  }
  TThreadStateKeeper(const TThreadStateKeeper&) = delete;
  TThreadStateKeeper& operator=(const TThreadStateKeeper&) = delete;

 private:
  PyGILState_STATE FOuter = PyGILState_UNLOCKED;
  PyThreadState* FState = nullptr;
};

void KeepThreadState() { thread_local TThreadStateKeeper keeper; }

}  // namespace

TGilHold::TGilHold() {
  KeepThreadState();
  FState = PyGILState_Ensure();
}

}  // namespace quillon::python
