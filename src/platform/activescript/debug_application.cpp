/*
 * Records which debugger is attached to a debug application and manages the one application the
 * process shares. PDMLock guards the shared pointer, while each application's own lock_ guards its
 * name and debugger. GetDebugApplication takes lock_ through SetName while holding PDMLock, so
 * code holding lock_ must not ask for PDMLock.
 */
#include <mutex>

#include "platform/activescript/active_debug.h"

namespace quillon {
namespace {

class TDebugApplication final : public IDebugApplication {
 public:
  HRESULT SetName(std::string_view name) override {
    std::lock_guard guard(lock_);
    name_ = std::string(name);
    return S_OK;
  }
  HRESULT ConnectDebugger(const std::shared_ptr<IApplicationDebugger>& debugger) override {
    std::lock_guard guard(lock_);
    debugger_ = debugger;
    return S_OK;
  }
  HRESULT DisconnectDebugger() override {
    // Declared outside the locked block so that the last reference may go after lock_ is released;
    // a debugger's destructor can then call back here without deadlock.
    std::shared_ptr<IApplicationDebugger> old;
    {
      std::lock_guard guard(lock_);
      old.swap(debugger_);
    }
    return S_OK;
  }
  HRESULT GetDebugger(std::shared_ptr<IApplicationDebugger>& debugger) override {
    std::lock_guard guard(lock_);
    debugger = debugger_;
    // With no debugger attached the out value is set to null and the result is E_UNEXPECTED.
    return debugger ? S_OK : E_UNEXPECTED;
  }
  bool FIsAutoJitDebugEnabled() override { return false; }
  bool FCanJitDebug() override { return false; }
  HRESULT ResumeFromBreakPoint(const std::shared_ptr<IRemoteDebugApplicationThread>&, TBreakResumeAction,
                               TErrorResumeAction) override {
    // No engine here stops at a break, so there is never a thread waiting to be resumed.
    return S_OK;
  }
  HRESULT Close() override { return DisconnectDebugger(); }

 private:
  std::mutex lock_;
  std::string name_;
  std::shared_ptr<IApplicationDebugger> debugger_;
};

std::mutex& PDMLock() {
  static std::mutex lock;
  return lock;
}

std::shared_ptr<IDebugApplication>& ProcessApplication() {
  static std::shared_ptr<IDebugApplication> application;
  return application;
}

}  // namespace

std::shared_ptr<IDebugApplication> CreateDebugApplication() { return std::make_shared<TDebugApplication>(); }

std::shared_ptr<IDebugApplication> GetDebugApplication() {
  std::lock_guard guard(PDMLock());
  auto& application = ProcessApplication();
  if (!application) {
    application = CreateDebugApplication();
    application->SetName("Quillon");
  }
  return application;
}

void ShutDownDebugApplication() {
  // Emptying the shared pointer under the lock and closing afterwards keeps Close out of PDMLock.
  // A later GetDebugApplication makes a new application.
  std::shared_ptr<IDebugApplication> application;
  {
    std::lock_guard guard(PDMLock());
    application.swap(ProcessApplication());
  }
  if (application) application->Close();
}

}  // namespace quillon
