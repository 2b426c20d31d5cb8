// The script run on the calling thread: where its output goes and what stops it. Output and
// interruption look the run up by thread, so runs on parallel threads keep apart and threads a
// script leaves behind reach no run.
#pragma once

#include <string>

#include "core/scriptengines/managed/script_host_contract.h"

namespace quillon::python {

enum class TOutputStream { Out, Err };

class TPythonRun {
 public:
  // Makes this the calling thread's run until destroyed (runs nest).
  TPythonRun(IQLScriptCallback& callback, TScriptTerminateEvent& terminate);
  ~TPythonRun();
  TPythonRun(const TPythonRun&) = delete;
  TPythonRun& operator=(const TPythonRun&) = delete;

  // The calling thread's run; none outside a run.
  static TPythonRun* Current();

  // Whether a run of the same thread waits for this one (a script that called native code
  // that ran a script).
  bool Nested() const { return FPrevious != nullptr; }
  IQLScriptCallback& Callback() { return FCallback; }
  TScriptTerminateEvent& Terminate() { return FTerminate; }
  // Text written so far to the stream after its last line break.
  std::string& Pending(TOutputStream stream) { return stream == TOutputStream::Out ? FOut : FErr; }

 private:
  IQLScriptCallback& FCallback;
  TScriptTerminateEvent& FTerminate;
  std::string FOut;
  std::string FErr;
  TPythonRun* FPrevious;
};

}  // namespace quillon::python
