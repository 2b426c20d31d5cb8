// The host's side of one open script engine: it makes the engine for the control's ProgID,
// hands it the named items, parses and starts the text, answers the engine's questions,
// collects its errors and forwards an interrupt.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/activescript/active_debug.h"
#include "platform/activescript/active_script.h"

namespace quillon {

class IQuillonActiveScriptingControl;

// One named item: its object, whether its members are global, whether an open engine has it.
struct TQuillonItemInfo {
  std::shared_ptr<IDispatch> Disp;
  bool Global = false;
  bool Added = false;
};

// The window the site reports to engines that ask; 0 when the host has none.
using TScriptHostWindowHook = std::function<uintptr_t()>;
void SetScriptHostWindowHook(TScriptHostWindowHook hook);

class TQuillonActiveScriptSite final : public IActiveScriptSite,
                                       public IActiveScriptSiteWindow,
                                       public IActiveScriptSiteDebug,
                                       public std::enable_shared_from_this<TQuillonActiveScriptSite> {
 public:
  // control outlives the site.
  explicit TQuillonActiveScriptSite(IQuillonActiveScriptingControl& control);
  ~TQuillonActiveScriptSite() override;

  bool GetFailed() const { return FFailed; }
  void SetFailed(bool value) { FFailed = value; }
  // Records the item; an open engine gets it at once (and a refused item is forgotten).
  void AddItem(const std::string& name, const std::shared_ptr<IDispatch>& item, bool global);
  // Forgets the record; an open engine keeps the item until it closes.
  void RemoveItem(const std::string& name);
  void Reset() { FItems.clear(); }
  // Makes, fills, parses and starts an engine. Raises what the control's text raises and the
  // system error of an engine that cannot be made or started.
  void Open();
  // Closes the engine and forgets every item.
  void Close();
  bool IsOpen() const { return FActiveScript != nullptr; }
  TVariant Eval(const std::string& expression);
  void ExecuteStatement(const std::string& text);
  // True when the text parses; else the last error's 1-based line, its column and message.
  bool CheckSyntax(const std::string& text, int32_t& errLine, int32_t& errChar, std::string& errMessage);
  // The engine's global procedures; none while closed.
  std::shared_ptr<IDispatch> GetCodeObject();
  // From any thread: the engine's running call ends as soon as it can, also when the engine
  // is still being made (an open in progress gets the stop at once).
  void InterruptScript();
  // The run thread, before each call: earlier interrupts are done with.
  void ClearInterrupt();
  bool GetDisableDebugger() const { return FDisableDebugger; }
  // Decides which debugger the process's debug application has (see the policy below).
  void SetDisableDebugger(bool value);

  // IActiveScriptSite
  HRESULT GetLCID(uint32_t& lcid) override;
  HRESULT GetItemInfo(std::string_view name, uint32_t mask, std::shared_ptr<IDispatch>& item) override;
  HRESULT GetDocVersionString(std::string& version) override;
  HRESULT OnScriptTerminate() override { return S_OK; }
  HRESULT OnStateChange(TScriptState) override { return S_OK; }
  HRESULT OnScriptError(const std::shared_ptr<IActiveScriptError>& error) override;
  HRESULT OnEnterScript() override { return S_OK; }
  HRESULT OnLeaveScript() override { return S_OK; }
  // IActiveScriptSiteWindow
  HRESULT GetWindow(uintptr_t& window) override;
  HRESULT EnableModeless(bool) override { return S_OK; }
  // IActiveScriptSiteDebug
  HRESULT GetDocumentContextFromPosition(uint32_t sourceContext, uint32_t offset, uint32_t count) override;
  HRESULT GetApplication(std::shared_ptr<IDebugApplication>& application) override;
  HRESULT GetRootApplicationNode() override;
  HRESULT OnScriptErrorDebug(const std::shared_ptr<IActiveScriptError>& error, bool& enterDebugger,
                             bool& callOnScriptErrorWhenContinuing) override;

 private:
  TQuillonItemInfo* FindItem(std::string_view name);
  void AddNamedItems();
  void AddEngineItem(const std::string& name, const std::shared_ptr<IDispatch>& item, uint32_t flags);
  std::shared_ptr<IActiveScript> Engine();

  IQuillonActiveScriptingControl& FScriptControl;
  // In the order added; names differ by case.
  std::vector<std::pair<std::string, TQuillonItemInfo>> FItems;
  // Items the site adds itself at every open (constants, user variables, classes).
  std::vector<std::pair<std::string, std::shared_ptr<IDispatch>>> FOwnItems;
  // Guards the engine pointer against the interrupting thread.
  mutable std::mutex FEngineLock;
  std::shared_ptr<IActiveScript> FActiveScript;
  std::shared_ptr<IActiveScriptParse> FScriptParse;
  bool FInterruptRequested = false;  // under FEngineLock
  std::atomic<bool> FDisableDebugger{false};
  bool FFailed = false;
  uint32_t FSourceContext = 0;
  int32_t FLastErrorLine = 0;
  int32_t FLastErrorChar = 0;
  std::string FLastErrorMsg;
};

}  // namespace quillon
