// The control a language engine owns: the script text with its used units, the ProgID, the
// named items, and the calls into the script (evaluate, check, call a procedure, interrupt).
// It opens a script engine through its site on first use and closes it on reset.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/base/cancellation_token.h"
#include "core/scriptengines/host/scripting_control.h"

namespace quillon {

class TEventWrapper;
class TPropertyInfo;
class TQuillonActiveScriptSite;
class TObject;

// The owner's answers: errors with 1-based line and column (0 when the engine knows none).
using TScriptErrorHandler = std::function<void(const TExcepInfo& info, int32_t line, int32_t column)>;
using TGetUserVarIDProc = std::function<int32_t(const std::string& name)>;
using TGetUserVarProc = std::function<TVariant(const std::string& name, int32_t id)>;
// Answers S_OK, or the failure the script sees (DISP_E_MEMBERNOTFOUND for a refused put).
using TSetUserVarProc = std::function<HRESULT(const std::string& name, int32_t id, const TVariant& value)>;
using TGetBreakPointsProc = std::function<std::vector<int32_t>()>;

class TQuillonActiveScriptingEngine final : public IQuillonActiveScriptingControlDebug {
 public:
  TQuillonActiveScriptingEngine();
  ~TQuillonActiveScriptingEngine() override;
  TQuillonActiveScriptingEngine(const TQuillonActiveScriptingEngine&) = delete;
  TQuillonActiveScriptingEngine& operator=(const TQuillonActiveScriptingEngine&) = delete;

  void SetLanguage(const std::string& progId) { FLanguage = progId; }
  std::string GetLanguage() override { return FLanguage; }
  const std::string& GetScriptText() const { return FScript; }
  // A changed text is parsed again: an open engine closes, and the next call opens it anew.
  void SetScriptText(const std::string& text);
  // Folder that relative used-unit names resolve against; empty: the current folder.
  void SetUnitFolder(const std::string& folder) { FUnitFolder = folder; }
  void SetScriptName(const std::string& name) { FScriptName = name; }
  const std::string& GetScriptName() const { return FScriptName; }

  bool GetActive() const { return FActive; }
  void SetActive(bool value);
  // The owner's items come back when a text change reopens the engine; closing or resetting
  // forgets them.
  void AddItem(const std::string& name, const std::shared_ptr<IDispatch>& item, bool global);
  void RemoveItem(const std::string& name);
  void AddObjectToScript(const std::shared_ptr<TObject>& instance, const std::string& name);
  // Routes the component's published event eventName to the script procedure scriptMethod,
  // through the wrapper class registered for the event's type; hooked while the control is
  // open. Raises "Event <name> is not published, there is no typeinfo for it!" or "No Wrapper
  // class registered for : <type>".
  void CreateEvent(const std::shared_ptr<IInterface>& instance, const std::string& eventName,
                   const std::string& scriptMethod, bool callExisting);

  TVariant Evaluate(const std::string& expression);
  bool CheckSyntax(const std::string& scriptText, int32_t& errLine, int32_t& errChar, std::string& errMessage);
  TVariant CallNoParamsMethod(const std::string& name);
  // args in automation order (the first script argument last). A name the script does not
  // define runs nothing and answers empty. Raises "Script execution interrupted." after an
  // interrupt (and closes the engine).
  void DispatchMethod(const std::string& name, const std::vector<TVariant>& args, TVariant& result);
  // From any thread.
  void InterruptScript();
  // Closes the engine and forgets the items, the user variables and the text.
  void Reset();
  bool GetDisableDebugger() const;
  void SetDisableDebugger(bool value);
  bool IsRunning() const { return FRunning; }
  bool RunFailed() const { return FRunFailed; }

  void SetOnError(TScriptErrorHandler handler) { FOnError = std::move(handler); }
  void SetOnGetUserVarID(TGetUserVarIDProc proc) { FOnGetUserVarID = std::move(proc); }
  void SetOnGetUserVar(TGetUserVarProc proc) { FOnGetUserVar = std::move(proc); }
  void SetOnSetUserVar(TSetUserVarProc proc) { FOnSetUserVar = std::move(proc); }
  void SetOnGetBreakPoints(TGetBreakPointsProc proc) { FOnGetBreakPoints = std::move(proc); }

  // IQuillonActiveScriptingControl
  std::string InternalGetScriptText() override;
  void ScriptError(const TExcepInfo& info, bool& handled, int32_t line, int32_t column) override;
  TVariant GetUserVar(int32_t id) override;
  HRESULT SetUserVar(int32_t id, const TVariant& value) override;
  int32_t GetUserVarID(const std::string& name) override;
  std::vector<int32_t> GetBreakPoints() override;

 private:
  void DoOpen();
  void DoClose();
  void EnsureOpen();
  void HookEvents();
  void UnHookEvents();
  const std::string* UserVarName(int32_t id) const;
  // A new token for the call that starts; the run thread lends it to what the script calls.
  CancellationTokenPtr NewCallToken();

  bool FActive = false;
  std::string FScript;
  std::string FTheScript;
  bool FUsesProcessed = false;
  std::string FLanguage = "JavaScript";
  std::string FUnitFolder;
  std::shared_ptr<TQuillonActiveScriptSite> FSite;
  std::vector<std::pair<std::string, std::pair<std::shared_ptr<IDispatch>, bool>>> FOwnerItems;
  TScriptErrorHandler FOnError;
  TGetUserVarIDProc FOnGetUserVarID;
  TGetUserVarProc FOnGetUserVar;
  TSetUserVarProc FOnSetUserVar;
  TGetBreakPointsProc FOnGetBreakPoints;
  std::vector<std::pair<std::string, int32_t>> FUserVars;
  std::atomic<bool> FInterrupted{false};
  std::atomic<bool> FRunning{false};
  // Signalled by InterruptScript, so a host function waiting inside the call (Sleep) returns.
  std::mutex FTokenLock;
  CancellationTokenPtr FCallToken;
  bool FRunFailed = false;
  std::string FScriptName = "Kilnworks";
  struct TScriptEvent {
    std::unique_ptr<TEventWrapper> Wrapper;
    const TPropertyInfo* Property;
    bool Hooked = false;
  };
  std::vector<TScriptEvent> FEvents;
};

}  // namespace quillon
