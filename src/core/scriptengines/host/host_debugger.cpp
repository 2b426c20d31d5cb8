/*
 * Connects a host's debugger to a debug application that it creates in Init and lets go in
 * ShutDown.
 */
#include "core/scriptengines/host/host_debugger.h"

namespace quillon {

TQuillonActiveScriptingDebugger::TQuillonActiveScriptingDebugger(IQuillonActiveScriptingControlDebug* control)
    : FScriptControl(control) {}

TQuillonActiveScriptingDebugger::~TQuillonActiveScriptingDebugger() { ShutDown(); }

void TQuillonActiveScriptingDebugger::Init() {
  FDebugApplication = CreateDebugApplication();
  FDebugApplication->SetName("Quillon");
  FDebugApplication->ConnectDebugger(shared_from_this());
}

void TQuillonActiveScriptingDebugger::ShutDown() {
  // Makes a second call harmless, as when the destructor follows an explicit ShutDown.
  if (!FDebugApplication) return;
  FDebugApplication->DisconnectDebugger();
  FDebugApplication.reset();
}

HRESULT TQuillonActiveScriptingDebugger::StartDebugSession(const std::shared_ptr<IDebugApplication>& application) {
  // The other application is not remembered, so GetApplication and ShutDown still concern only the
  // debugger's own.
  if (application) application->ConnectDebugger(shared_from_this());
  return S_OK;
}

}  // namespace quillon
