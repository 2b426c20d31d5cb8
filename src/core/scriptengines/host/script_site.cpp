/*
 * Hosts one script engine for a scripting control. Open creates the engine for the control's
 * language, publishes it under FEngineLock, gives it the named objects, parses the script text and
 * starts it; Close takes the engine out and shuts it down. While running, the engine calls back:
 * GetItemInfo resolves names from FItems, and OnScriptError passes errors to the control and keeps
 * the last one for CheckSyntax. InterruptScript may come from another thread, so it shares only
 * the engine pointer and a request flag with the run thread, both under the lock.
 */
#include "core/scriptengines/host/script_site.h"

#include <utility>

#include "core/base/exception.h"
#include "core/base/reflection/class_info.h"
#include "core/scriptengines/host/class_wrapper.h"
#include "core/scriptengines/host/constants_wrapper.h"
#include "core/scriptengines/host/dummy_debugger.h"
#include "core/scriptengines/host/host_debugger.h"
#include "core/scriptengines/host/scripting_control.h"
#include "core/scriptengines/host/user_var_wrapper.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "platform/activescript/script_engine_registry.h"

namespace quillon {
namespace {

constexpr uint32_t kItemFlags = SCRIPTITEM_ISVISIBLE;
constexpr uint32_t kGlobalItemFlags = SCRIPTITEM_ISVISIBLE | SCRIPTITEM_GLOBALMEMBERS;
// A source item may raise events that the script handles; a global-members item lets scripts use
// its members without naming it.
constexpr uint32_t kSourceItemFlags = SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE;
constexpr uint32_t kGlobalSourceItemFlags = SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE | SCRIPTITEM_GLOBALMEMBERS;

// US English, whatever the machine's locale: scripts format and parse numbers and dates alike
// everywhere.
constexpr uint32_t kHostLocale = 0x0409;

std::mutex& WindowHookLock() {
  static std::mutex lock;
  return lock;
}

TScriptHostWindowHook& WindowHook() {
  static TScriptHostWindowHook hook;
  return hook;
}

void RaiseOnFailure(HRESULT code, const char* what) {
  if (!Succeeded(code)) throw Exception(std::string(what) + ": " + DispatchResultText(code));
}

}  // namespace

void SetScriptHostWindowHook(TScriptHostWindowHook hook) {
  std::lock_guard guard(WindowHookLock());
  WindowHook() = std::move(hook);
}

TQuillonActiveScriptSite::TQuillonActiveScriptSite(IQuillonActiveScriptingControl& control)
    : FScriptControl(control) {}

TQuillonActiveScriptSite::~TQuillonActiveScriptSite() {
  try {
    Close();
  } catch (...) {
    // A destructor never throws; the engine is gone either way.
  }
}

// Compares names exactly, letter case included. The pointer leads into FItems, so it is not to be
// kept across an insert or a removal.
TQuillonItemInfo* TQuillonActiveScriptSite::FindItem(std::string_view name) {
  for (auto& [itemName, info] : FItems) {
    if (itemName == name) return &info;
  }
  return nullptr;
}

std::shared_ptr<IActiveScript> TQuillonActiveScriptSite::Engine() {
  // Copying under the lock gives the caller its own reference, so the engine stays alive even if
  // Close takes it out meanwhile.
  std::lock_guard guard(FEngineLock);
  return FActiveScript;
}

// Adding a known name swaps its object and global flag instead of making a second entry. The entry
// is stored before the engine hears of it, because the engine may ask for the object through
// GetItemInfo at once; if the engine refuses the name, the entry is taken out again.
void TQuillonActiveScriptSite::AddItem(const std::string& name, const std::shared_ptr<IDispatch>& item, bool global) {
  TQuillonItemInfo* info = FindItem(name);
  if (info) {
    info->Disp = item;
    info->Global = global;
  } else {
    FItems.emplace_back(name, TQuillonItemInfo{item, global, false});
    info = &FItems.back().second;
  }
  auto engine = Engine();
  // Without an engine the item just waits in FItems until Open hands it over.
  if (info->Added || !engine) return;
  if (!Succeeded(engine->AddNamedItem(name, global ? kGlobalSourceItemFlags : kSourceItemFlags))) RemoveItem(name);
}

void TQuillonActiveScriptSite::RemoveItem(const std::string& name) {
  for (auto it = FItems.begin(); it != FItems.end(); ++it) {
    if (it->first == name) {
      FItems.erase(it);
      return;
    }
  }
}

void TQuillonActiveScriptSite::AddEngineItem(const std::string& name, const std::shared_ptr<IDispatch>& item,
                                             uint32_t flags) {
  // Stored first so that GetItemInfo can already answer for the name, and marked as added so that
  // a later AddItem only swaps the object.
  FItems.emplace_back(name, TQuillonItemInfo{item, (flags & SCRIPTITEM_GLOBALMEMBERS) != 0, true});
  FActiveScript->AddNamedItem(name, flags);
}

// Hands over the items already waiting, then the built-in objects, then the registered global
// classes and objects. The order matters: the last two groups skip a name that is already in
// FItems, so a host's item wins over a registered one of the same name.
void TQuillonActiveScriptSite::AddNamedItems() {
  for (auto& [name, info] : FItems) {
    FActiveScript->AddNamedItem(name, info.Global ? kGlobalItemFlags : kItemFlags);
    info.Added = true;
  }
  auto constants = CreateConstantsWrapper();
  // One constants object serves both names: as "@@@" its members are global and a constant can be
  // written bare, as "TQConstants" it is reached by qualifying.
  AddItem("@@@", constants, true);
  if (auto* existing = FindItem("TQConstants")) {
    existing->Disp = constants;
  } else {
    FItems.emplace_back("TQConstants", TQuillonItemInfo{constants, false, false});
  }
  FActiveScript->AddNamedItem("TQConstants", kSourceItemFlags);
  AddItem("@@@@", CreateUserVarWrapper(FScriptControl), true);
  AddItem("@@@@@", GetClassDispatchWrapper(), true);
  for (const TClassInfo* cls : TDispatchWrapperRegistry::GlobalWrappers()) {
    // Tested before Create, so no instance is made for a class whose name is taken.
    if (FindItem(cls->Name())) continue;
    auto instance = std::dynamic_pointer_cast<IInterface>(cls->Create());
    auto wrapper = TDispatchWrapperRegistry::GetDispatchWrapper(instance, true);
    if (wrapper) AddEngineItem(cls->Name(), wrapper, kGlobalItemFlags);
  }
  for (const auto& [name, object] : TDispatchWrapperRegistry::GlobalObjects()) {
    if (FindItem(name)) continue;
    // Registered objects are visible by name only; their members do not become global.
    FItems.emplace_back(name, TQuillonItemInfo{object, false, true});
    FActiveScript->AddNamedItem(name, kItemFlags);
  }
}

void TQuillonActiveScriptSite::Open() {
  const std::string text = FScriptControl.InternalGetScriptText();
  auto made = TScriptEngineRegistry::Create(FScriptControl.GetLanguage());
  auto script = Supports<IActiveScript>(made);
  auto parse = Supports<IActiveScriptParse>(made);
  // An engine that lacks either interface is refused before anything is published, so the site
  // stays closed.
  if (!script || !parse) throw Exception(DispatchResultText(E_NOINTERFACE));
  bool interrupted = false;
  {
    // Publishing the engine and reading the flag form one step. An interrupt that came earlier
    // found no engine and is seen here; one that comes later finds the engine itself.
    std::lock_guard guard(FEngineLock);
    FActiveScript = script;
    FScriptParse = parse;
    interrupted = FInterruptRequested;
  }
  try {
    RaiseOnFailure(FScriptParse->InitNew(), "InitNew");
    RaiseOnFailure(FActiveScript->SetScriptSite(shared_from_this()), "SetScriptSite");
    // Passes on an interrupt requested before the engine existed, ahead of any script text.
    if (interrupted) InterruptScript();
    AddNamedItems();
    // No debug documents here: the source context stays 0 and no breakpoint is set (an
    // engine without code contexts would have none to stop at).
    FSourceContext = 0;
    FScriptParse->ParseScriptText(text, {}, FSourceContext, 0, SCRIPTTEXT_HOSTMANAGESSOURCE, nullptr, nullptr);
    // By the Active Scripting contract, text parsed before this state is only queued, and entering
    // it runs the script's top-level code.
    RaiseOnFailure(FActiveScript->SetScriptState(SCRIPTSTATE_STARTED), "SetScriptState");
  } catch (...) {
    // A failed start leaves no half-open engine behind; the caller still gets the original
    // exception.
    Close();
    throw;
  }
}

void TQuillonActiveScriptSite::Close() {
  std::shared_ptr<IActiveScript> engine;
  std::shared_ptr<IActiveScriptParse> parse;
  {
    std::lock_guard guard(FEngineLock);
    // Swapping both pointers out under the lock means a second or simultaneous Close finds nothing
    // to do. The engine is then closed outside the lock, so callbacks and interrupts need not wait
    // for it.
    engine.swap(FActiveScript);
    parse.swap(FScriptParse);
  }
  if (engine) {
    engine->Close();
    engine->SetScriptSite(nullptr);
    // Cleared only after the engine has closed, so names still resolve while it shuts down. With
    // no engine the items stay, which keeps those added before the first Open.
    FItems.clear();
  }
}

TVariant TQuillonActiveScriptSite::Eval(const std::string& expression) {
  TVariant result;
  if (FScriptParse) {
    // The expression flag makes the engine return a value, where ExecuteStatement passes no flags
    // and runs the text as statements. Without an engine the default variant is returned.
    FScriptParse->ParseScriptText(expression, {}, 0, 0, SCRIPTTEXT_ISEXPRESSION, &result, nullptr);
  }
  return result;
}

void TQuillonActiveScriptSite::ExecuteStatement(const std::string& text) {
  if (FScriptParse) FScriptParse->ParseScriptText(text, {}, 0, 0, 0, nullptr, nullptr);
}

bool TQuillonActiveScriptSite::CheckSyntax(const std::string& text, int32_t& errLine, int32_t& errChar,
                                           std::string& errMessage) {
  // False here means there is no engine to ask; the error arguments are left untouched, as they
  // also are on success.
  if (!FScriptParse) return false;
  // A whole program is checked (statements included); nothing of it is kept or run.
  const HRESULT code =
      FScriptParse->ParseScriptText(text, {}, FSourceContext, 0, SCRIPTTEXT_CHECKONLY, nullptr, nullptr);
  if (Succeeded(code)) return true;
  // The details come from the fields OnScriptError fills when the engine reports an error to the
  // site.
  errLine = FLastErrorLine;
  errChar = FLastErrorChar;
  errMessage = FLastErrorMsg;
  return false;
}

std::shared_ptr<IDispatch> TQuillonActiveScriptSite::GetCodeObject() {
  std::shared_ptr<IDispatch> code;
  // An empty item name asks for the object that holds the script's global procedures and
  // variables.
  if (FActiveScript) FActiveScript->GetScriptDispatch({}, code);
  return code;
}

void TQuillonActiveScriptSite::ClearInterrupt() {
  std::lock_guard guard(FEngineLock);
  // Neither Open nor Close resets the flag, so until this is called each newly opened engine is
  // interrupted again.
  FInterruptRequested = false;
}

void TQuillonActiveScriptSite::InterruptScript() {
  // Only the engine's stop flag is set from here; the run thread unwinds and closes it.
  std::shared_ptr<IActiveScript> engine;
  {
    // Setting the flag and copying the engine under one lock is the counterpart of the step in
    // Open: a request is either delivered here or found there.
    std::lock_guard guard(FEngineLock);
    FInterruptRequested = true;
    engine = FActiveScript;
  }
  if (engine) {
    TExcepInfo info;
    info.bstrDescription = "Script execution interrupted.";
    engine->InterruptScriptThread(SCRIPTTHREADID_BASE, info, 0);
  }
}

HRESULT TQuillonActiveScriptSite::GetLCID(uint32_t& lcid) {
  lcid = kHostLocale;
  return S_OK;
}

HRESULT TQuillonActiveScriptSite::GetItemInfo(std::string_view name, uint32_t mask,
                                              std::shared_ptr<IDispatch>& item) {
  item.reset();
  if (name.empty()) return E_NOTIMPL;
  TQuillonItemInfo* info = FindItem(name);
  // Only a request for the object is served; a mask that asks for type information alone gets the
  // same answer as an unknown name.
  if (!info || !(mask & SCRIPTINFO_IUNKNOWN)) return TYPE_E_ELEMENTNOTFOUND;
  item = info->Disp;
  return item ? S_OK : TYPE_E_ELEMENTNOTFOUND;
}

HRESULT TQuillonActiveScriptSite::GetDocVersionString(std::string& version) {
  // The text is the same each time, so an engine that compares versions sees no change.
  version = "12345";
  return S_OK;
}

HRESULT TQuillonActiveScriptSite::OnScriptError(const std::shared_ptr<IActiveScriptError>& error) {
  if (!error) return S_OK;
  TExcepInfo info;
  error->GetExceptionInfo(info);
  uint32_t context = 0;
  uint32_t line = 0;
  int32_t column = -1;
  error->GetSourcePosition(context, line, column);
  bool handled = false;
  FScriptControl.ScriptError(info, handled, static_cast<int32_t>(line), column);
  FLastErrorLine = static_cast<int32_t>(line) + 1;
  FLastErrorChar = column < 0 ? 0 : column;
  FLastErrorMsg = info.bstrDescription;
  // An error the control marks as handled is acknowledged to the engine; otherwise the failure
  // code says nobody dealt with it.
  return handled ? S_OK : E_FAIL;
}

HRESULT TQuillonActiveScriptSite::GetWindow(uintptr_t& window) {
  TScriptHostWindowHook hook;
  {
    std::lock_guard guard(WindowHookLock());
    // Copied under the lock and called outside it, so a hook may be slow or install another hook
    // without blocking on this lock. Without a hook the window is 0.
    hook = WindowHook();
  }
  window = hook ? hook() : 0;
  return S_OK;
}

HRESULT TQuillonActiveScriptSite::GetDocumentContextFromPosition(uint32_t, uint32_t, uint32_t) {
  // Debug documents are never made here (no engine offers code contexts).
  return E_FAIL;
}

HRESULT TQuillonActiveScriptSite::GetApplication(std::shared_ptr<IDebugApplication>& application) {
  application = GetDebugApplication();
  return application ? S_OK : E_FAIL;
}

HRESULT TQuillonActiveScriptSite::GetRootApplicationNode() { return E_FAIL; }

// Decides what happens when an error meets the debugger. With debugging disabled the debugger is
// not entered and the error goes on to OnScriptError. With it enabled the call fails unless
// FFailed is set, in which case the error is neither debugged nor reported again.
HRESULT TQuillonActiveScriptSite::OnScriptErrorDebug(const std::shared_ptr<IActiveScriptError>&, bool& enterDebugger,
                                                     bool& callOnScriptErrorWhenContinuing) {
  if (!FDisableDebugger) {
    if (!FFailed) return E_FAIL;
    enterDebugger = false;
    callOnScriptErrorWhenContinuing = false;
    return S_OK;
  }
  enterDebugger = false;
  callOnScriptErrorWhenContinuing = true;
  return S_OK;
}

void TQuillonActiveScriptSite::SetDisableDebugger(bool value) {
  FDisableDebugger = value;
  std::shared_ptr<IDebugApplication> application;
  // The flag is stored by now, so OnScriptErrorDebug obeys it even when there is no application to
  // adjust.
  if (!Succeeded(GetApplication(application)) || !application) return;
  std::shared_ptr<IApplicationDebugger> connected;
  application->GetDebugger(connected);
  bool keep = !value && application->FIsAutoJitDebugEnabled() && application->FCanJitDebug();
  // A debugger that supports IQuillonActiveScriptDebugger was connected by the host: when
  // debugging is disabled it stays as it is and no dummy takes its place.
  if (!keep) keep = connected && Supports<IQuillonActiveScriptDebugger>(connected);
  if (keep) {
    if (!value) application->DisconnectDebugger();
    return;
  }
  // Whatever was connected, an earlier dummy included, makes way before a fresh dummy goes in.
  application->DisconnectDebugger();
  application->ConnectDebugger(std::make_shared<TQuillonActiveScriptingDummyDebugger>());
}

}  // namespace quillon
