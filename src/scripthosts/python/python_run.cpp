/*
 * Links the runs of a thread into a stack through a thread-local pointer, so they must be
 * destroyed in reverse order of their making.
 */
#include "scripthosts/python/python_run.h"

namespace quillon::python {
namespace {

thread_local TPythonRun* currentRun = nullptr;

}  // namespace

TPythonRun::TPythonRun(IQLScriptCallback& callback, TScriptTerminateEvent& terminate)
    : FCallback(callback), FTerminate(terminate), FPrevious(currentRun) {
  currentRun = this;
}

TPythonRun::~TPythonRun() { currentRun = FPrevious; }

TPythonRun* TPythonRun::Current() { return currentRun; }

}  // namespace quillon::python
