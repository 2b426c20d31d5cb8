/*
 * Lets the host call the script's global functions by name. GetIDsOfNames hands out positions in
 * names_ as ids, and Invoke turns an id back into its name and fetches the function at that
 * moment, so a function redeclared in between is called in its new form. Both lock the weakly held
 * engine first and refuse when it is gone or closed.
 */
#include "core/scriptengines/javascript/js_script_dispatch.h"

#include <algorithm>

#include "core/scriptengines/javascript/js_engine.h"
#include "core/scriptengines/javascript/js_protected.h"
#include "core/scriptengines/javascript/js_values.h"
#include "platform/activescript/active_script.h"

namespace quillon::javascript {

HRESULT TJsScriptDispatch::GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>& ids) {
  // Filled before any check, so each failing path leaves unknown ids rather than old ones.
  ids.assign(names.size(), DISPID_UNKNOWN);
  auto engine = engine_.lock();
  if (names.empty() || !engine || !engine->Context()) return DISP_E_UNKNOWNNAME;
  duk_context* ctx = engine->Context();
  const std::string& name = names[0];
  bool isFunction = false;
  // The global's own data property, read without running a getter.
  Protected(ctx, [&](duk_context* c) {
    duk_push_global_object(c);
    duk_push_string(c, name.c_str());
    duk_get_prop_desc(c, -2, 0);
    // An accessor's descriptor has no "value", so the bare names the engine defines for host
    // members are not offered as script procedures.
    if (duk_is_object(c, -1) && duk_get_prop_string(c, -1, "value")) isFunction = duk_is_function(c, -1);
  });
  duk_pop(ctx);
  if (!isFunction) return DISP_E_UNKNOWNNAME;
  // Names are only appended, so an id stays valid: "main" gets 0, "done" gets 1, and "main" asked
  // again gets 0.
  auto known = std::find(names_.begin(), names_.end(), name);
  if (known == names_.end()) known = names_.insert(names_.end(), name);
  ids[0] = static_cast<DISPID>(known - names_.begin());
  // Only the first name can be a procedure. Argument names stay unknown, though ids[0] is filled.
  return names.size() == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT TJsScriptDispatch::Invoke(DISPID id, uint16_t flags, const TDispParams& params, TVariant* result,
                                  TExcepInfo* excepInfo) {
  auto engine = engine_.lock();
  if (!engine || !engine->Context()) return E_UNEXPECTED;
  if (id < 0 || static_cast<std::size_t>(id) >= names_.size()) return DISP_E_MEMBERNOTFOUND;
  if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
  duk_context* ctx = engine->Context();
  const std::string& name = names_[static_cast<std::size_t>(id)];
  TVariant value;
  const bool ok = Protected(ctx, [&](duk_context* c) {
    duk_get_global_string(c, name.c_str());
    // Automation order is last argument first.
    for (auto arg = params.Args.rbegin(); arg != params.Args.rend(); ++arg) PushVariant(c, *arg);
    // If the name no longer holds a function, this throws and is reported like any other run-time
    // error.
    duk_call(c, static_cast<duk_idx_t>(params.Args.size()));
    // Reading a value may run script code (a date's getTime), so it is read in here.
    value = GetVariant(c, -1);
  });
  if (!ok) {
    if (engine->Interrupted()) {
      duk_pop(ctx);
      return SCRIPT_E_INTERRUPTED;
    }
    engine->ReportError(false, 0, excepInfo);
    duk_pop(ctx);
    return DISP_E_EXCEPTION;
  }
  if (result) *result = std::move(value);
  duk_pop(ctx);
  return S_OK;
}

}  // namespace quillon::javascript
