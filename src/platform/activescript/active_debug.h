// Script debugging between a host, its engines and a debugger: the debug application a
// debugger connects to, the debugger's notifications, and what an engine's site answers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/error_info.h"
#include "core/base/interface.h"

namespace quillon {

class IActiveScriptError;
class IDebugApplication;

enum TBreakPointState : uint8_t { BREAKPOINT_DELETED, BREAKPOINT_DISABLED, BREAKPOINT_ENABLED };
enum TBreakResumeAction : uint8_t { braAbort, braContinue, braStepInto, braStepOver, braStepOut, braIgnore };
enum TErrorResumeAction : uint8_t { eraReexecute, eraAbortAndReturnError, eraSkipError };
enum TBREAKREASON : uint8_t {
  BREAKREASON_STEP,
  BREAKREASON_BREAKPOINT,
  BREAKREASON_DEBUGGER_BLOCK,
  BREAKREASON_HOST_INITIATED,
  BREAKREASON_LANGUAGE_INITIATED,
  BREAKREASON_DEBUGGER_HALT,
  BREAKREASON_ERROR,
};

// The thread of a script stopped at a break.
class IRemoteDebugApplicationThread : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{51973C37-CB0C-11D0-B5C9-00A0244A0E7A}";
  virtual HRESULT GetApplication(std::shared_ptr<IDebugApplication>& application) = 0;
};

// A debugger connected to a debug application.
class IApplicationDebugger : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{51973C2A-CB0C-11D0-B5C9-00A0244A0E7A}";
  virtual HRESULT QueryAlive() = 0;
  // No objects are made at the debugger's side here: the out object stays none.
  virtual HRESULT CreateInstanceAtDebugger(std::string_view classId, std::shared_ptr<IInterface>& object) = 0;
  virtual HRESULT onDebugOutput(std::string_view text) = 0;
  virtual HRESULT onHandleBreakPoint(const std::shared_ptr<IRemoteDebugApplicationThread>& thread,
                                     TBREAKREASON reason, const std::shared_ptr<IActiveScriptError>& error) = 0;
  virtual HRESULT onClose() = 0;
  virtual HRESULT onDebuggerEvent(std::string_view iid, const std::shared_ptr<IInterface>& object) = 0;
};

// Where a debugger attaches; one is shared by every script site of the process.
class IDebugApplication : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{51973C32-CB0C-11D0-B5C9-00A0244A0E7A}";
  virtual HRESULT SetName(std::string_view name) = 0;
  virtual HRESULT ConnectDebugger(const std::shared_ptr<IApplicationDebugger>& debugger) = 0;
  virtual HRESULT DisconnectDebugger() = 0;
  virtual HRESULT GetDebugger(std::shared_ptr<IApplicationDebugger>& debugger) = 0;
  // No just-in-time debugger exists here: both answer false.
  virtual bool FIsAutoJitDebugEnabled() = 0;
  virtual bool FCanJitDebug() = 0;
  virtual HRESULT ResumeFromBreakPoint(const std::shared_ptr<IRemoteDebugApplicationThread>& thread,
                                       TBreakResumeAction breakAction, TErrorResumeAction errorAction) = 0;
  virtual HRESULT Close() = 0;
};

// The debugging half of a script site.
class IActiveScriptSiteDebug : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{51973C11-CB0C-11D0-B5C9-00A0244A0E7A}";
  // No debug documents are made here: E_FAIL, out values none.
  virtual HRESULT GetDocumentContextFromPosition(uint32_t sourceContext, uint32_t offset, uint32_t count) = 0;
  virtual HRESULT GetApplication(std::shared_ptr<IDebugApplication>& application) = 0;
  virtual HRESULT GetRootApplicationNode() = 0;
  virtual HRESULT OnScriptErrorDebug(const std::shared_ptr<IActiveScriptError>& error, bool& enterDebugger,
                                     bool& callOnScriptErrorWhenContinuing) = 0;
};

// A new debug application of its own (not connected to anything).
std::shared_ptr<IDebugApplication> CreateDebugApplication();
// The process's debug application, made on first use and kept until ShutDownDebugApplication.
std::shared_ptr<IDebugApplication> GetDebugApplication();
// Closes and drops the process's debug application (engine shut-down, tests).
void ShutDownDebugApplication();

}  // namespace quillon
