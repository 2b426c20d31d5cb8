/*
 * Runs JavaScript text for a script host in one Duktape heap. InitNew builds the heap,
 * AddNamedItem records the host's objects, and Run defines the bare names a text uses as accessors
 * before it compiles and calls that text. The accessors find the engine through the heap's own
 * state, and their object and id through an index into its member table. A failed protected call
 * leaves the error value on the stack, where ReportError reads it before the caller pops it.
 */
#include "core/scriptengines/javascript/js_engine.h"

#include <cstdlib>
#include <utility>

#include <duktape.h>

#include "core/scriptengines/javascript/js_automation.h"
#include "core/scriptengines/javascript/js_identifiers.h"
#include "core/scriptengines/javascript/js_protected.h"
#include "core/scriptengines/javascript/js_script_dispatch.h"
#include "core/scriptengines/javascript/js_values.h"
#include "platform/activescript/script_engine_registry.h"
#include "platform/activescript/script_error_record.h"

namespace quillon::javascript {
namespace {

constexpr const char* kMemberKey = DUK_HIDDEN_SYMBOL("QMember");
constexpr std::string_view kRuntimeSource = "JavaScript runtime error";
constexpr std::string_view kCompileSource = "JavaScript compilation error";

[[noreturn]] void FatalHandler(void*, const char*) {
  // Only reached for an error outside every protected call, which the engine never makes.
  std::abort();
}

// Duktape hands back the udata given to duk_create_heap, here &state_, so a native function needs
// no global to find its engine. Owner must be set before the heap exists, as the constructor does.
TJavaScriptEngine& EngineOf(duk_context* ctx) {
  duk_memory_functions functions;
  duk_get_memory_functions(ctx, &functions);
  return *static_cast<TJavaScriptEngine*>(static_cast<TDukHeapState*>(functions.udata)->Owner);
}

const TJavaScriptEngine::GlobalMember& CurrentMember(duk_context* ctx) {
  duk_push_current_function(ctx);
  duk_get_prop_string(ctx, -1, kMemberKey);
  const auto index = static_cast<std::size_t>(duk_get_uint(ctx, -1));
  duk_pop_2(ctx);
  return EngineOf(ctx).Member(index);
}

// Reads the member afresh on each access, so the script sees a property's current value, or a
// function if the member is a method.
duk_ret_t GetGlobalMember(duk_context* ctx) {
  const auto& member = CurrentMember(ctx);
  PushMemberValue(ctx, member.object, member.id);
  return 1;
}

duk_ret_t SetGlobalMember(duk_context* ctx) {
  const auto& member = CurrentMember(ctx);
  PutMemberValue(ctx, *member.object, member.id, 0);
  return 0;
}

}  // namespace

TJavaScriptEngine::TJavaScriptEngine() { state_.Owner = this; }

TJavaScriptEngine::~TJavaScriptEngine() { Close(); }

HRESULT TJavaScriptEngine::InitNew() {
  if (ctx_) duk_destroy_heap(ctx_);
  // Comes after the old heap is destroyed, because that step still frees its blocks through
  // DukFree with this same state.
  state_.Memory.Release();
  ctx_ = duk_create_heap(DukAlloc, DukRealloc, DukFree, &state_, FatalHandler);
  if (!ctx_) return E_FAIL;
  InitHostObjects(ctx_);
  if (!InitAutomationGlobals(ctx_)) return E_FAIL;
  SetInitialized();
  return S_OK;
}

void TJavaScriptEngine::CloseLanguage() {
  if (ctx_) {
    // Finalizers release the host objects the scripts still hold.
    duk_destroy_heap(ctx_);
    // A null context is what makes IsOpen false and lets a script dispatch that outlives the close
    // refuse its calls.
    ctx_ = nullptr;
    state_.Memory.Release();
  }
  items_.clear();
  members_.clear();
  resolved_.clear();
}

// The site is asked on first need and the object kept; while it gives none, each later need asks
// again.
std::shared_ptr<IDispatch> TJavaScriptEngine::ItemObject(NamedItem& item) {
  if (!item.object && Site()) Site()->GetItemInfo(item.name, SCRIPTINFO_IUNKNOWN, item.object);
  return item.object;
}

void TJavaScriptEngine::DefineVisibleItem(NamedItem& item) {
  auto object = ItemObject(item);
  if (!object) return;
  Protected(ctx_, [&](duk_context* c) {
    duk_push_global_object(c);
    duk_push_string(c, item.name.c_str());
    PushHostObject(c, object);
    // Index -3 is the global object below key and value. The property stays writable and
    // configurable, so a script may reuse the name, but for-in over the globals skips it.
    duk_def_prop(c, -3,
                 DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_WRITABLE | DUK_DEFPROP_SET_CONFIGURABLE |
                     DUK_DEFPROP_CLEAR_ENUMERABLE);
    duk_pop(c);
    duk_push_undefined(c);
  });
  duk_pop(ctx_);
}

HRESULT TJavaScriptEngine::AddNamedItem(std::string_view name, uint32_t flags) {
  if (!ctx_) return E_UNEXPECTED;
  items_.push_back({std::string(name), flags, nullptr});
  NamedItem& item = items_.back();
  if (flags & SCRIPTITEM_ISVISIBLE) DefineVisibleItem(item);
  if (flags & SCRIPTITEM_GLOBALMEMBERS) {
    // A name no item knew before may belong to this one.
    for (auto it = resolved_.begin(); it != resolved_.end();) {
      // Only the failed lookups go. A name already bound keeps its accessor, so the item added
      // earlier wins over this one.
      it = it->second ? std::next(it) : resolved_.erase(it);
    }
  }
  return S_OK;
}

// Must run inside a protected call, as Run does, because the Duktape calls here can throw.
void TJavaScriptEngine::ResolveGlobalMembers(std::string_view code) {
  for (const std::string& name : ScriptIdentifiers(code)) {
    if (resolved_.count(name)) continue;
    duk_push_global_object(ctx_);
    // Built-ins, visible items and the script's own globals take precedence over members of host
    // items.
    const bool scriptGlobal = duk_has_prop_string(ctx_, -1, name.c_str());
    duk_pop(ctx_);
    bool found = false;
    if (!scriptGlobal) {
      // Items are asked in the order they were added, and the first that knows the name gets it.
      for (NamedItem& item : items_) {
        if (!(item.flags & SCRIPTITEM_GLOBALMEMBERS)) continue;
        auto object = ItemObject(item);
        if (!object) continue;
        std::vector<DISPID> ids;
        if (!Succeeded(object->GetIDsOfNames({name}, ids)) || ids.empty() || ids[0] == DISPID_UNKNOWN) continue;
        // The table only grows until CloseLanguage clears it, so the index stored on getter and
        // setter stays right: the third member found gets 2.
        members_.push_back({object, ids[0]});
        duk_push_global_object(ctx_);
        duk_push_string(ctx_, name.c_str());
        duk_push_c_function(ctx_, GetGlobalMember, 0);
        duk_push_uint(ctx_, static_cast<duk_uint_t>(members_.size() - 1));
        duk_put_prop_string(ctx_, -2, kMemberKey);
        duk_push_c_function(ctx_, SetGlobalMember, 1);
        duk_push_uint(ctx_, static_cast<duk_uint_t>(members_.size() - 1));
        duk_put_prop_string(ctx_, -2, kMemberKey);
        // Configurable, so a function the script declares under the name takes its place.
        duk_def_prop(ctx_, -4,
                     DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_HAVE_SETTER | DUK_DEFPROP_SET_CONFIGURABLE |
                         DUK_DEFPROP_CLEAR_ENUMERABLE);
        duk_pop(ctx_);
        found = true;
        break;
      }
    }
    resolved_[name] = found;
  }
}

void TJavaScriptEngine::ReportError(bool compiling, uint32_t lineOffset, TExcepInfo* excepInfo) {
  TExcepInfo info;
  info.bstrSource = std::string(compiling ? kCompileSource : kRuntimeSource);
  uint32_t line = lineOffset;
  // The conversion to text replaces the value in place, so it works on a copy; the original is
  // still needed for its line number.
  duk_dup_top(ctx_);
  info.bstrDescription = duk_safe_to_string(ctx_, -1);
  duk_pop(ctx_);
  // A script may throw a plain value, as in throw "x"; that has no line, so lineOffset itself is
  // reported.
  if (duk_is_object(ctx_, -1)) {
    duk_dup_top(ctx_);
    Protected(
        ctx_, [](duk_context* c) { duk_get_prop_string(c, -1, "lineNumber"); }, 1);
    if (duk_is_number(ctx_, -1)) {
      const double number = duk_get_number(ctx_, -1);
      if (number >= 1) line = lineOffset + static_cast<uint32_t>(number) - 1;
    }
    duk_pop(ctx_);
  }
  if (excepInfo) *excepInfo = info;
  if (Site()) Site()->OnScriptError(std::make_shared<TActiveScriptErrorRecord>(std::move(info), line, -1));
}

HRESULT TJavaScriptEngine::Run(const std::string& code, uint32_t startingLine, uint32_t flags, TVariant* result,
                               TExcepInfo* excepInfo) {
  const bool expression = (flags & SCRIPTTEXT_ISEXPRESSION) != 0;
  // Turns true between compiling and calling, so after a failure it tells a syntax error from a
  // run-time one.
  bool compiled = false;
  TVariant value;
  const bool ok = Protected(ctx_, [&](duk_context* c) {
    ResolveGlobalMembers(code);
    duk_push_string(c, "script");
    duk_compile_lstring_filename(c, expression ? DUK_COMPILE_EVAL : 0, code.data(), code.size());
    compiled = true;
    duk_call(c, 0);
    // Converting an object to text can run its toString, so the result is read while errors are
    // still caught.
    if (result) value = GetVariant(c, -1);
  });
  if (!ok) {
    // A stop asked for by the host is no script error: the site hears nothing, but the error value
    // must still be popped.
    if (Interrupted()) {
      duk_pop(ctx_);
      return SCRIPT_E_INTERRUPTED;
    }
    ReportError(!compiled, startingLine, excepInfo);
    duk_pop(ctx_);
    return compiled ? DISP_E_EXCEPTION : OLESCRIPT_E_SYNTAX;
  }
  if (result) *result = std::move(value);
  duk_pop(ctx_);
  return S_OK;
}

// Compiles without calling, so no script code runs and no host names are looked up. The single pop
// removes either the function or the error.
HRESULT TJavaScriptEngine::CheckSyntax(const std::string& code, uint32_t startingLine, TExcepInfo* excepInfo) {
  const bool ok = Protected(ctx_, [&](duk_context* c) {
    duk_push_string(c, "script");
    duk_compile_lstring_filename(c, 0, code.data(), code.size());
  });
  if (!ok) ReportError(true, startingLine, excepInfo);
  duk_pop(ctx_);
  return ok ? S_OK : OLESCRIPT_E_SYNTAX;
}

// The dispatch holds the engine weakly and does not keep it alive. This needs an engine owned by a
// shared_ptr, as the registered factory makes it.
std::shared_ptr<IDispatch> TJavaScriptEngine::MakeScriptDispatch() {
  return std::make_shared<TJsScriptDispatch>(weak_from_this());
}

HRESULT TJavaScriptEngine::InterruptScriptThread(uint32_t, const TExcepInfo&, uint32_t) {
  state_.Interrupted = true;
  return S_OK;
}

void RegisterJavaScriptEngine() {
  auto factory = [] { return std::static_pointer_cast<IInterface>(std::make_shared<TJavaScriptEngine>()); };
  TScriptEngineRegistry::Register("JavaScript", factory);
  TScriptEngineRegistry::Register("JScript", factory);
}

}  // namespace quillon::javascript
