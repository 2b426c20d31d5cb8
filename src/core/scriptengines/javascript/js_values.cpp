/*
 * Converts values between the Duktape stack and TVariant, and shows dispatch objects to scripts as
 * callable proxies. Each proxy's target carries a pointer to its own shared_ptr; the traps read it
 * back and turn property access into name lookups and Invoke calls. All proxies share the handler
 * that InitHostObjects stores, so that must run before the first host object is pushed. A failed
 * host call leaves through ThrowHostError as a script error. Arrays are copied element by element
 * in both directions.
 */
#include "core/scriptengines/javascript/js_values.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include <duktape.h>

#include "platform/dispatch/dispatch.h"

namespace quillon::javascript {
namespace {

// Hidden symbols cannot be spelled in script code, so these keys never clash with a script's own
// property names.
constexpr const char* kDispKey = DUK_HIDDEN_SYMBOL("QDisp");
constexpr const char* kIdKey = DUK_HIDDEN_SYMBOL("QId");
constexpr const char* kHandlerKey = DUK_HIDDEN_SYMBOL("QHostHandler");
// TDateTime counts days from 1899-12-30; script dates count milliseconds from 1970-01-01.
constexpr double kUnixEpochDays = 25569.0;
constexpr double kMsPerDay = 86400000.0;

using TDispHolder = std::shared_ptr<IDispatch>;

// Works on a proxy as well as on its target, because Duktape applies hidden keys to the target
// without calling the traps. The answer is a copy of the shared_ptr, which keeps the object alive
// during a call even if the script drops its last reference.
std::shared_ptr<IDispatch> HostObjectAt(duk_context* ctx, duk_idx_t index) {
  if (!duk_is_object(ctx, index)) return nullptr;
  // The read pushes undefined even when the key is missing, so both paths must pop.
  if (!duk_get_prop_string(ctx, index, kDispKey)) {
    duk_pop(ctx);
    return nullptr;
  }
  auto* holder = static_cast<TDispHolder*>(duk_get_pointer(ctx, -1));
  duk_pop(ctx);
  return holder ? *holder : nullptr;
}

duk_ret_t FinalizeHolder(duk_context* ctx) {
  // [ object heapDestruct ]
  if (duk_get_prop_string(ctx, 0, kDispKey)) {
    delete static_cast<TDispHolder*>(duk_get_pointer(ctx, -1));
    duk_pop(ctx);
    // A finalizer can run more than once for the same object. With the pointer cleared, a second
    // run deletes null, and HostObjectAt answers nullptr.
    duk_push_pointer(ctx, nullptr);
    duk_put_prop_string(ctx, 0, kDispKey);
  }
  return 0;
}

// The value's text, leaving the value in place.
std::string TextOf(duk_context* ctx, duk_idx_t index) {
  // The conversion replaces its operand, so it gets a copy. The safe form yields an error's text
  // where the plain one would throw.
  duk_dup(ctx, index);
  duk_size_t length = 0;
  const char* text = duk_safe_to_lstring(ctx, -1, &length);
  std::string result(text, length);
  duk_pop(ctx);
  return result;
}

// Attaches the object to the value at the top of the stack, released with it.
void AttachHolder(duk_context* ctx, const std::shared_ptr<IDispatch>& object) {
  // Each wrapper owns one reference of its own, so the host object lives at least until the
  // wrapper is finalized.
  duk_push_pointer(ctx, new TDispHolder(object));
  duk_put_prop_string(ctx, -2, kDispKey);
  duk_push_c_function(ctx, FinalizeHolder, 2);
  duk_set_finalizer(ctx, -2);
}

// Arguments of the current call, in automation order (last first).
std::vector<TVariant> ArgumentsFromStack(duk_context* ctx, duk_idx_t first) {
  const duk_idx_t top = duk_get_top(ctx);
  std::vector<TVariant> args;
  // For f(1, 2, 3) this gives 3, 2, 1.
  for (duk_idx_t i = top - 1; i >= first; --i) args.push_back(GetVariant(ctx, static_cast<int>(i)));
  return args;
}

// Invokes and pushes the result; a failure throws a script error.
void InvokeAndPush(duk_context* ctx, IDispatch& object, DISPID id, uint16_t flags, std::vector<TVariant> args) {
  TDispParams params{std::move(args), {}};
  TVariant result;
  TExcepInfo info;
  HRESULT code = E_UNEXPECTED;
  // A C++ exception is turned into a code here, so that it does not unwind through Duktape's own
  // frames.
  try {
    code = object.Invoke(id, flags, params, &result, &info);
  } catch (const std::exception& error) {
    // Dispatch objects answer codes; one that throws is reported like a raised member.
    info.bstrDescription = error.what();
    code = DISP_E_EXCEPTION;
  }
  if (!Succeeded(code)) ThrowHostError(ctx, code, info);
  PushVariant(ctx, result);
}

// A host method: calling it invokes the member with the call's arguments.
duk_ret_t CallMember(duk_context* ctx) {
  // Object and id come from the function itself, not from "this", so "var f = obj.Method; f()"
  // still reaches the right object.
  duk_push_current_function(ctx);
  auto object = HostObjectAt(ctx, -1);
  duk_get_prop_string(ctx, -1, kIdKey);
  const auto id = static_cast<DISPID>(duk_get_int(ctx, -1));
  duk_pop_2(ctx);
  if (!object) return DUK_RET_TYPE_ERROR;
  // Both flags are passed because the member may be a real method or an indexed property read with
  // arguments.
  InvokeAndPush(ctx, *object, id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, ArgumentsFromStack(ctx, 0));
  return 1;
}

// Makes a new function on every read, so obj.M === obj.M is false in a script.
void PushMemberFunction(duk_context* ctx, const std::shared_ptr<IDispatch>& object, DISPID id) {
  duk_push_c_function(ctx, CallMember, DUK_VARARGS);
  duk_push_int(ctx, id);
  duk_put_prop_string(ctx, -2, kIdKey);
  AttachHolder(ctx, object);
}

// Calling a host object calls its default member.
duk_ret_t CallDefault(duk_context* ctx) {
  // A call on the proxy runs its target, so the current function is the one that carries the
  // object.
  duk_push_current_function(ctx);
  auto object = HostObjectAt(ctx, -1);
  duk_pop(ctx);
  if (!object) return DUK_RET_TYPE_ERROR;
  InvokeAndPush(ctx, *object, DISPID_VALUE, DISPATCH_METHOD | DISPATCH_PROPERTYGET, ArgumentsFromStack(ctx, 0));
  return 1;
}

// A failure code, an empty answer and an exception all become DISPID_UNKNOWN, so callers have one
// case to test.
DISPID IdOfName(IDispatch& object, const std::string& name) {
  std::vector<DISPID> ids;
  try {
    if (!Succeeded(object.GetIDsOfNames({name}, ids)) || ids.empty()) return DISPID_UNKNOWN;
  } catch (const std::exception&) {
    return DISPID_UNKNOWN;
  }
  return ids[0];
}

// Text of the default value, for "n=" + obj.
duk_ret_t HostToString(duk_context* ctx) {
  duk_push_this(ctx);
  auto object = HostObjectAt(ctx, -1);
  duk_pop(ctx);
  TVariant value;
  TExcepInfo info;
  std::string text = "[object]";
  if (object) {
    try {
      TDispParams none;
      if (Succeeded(object->Invoke(DISPID_VALUE, DISPATCH_PROPERTYGET, none, &value, &info))) {
        value.TryToString(text);
      }
    } catch (const std::exception&) {
      // The default text stands.
    }
  }
  duk_push_lstring(ctx, text.data(), text.size());
  return 1;
}

// get(target, key, receiver)
duk_ret_t TrapGet(duk_context* ctx) {
  auto object = HostObjectAt(ctx, 0);
  // A symbol has no text to look up, so it reads as undefined instead of reaching the host.
  if (!object || duk_is_symbol(ctx, 1)) {
    duk_push_undefined(ctx);
    return 1;
  }
  const std::string name = duk_to_string(ctx, 1);
  const DISPID id = IdOfName(*object, name);
  if (id == DISPID_UNKNOWN) {
    // The fallback applies only when the object has no such member itself. An unknown valueOf
    // reads as undefined, so a conversion to text moves on to toString and ends in HostToString.
    if (name == "toString") {
      duk_push_c_function(ctx, HostToString, 0);
    } else {
      duk_push_undefined(ctx);
    }
    return 1;
  }
  PushMemberValue(ctx, object, id);
  return 1;
}

// set(target, key, value, receiver)
duk_ret_t TrapSet(duk_context* ctx) {
  auto object = HostObjectAt(ctx, 0);
  if (!object || duk_is_symbol(ctx, 1)) return DUK_RET_TYPE_ERROR;
  const std::string name = duk_to_string(ctx, 1);
  const DISPID id = IdOfName(*object, name);
  if (id == DISPID_UNKNOWN) {
    TExcepInfo info;
    // Does not return: assigning to an unknown member is an error and never creates a property on
    // the wrapper.
    ThrowHostError(ctx, DISP_E_UNKNOWNNAME, info);
  }
  // Index 2 is the value in the trap's argument list.
  PutMemberValue(ctx, *object, id, 2);
  // A false answer would make the assignment a TypeError in strict code.
  duk_push_true(ctx);
  return 1;
}

// has(target, key)
duk_ret_t TrapHas(duk_context* ctx) {
  auto object = HostObjectAt(ctx, 0);
  bool known = false;
  // Answers the script's "in" operator by a name lookup alone; the member is not read.
  if (object && !duk_is_symbol(ctx, 1)) known = IdOfName(*object, duk_to_string(ctx, 1)) != DISPID_UNKNOWN;
  duk_push_boolean(ctx, known);
  return 1;
}

}  // namespace

// The handler keeps no state for a single object, since each trap gets the target as its first
// argument. That is why one handler is enough for the whole heap.
void InitHostObjects(duk_context* ctx) {
  duk_push_object(ctx);
  duk_push_c_function(ctx, TrapGet, 3);
  duk_put_prop_string(ctx, -2, "get");
  duk_push_c_function(ctx, TrapSet, 4);
  duk_put_prop_string(ctx, -2, "set");
  duk_push_c_function(ctx, TrapHas, 2);
  duk_put_prop_string(ctx, -2, "has");
  duk_put_global_string(ctx, kHandlerKey);
}

void PushMemberValue(duk_context* ctx, const std::shared_ptr<IDispatch>& object, int32_t id) {
  TDispatchMemberKind kind = TDispatchMemberKind::Unknown;
  try {
    kind = object->GetMemberKind(id);
  } catch (const std::exception&) {
    kind = TDispatchMemberKind::Unknown;
  }
  // Reading a method must not run it: obj.Save alone gives a function, and obj.Save() invokes it.
  // A member of any other kind is read at once.
  if (kind == TDispatchMemberKind::Method) {
    PushMemberFunction(ctx, object, id);
    return;
  }
  TDispParams none;
  TVariant result;
  TExcepInfo info;
  HRESULT code = E_UNEXPECTED;
  try {
    code = object->Invoke(id, DISPATCH_PROPERTYGET, none, &result, &info);
  } catch (const std::exception& error) {
    info.bstrDescription = error.what();
    code = DISP_E_EXCEPTION;
  }
  // A known member that cannot be read without arguments (an indexed property such as a
  // list's Values) is called with them instead.
  if (code == DISP_E_BADPARAMCOUNT || code == DISP_E_MEMBERNOTFOUND) {
    PushMemberFunction(ctx, object, id);
    return;
  }
  if (!Succeeded(code)) ThrowHostError(ctx, code, info);
  PushVariant(ctx, result);
}

void PutMemberValue(duk_context* ctx, IDispatch& object, int32_t id, int valueIndex) {
  TVariant value = GetVariant(ctx, valueIndex);
  // An object is assigned by reference, anything else by value. The type has to be read before the
  // value is moved into the parameters.
  const uint16_t flags = value.VarType() == varDispatch ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
  TDispParams params{{std::move(value)}, {}};
  TExcepInfo info;
  HRESULT code = E_UNEXPECTED;
  try {
    code = object.Invoke(id, flags, params, nullptr, &info);
  } catch (const std::exception& error) {
    info.bstrDescription = error.what();
    code = DISP_E_EXCEPTION;
  }
  if (!Succeeded(code)) ThrowHostError(ctx, code, info);
}

void PushHostObject(duk_context* ctx, const std::shared_ptr<IDispatch>& object) {
  if (!object) {
    duk_push_null(ctx);
    return;
  }
  // The target is a function because a proxy can be called only if its target can.
  duk_push_c_function(ctx, CallDefault, DUK_VARARGS);
  AttachHolder(ctx, object);
  duk_get_global_string(ctx, kHandlerKey);
  // Takes target and handler off the stack and leaves the proxy, so one value remains as on the
  // null path.
  duk_push_proxy(ctx, 0);
}

// Every path leaves exactly one value on the stack; callers and the recursion below rely on that.
void PushVariant(duk_context* ctx, const TVariant& source) {
  const TVariant& value = source.Deref();
  if (value.IsArray()) {
    const auto& elements = value.Elements();
    // The script gets a new array, so its changes to the elements do not reach the host's array.
    const duk_idx_t array = duk_push_array(ctx);
    for (std::size_t i = 0; i < elements.size(); ++i) {
      PushVariant(ctx, elements[i]);
      duk_put_prop_index(ctx, array, static_cast<duk_uarridx_t>(i));
    }
    return;
  }
  switch (value.VarType()) {
    case varEmpty:
      duk_push_undefined(ctx);
      return;
    case varNull:
      duk_push_null(ctx);
      return;
    case varBoolean:
      duk_push_boolean(ctx, value.ToBoolean());
      return;
    case varUString:
    case varString:
    case varOleStr: {
      const std::string text = value.ToString();
      duk_push_lstring(ctx, text.data(), text.size());
      return;
    }
    case varDate:
      duk_get_global_string(ctx, "Date");
      // For 25569.5 this is 0.5 * 86400000 = 43200000 ms, noon on 1970-01-01.
      duk_push_number(ctx, (value.ToDateTime() - kUnixEpochDays) * kMsPerDay);
      duk_new(ctx, 1);
      return;
    case varDispatch:
    case varUnknown:
      // If no IDispatch comes back, PushHostObject gives the script null.
      PushHostObject(ctx, Supports<IDispatch>(value.ToDispatch()));
      return;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varUInt64:
      // Script numbers are doubles, exact for integers up to 2^53; 9007199254740993 arrives as
      // 9007199254740992.
      duk_push_number(ctx, static_cast<double>(value.ToInt64()));
      return;
    default:
      duk_push_number(ctx, value.ToDouble());
      return;
  }
}

TVariant GetVariant(duk_context* ctx, int index) {
  const auto idx = static_cast<duk_idx_t>(index);
  switch (duk_get_type(ctx, idx)) {
    // An argument the caller left out and an explicit undefined both become an empty variant,
    // while null stays distinct.
    case DUK_TYPE_UNDEFINED:
    case DUK_TYPE_NONE:
      return TVariant();
    case DUK_TYPE_NULL:
      return TVariant::Null();
    case DUK_TYPE_BOOLEAN:
      return TVariant(static_cast<bool>(duk_get_boolean(ctx, idx)));
    case DUK_TYPE_NUMBER: {
      const double number = duk_get_number(ctx, idx);
      // Whole numbers within 32 bits go over as integers: 3 becomes an int32, but 2147483648 and
      // 1.5 stay doubles. So does -0, whose sign an integer would lose. The range is checked
      // before the cast, which is undefined for values that do not fit.
      if (std::isfinite(number) && std::trunc(number) == number && number >= std::numeric_limits<int32_t>::min() &&
          number <= std::numeric_limits<int32_t>::max() && !(number == 0 && std::signbit(number))) {
        return TVariant(static_cast<int32_t>(number));
      }
      return TVariant(number);
    }
    case DUK_TYPE_STRING: {
      duk_size_t length = 0;
      const char* text = duk_get_lstring(ctx, idx, &length);
      return TVariant(std::string(text, length));
    }
    case DUK_TYPE_OBJECT: {
      // Tested first, so an object that came from the host goes back as itself rather than as a
      // copy or text.
      if (auto host = HostObjectAt(ctx, idx)) return TVariant::FromDispatch(host);
      duk_get_global_string(ctx, "Date");
      const bool isDate = duk_instanceof(ctx, idx, -1);
      duk_pop(ctx);
      if (isDate) {
        duk_get_prop_string(ctx, idx, "getTime");
        duk_dup(ctx, idx);
        duk_call_method(ctx, 0);
        const double ms = duk_get_number(ctx, -1);
        duk_pop(ctx);
        return TVariant::FromDate(ms / kMsPerDay + kUnixEpochDays);
      }
      if (duk_is_array(ctx, idx)) {
        std::vector<TVariant> elements;
        const auto length = duk_get_length(ctx, idx);
        for (duk_size_t i = 0; i < length; ++i) {
          // A hole reads as undefined, so [1,,3] becomes 1, empty, 3 and positions are kept.
          duk_get_prop_index(ctx, idx, static_cast<duk_uarridx_t>(i));
          elements.push_back(GetVariant(ctx, -1));
          duk_pop(ctx);
        }
        return TVariant::Array(std::move(elements));
      }
      // Other script objects, functions included, cross only as text; a plain {} becomes "[object
      // Object]".
      return TVariant(TextOf(ctx, idx));
    }
    default: {
      return TVariant(TextOf(ctx, idx));
    }
  }
}

// Never returns, so callers need no code for what follows a failure. The member's own description
// is used only with DISP_E_EXCEPTION; other codes get their standard text.
void ThrowHostError(duk_context* ctx, HRESULT code, const TExcepInfo& info) {
  std::string message = code == DISP_E_EXCEPTION && !info.bstrDescription.empty() ? info.bstrDescription
                                                                                    : DispatchResultText(code);
  const duk_errcode_t kind = code == DISP_E_TYPEMISMATCH ? DUK_ERR_TYPE_ERROR : DUK_ERR_ERROR;
  // The "%s" keeps percent signs in the host's message from being read as format directives.
  duk_push_error_object(ctx, kind, "%s", message.c_str());
  // For wCode 5 the value is 0x800A0005, which the script sees as the signed number -2146828283.
  if (code == DISP_E_EXCEPTION && info.wCode != 0) {
    // As the language numbers a member's error: its code under the language's facility.
    duk_push_number(ctx, static_cast<double>(static_cast<int32_t>(0x800A0000u | info.wCode)));
    duk_put_prop_string(ctx, -2, "number");
  }
  duk_throw_raw(ctx);
  // duk_throw_raw leaves by the engine's own unwinding; a library built without its
  // no-return mark does not say so.
  std::abort();
}

}  // namespace quillon::javascript
