// The debugger connected while script debugging is off: every break resumes at once, so a
// script never waits for a debugger that nobody is watching.
#pragma once

#include <string_view>

#include "platform/activescript/active_debug.h"

namespace quillon {

// A marker: the connected debugger is the dummy.
class IDummyApplicationDebugger : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{C857EC89-8F32-4529-8EF6-90CF67D0A7D7}";
};

class TQuillonActiveScriptingDummyDebugger final : public IDummyApplicationDebugger, public IApplicationDebugger {
 public:
  HRESULT QueryAlive() override { return S_OK; }
  HRESULT CreateInstanceAtDebugger(std::string_view, std::shared_ptr<IInterface>& object) override {
    object.reset();
    return S_OK;
  }
  HRESULT onDebugOutput(std::string_view) override { return S_OK; }
  // Continues, or ignores a halt or an error.
  HRESULT onHandleBreakPoint(const std::shared_ptr<IRemoteDebugApplicationThread>& thread, TBREAKREASON reason,
                             const std::shared_ptr<IActiveScriptError>& error) override;
  HRESULT onClose() override { return S_OK; }
  HRESULT onDebuggerEvent(std::string_view, const std::shared_ptr<IInterface>&) override { return S_OK; }
};

}  // namespace quillon
