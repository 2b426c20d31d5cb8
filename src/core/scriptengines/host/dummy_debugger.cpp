/*
 * Resumes the application at each break it is told of, with braIgnore for a debugger halt or an
 * error and braContinue for other reasons; without a thread or an application it just answers
 * S_OK.
 */
#include "core/scriptengines/host/dummy_debugger.h"

namespace quillon {

HRESULT TQuillonActiveScriptingDummyDebugger::onHandleBreakPoint(
    const std::shared_ptr<IRemoteDebugApplicationThread>& thread, TBREAKREASON reason,
    const std::shared_ptr<IActiveScriptError>&) {
  if (!thread) return S_OK;
  std::shared_ptr<IDebugApplication> application;
  thread->GetApplication(application);
  if (!application) return S_OK;
  const TBreakResumeAction action =
      (reason == BREAKREASON_DEBUGGER_HALT || reason == BREAKREASON_ERROR) ? braIgnore : braContinue;
  application->ResumeFromBreakPoint(thread, action, eraReexecute);
  return S_OK;
}

}  // namespace quillon
