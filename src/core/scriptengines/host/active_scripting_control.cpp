/*
 * Drives one script engine through its site: it opens the engine on demand, runs calls into it and
 * closes it again. Evaluate and DispatchMethod share one path: clear the former interrupt, lend
 * the thread a fresh token, open if needed, run, and turn an interrupt into a closed engine and an
 * exception. The script text is assembled with its used units and cached until the text changes.
 * Errors, user variables and breakpoints go to the owner's callbacks. Items and events are
 * remembered here, so a reopened engine gets them again.
 */
#include "core/scriptengines/host/active_scripting_control.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/base/exception.h"
#include "core/base/reflection/class_info.h"
#include "core/base/reflection/event_slot.h"
#include "core/scriptengines/functions/script_sleep.h"
#include "core/scriptengines/host/script_event_wrappers.h"
#include "core/scriptengines/host/script_site.h"
#include "core/scriptengines/host/use_unit_parser.h"
#include "core/scripting/dispatch_wrapper_registry.h"

namespace quillon {
namespace {

constexpr const char* kInterrupted = "Script execution interrupted.";

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      // A moved-from string has no guaranteed content, so it is emptied before reuse.
      line.clear();
      // "\r\n" counts as one break, so "a\r\nb" gives two lines; "a\n\nb" gives three, the middle
      // one empty.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // A closing line break adds no empty line at the end.
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// A unit name as scripts write it ("lib\\a.js" from Windows projects too).
std::filesystem::path UnitPath(const std::string& folder, std::string name) {
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  std::filesystem::path path(name);
  // With folder "/p", "lib\\a.js" becomes "/p/lib/a.js"; an absolute name ignores the folder.
  if (path.is_relative() && !folder.empty()) path = std::filesystem::path(folder) / path;
  return path;
}

}  // namespace

TQuillonActiveScriptingEngine::TQuillonActiveScriptingEngine()
    : FSite(std::make_shared<TQuillonActiveScriptSite>(*this)) {}

TQuillonActiveScriptingEngine::~TQuillonActiveScriptingEngine() {
  // The components' handlers call into this control: none may outlive it.
  UnHookEvents();
  // An exception leaving a destructor would end the program.
  try {
    FSite->Close();
  } catch (...) {
    // The engine goes away with the control either way.
  }
}

void TQuillonActiveScriptingEngine::SetScriptText(const std::string& text) {
  // An unchanged text keeps the engine open, along with the state its script has built up.
  if (text == FScript) return;
  FScript = text;
  FUsesProcessed = false;
  // The next call opens the engine with the new text, as a running call that the terminate
  // command can interrupt (its global code may not end on its own).
  if (FActive) DoClose();
}

void TQuillonActiveScriptingEngine::SetActive(bool value) {
  if (value == FActive) return;
  if (value) {
    DoOpen();
  } else {
    DoClose();
    // DoClose leaves the items in place for the next DoOpen; an explicit close drops them.
    FOwnerItems.clear();
  }
}

void TQuillonActiveScriptingEngine::DoOpen() {
  // Already set while the site opens, so a call that reaches EnsureOpen meanwhile does not open a
  // second time. A failed open takes it back.
  FActive = true;
  try {
    for (const auto& [name, item] : FOwnerItems) FSite->AddItem(name, item.first, item.second);
    FSite->Open();
  } catch (...) {
    FSite->Close();
    FActive = false;
    throw;
  }
  // Hooked last, so no component event is routed to the script before the engine is open.
  HookEvents();
}

void TQuillonActiveScriptingEngine::DoClose() {
  // Handlers come off first, so no event is routed into a site that is closing.
  UnHookEvents();
  FSite->Close();
  FActive = false;
}

void TQuillonActiveScriptingEngine::CreateEvent(const std::shared_ptr<IInterface>& instance,
                                                const std::string& eventName, const std::string& scriptMethod,
                                                bool callExisting) {
  // An instance that is no TObject has no class information and ends in the same exception as an
  // unpublished event.
  auto* native = dynamic_cast<TObject*>(instance.get());
  const TPropertyInfo* event = native ? native->ClassType().FindProperty(eventName) : nullptr;
  if (!event || event->Kind() != TTypeKind::tkMethod || !event->IsPublished()) {
    throw Exception("Event " + eventName + " is not published, there is no typeinfo for it!");
  }
  TEventWrapperClass wrapperClass = ScriptEventWrapper::GetWrapperClass(event->TypeName());
  // Without its handler field an event cannot be hooked.
  if (!FindAttribute<EventSlotAttribute>(event->Attributes())) {
    throw Exception("Event " + eventName + " is not published, there is no typeinfo for it!");
  }
  TScriptEvent entry{wrapperClass(this, instance, eventName, scriptMethod, callExisting), event};
  FEvents.push_back(std::move(entry));
  // Entries already hooked are skipped, so only the new one is affected. On a closed control the
  // entry waits for DoOpen.
  if (FActive) HookEvents();
}

void TQuillonActiveScriptingEngine::HookEvents() {
  for (TScriptEvent& entry : FEvents) {
    if (entry.Hooked) continue;
    // Stays false when the wrapper reports no hook; the entry is then tried again on the next pass
    // and left alone when unhooking.
    entry.Hooked = entry.Wrapper->HookProperty(*entry.Property);
  }
}

void TQuillonActiveScriptingEngine::UnHookEvents() {
  // Last hooked first, so each saved handler goes back in the order it was taken.
  for (auto it = FEvents.rbegin(); it != FEvents.rend(); ++it) {
    if (!it->Hooked) continue;
    it->Wrapper->UnHookProperty(*it->Property);
    it->Hooked = false;
  }
}

void TQuillonActiveScriptingEngine::EnsureOpen() {
  if (!FActive) DoOpen();
}

// Records the item for later opens and also passes it to the site at once. A known name keeps its
// place in the list and gets the new object and global flag.
void TQuillonActiveScriptingEngine::AddItem(const std::string& name, const std::shared_ptr<IDispatch>& item,
                                            bool global) {
  bool known = false;
  for (auto& entry : FOwnerItems) {
    if (entry.first == name) {
      entry.second = {item, global};
      known = true;
    }
  }
  if (!known) FOwnerItems.emplace_back(name, std::make_pair(item, global));
  FSite->AddItem(name, item, global);
}

void TQuillonActiveScriptingEngine::RemoveItem(const std::string& name) {
  for (auto it = FOwnerItems.begin(); it != FOwnerItems.end(); ++it) {
    if (it->first == name) {
      FOwnerItems.erase(it);
      break;
    }
  }
  FSite->RemoveItem(name);
}

void TQuillonActiveScriptingEngine::AddObjectToScript(const std::shared_ptr<TObject>& instance,
                                                      const std::string& name) {
  auto wrapper = TDispatchWrapperRegistry::GetDispatchWrapper(std::dynamic_pointer_cast<IInterface>(instance));
  AddItem(name, wrapper, false);
}

std::string TQuillonActiveScriptingEngine::InternalGetScriptText() {
  if (FUsesProcessed) return FTheScript;
  std::vector<std::string> lines = SplitLines(FScript);
  std::vector<std::string> units;
  // Names are collected before a unit file is read, so this loop does not load units that are
  // named only inside another unit.
  TUseUnitParser(lines, FLanguage).GetUsedUnits(units);
  const std::string comment = TUseUnitParser::GetComment(FLanguage);
  for (const std::string& unit : units) {
    const std::string path = UnitPath(FUnitFolder, unit);
    // A folder opens as a stream without error and reads as nothing: only a file is a unit.
    std::error_code ignored;
    std::ifstream file;
    if (std::filesystem::is_regular_file(path, ignored)) file.open(path, std::ios::binary);
    // The text stays unprocessed, so the next open looks for the file again.
    if (!file.is_open() || !file) throw Exception("Unabled to load file : " + unit);
    std::ostringstream content;
    content << file.rdbuf();
    lines.emplace_back();
    lines.push_back(comment + "USEUNIT " + unit);
    for (std::string& line : SplitLines(content.str())) lines.push_back(std::move(line));
  }
  FTheScript.clear();
  // Line breaks of every kind come out as "\n", the last line included.
  for (const std::string& line : lines) FTheScript += line + "\n";
  FUsesProcessed = true;
  return FTheScript;
}

CancellationTokenPtr TQuillonActiveScriptingEngine::NewCallToken() {
  // The former token may already be signalled; reusing it would cut short the waits of the new
  // call.
  auto token = std::make_shared<CancellationToken>();
  std::lock_guard guard(FTokenLock);
  FCallToken = token;
  return token;
}

TVariant TQuillonActiveScriptingEngine::Evaluate(const std::string& expression) {
  // Cleared before EnsureOpen, because opening can run the script's global code and an interrupt
  // during that must count for this call.
  FInterrupted = false;
  FSite->ClearInterrupt();
  TScriptInterruptScope interruptScope(NewCallToken());
  FRunning = true;
  TVariant value;
  try {
    EnsureOpen();
    value = FSite->Eval(expression);
  } catch (...) {
    FRunning = false;
    // An interrupt takes precedence over the error it may have caused; other exceptions pass
    // through unchanged.
    if (FInterrupted) {
      DoClose();
      throw Exception(kInterrupted);
    }
    throw;
  }
  FRunning = false;
  // The script may also return normally after an interrupt, for instance when a Sleep ended early.
  // Its value is then discarded.
  if (FInterrupted) {
    DoClose();
    throw Exception(kInterrupted);
  }
  return value;
}

bool TQuillonActiveScriptingEngine::CheckSyntax(const std::string& scriptText, int32_t& errLine, int32_t& errChar,
                                                std::string& errMessage) {
  // Opens the control's own text first; if that fails, the exception leaves before scriptText is
  // checked.
  EnsureOpen();
  return FSite->CheckSyntax(scriptText, errLine, errChar, errMessage);
}

TVariant TQuillonActiveScriptingEngine::CallNoParamsMethod(const std::string& name) {
  TVariant result;
  DispatchMethod(name, {}, result);
  return result;
}

void TQuillonActiveScriptingEngine::DispatchMethod(const std::string& name, const std::vector<TVariant>& args,
                                                   TVariant& result) {
  FInterrupted = false;
  FSite->ClearInterrupt();
  // ScriptError may set this again during the call, so a script error that raises no exception
  // still shows in RunFailed.
  FRunFailed = false;
  result = TVariant();
  TScriptInterruptScope interruptScope(NewCallToken());
  FRunning = true;
  // Ends the call on both paths. It returns quietly without an interrupt, so the catch block can
  // rethrow the first exception; otherwise it closes the engine and its own exception replaces
  // that one.
  auto finish = [this] {
    FRunning = false;
    if (!FInterrupted) return;
    FRunFailed = true;
    FInterrupted = false;
    DoClose();
    throw Exception(kInterrupted);
  };
  try {
    EnsureOpen();
    std::shared_ptr<IDispatch> code = FSite->GetCodeObject();
    std::vector<DISPID> ids;
    if (code && Succeeded(code->GetIDsOfNames({name}, ids)) && !ids.empty()) {
      TDispParams params{args, {}};
      TExcepInfo info;
      // Script errors reach the error handler through the site; the result code adds nothing.
      code->Invoke(ids[0], DISPATCH_METHOD, params, &result, &info);
    }
  } catch (...) {
    FRunFailed = true;
    finish();
    throw;
  }
  finish();
}

void TQuillonActiveScriptingEngine::InterruptScript() {
  // Set before the engine and the token are told, so the run thread finds the flag when it comes
  // back from the script.
  FInterrupted = true;
  FSite->InterruptScript();
  CancellationTokenPtr token;
  {
    std::lock_guard guard(FTokenLock);
    // Copied under the lock and signalled outside it, so a starting call is not held up by the
    // signal. The copy keeps the token alive, and it is empty before the first call.
    token = FCallToken;
  }
  if (token) token->Signal();
}

void TQuillonActiveScriptingEngine::Reset() {
  // Events are unhooked but stay in FEvents, so the next open hooks them again.
  DoClose();
  FSite->Reset();
  FOwnerItems.clear();
  FUserVars.clear();
  FScript.clear();
  FTheScript.clear();
  FUsesProcessed = false;
}

bool TQuillonActiveScriptingEngine::GetDisableDebugger() const { return FSite->GetDisableDebugger(); }

void TQuillonActiveScriptingEngine::SetDisableDebugger(bool value) { FSite->SetDisableDebugger(value); }

void TQuillonActiveScriptingEngine::ScriptError(const TExcepInfo& info, bool& handled, int32_t line,
                                                int32_t column) {
  FRunFailed = true;
  // Without an owner's handler, handled keeps the value the caller gave it.
  if (!FOnError) return;
  FOnError(info, line + 1, column < 0 ? 0 : column + 1);
  handled = true;
}

// The pointer leads into FUserVars and holds only until that list changes.
const std::string* TQuillonActiveScriptingEngine::UserVarName(int32_t id) const {
  for (const auto& [name, known] : FUserVars) {
    if (known == id) return &name;
  }
  return nullptr;
}

int32_t TQuillonActiveScriptingEngine::GetUserVarID(const std::string& name) {
  if (!FOnGetUserVarID) return -1;
  const int32_t id = FOnGetUserVarID(name);
  // -1 means the owner does not know the name. An id already listed keeps its first name, even
  // when asked for under another one.
  if (id != -1 && !UserVarName(id)) FUserVars.emplace_back(name, id);
  return id;
}

TVariant TQuillonActiveScriptingEngine::GetUserVar(int32_t id) {
  // Ids that GetUserVarID has not recorded answer empty without reaching the owner, and so do all
  // ids after a Reset until they are asked for by name again.
  if (id < 0 || !FOnGetUserVar) return TVariant();
  const std::string* name = UserVarName(id);
  return name ? FOnGetUserVar(*name, id) : TVariant();
}

HRESULT TQuillonActiveScriptingEngine::SetUserVar(int32_t id, const TVariant& value) {
  if (id < 0 || !FOnSetUserVar) return DISP_E_MEMBERNOTFOUND;
  const std::string* name = UserVarName(id);
  // An unrecorded id is refused here, where reading it would answer empty.
  if (!name) return DISP_E_MEMBERNOTFOUND;
  return FOnSetUserVar(*name, id, value);
}

std::vector<int32_t> TQuillonActiveScriptingEngine::GetBreakPoints() {
  return FOnGetBreakPoints ? FOnGetBreakPoints() : std::vector<int32_t>{};
}

}  // namespace quillon
