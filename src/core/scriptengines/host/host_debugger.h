// A debugger a host program connects to a debug application of its own, and that the
// script site's policy leaves connected when scripts are debugged.
#pragma once

#include <memory>
#include <string_view>

#include "platform/activescript/active_debug.h"
#include "platform/dispatch/dispatch.h"

namespace quillon {

class IQuillonActiveScriptingControlDebug;

class IQuillonActiveScriptDebugger : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{71E3DBFA-79FC-4AF9-B3EE-05A7032991BF}";
  virtual std::shared_ptr<IDebugApplication> GetApplication() = 0;
};

class TQuillonActiveScriptingDebugger final : public IQuillonActiveScriptDebugger,
                                              public IApplicationDebugger,
                                              public std::enable_shared_from_this<TQuillonActiveScriptingDebugger> {
 public:
  // control outlives the debugger. Call Init once the object is owned by a shared pointer,
  // and ShutDown before dropping it: its application holds it while connected.
  explicit TQuillonActiveScriptingDebugger(IQuillonActiveScriptingControlDebug* control);
  ~TQuillonActiveScriptingDebugger() override;
  // Makes the debugger's own application and connects to it.
  void Init();
  void ShutDown();
  std::shared_ptr<IDebugApplication> GetApplication() override { return FDebugApplication; }
  IQuillonActiveScriptingControlDebug* Control() const { return FScriptControl; }
  // A host's debug session on another application.
  HRESULT StartDebugSession(const std::shared_ptr<IDebugApplication>& application);

  HRESULT QueryAlive() override { return S_OK; }
  HRESULT CreateInstanceAtDebugger(std::string_view, std::shared_ptr<IInterface>& object) override {
    object.reset();
    return E_NOTIMPL;
  }
  HRESULT onDebugOutput(std::string_view) override { return S_OK; }
  HRESULT onHandleBreakPoint(const std::shared_ptr<IRemoteDebugApplicationThread>&, TBREAKREASON,
                             const std::shared_ptr<IActiveScriptError>&) override {
    return S_OK;
  }
  HRESULT onClose() override { return S_OK; }
  HRESULT onDebuggerEvent(std::string_view, const std::shared_ptr<IInterface>&) override { return S_OK; }

 private:
  IQuillonActiveScriptingControlDebug* FScriptControl;
  std::shared_ptr<IDebugApplication> FDebugApplication;
};

}  // namespace quillon
