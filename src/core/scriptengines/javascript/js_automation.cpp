#include "core/scriptengines/javascript/js_automation.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include <duktape.h>

#include "core/scriptengines/javascript/js_protected.h"
#include "core/scriptengines/javascript/js_values.h"
#include "platform/activescript/script_engine_registry.h"
#include "platform/dispatch/dispatch.h"

namespace quillon::javascript {
namespace {

// The error numbers scripts read from e.number carry the facility of the language's own errors.
constexpr double kCannotCreateObject = static_cast<double>(static_cast<int32_t>(0x800A01ADu));
constexpr double kNotACollection = static_cast<double>(static_cast<int32_t>(0x800A01C3u));

[[noreturn]] void ThrowNumbered(duk_context* ctx, double number, const char* message) {
  duk_push_error_object(ctx, DUK_ERR_ERROR, "%s", message);
  duk_push_number(ctx, number);
  duk_put_prop_string(ctx, -2, "number");
  duk_throw(ctx);
  // duk_throw leaves by the engine's own unwinding; its declaration does not say so.
  std::abort();
}

// ActiveXObject(progId): a new object of the ProgID, with or without new.
duk_ret_t NewActiveXObject(duk_context* ctx) {
  const std::string progId = duk_safe_to_string(ctx, 0);
  std::shared_ptr<IDispatch> object;
  try {
    object = TScriptEngineRegistry::CreateObject(progId);
  } catch (const std::exception&) {
    object = nullptr;
  }
  if (!object) ThrowNumbered(ctx, kCannotCreateObject, "Automation server can't create object");
  PushHostObject(ctx, object);
  return 1;
}

// itemsOf(collection): the host collection's items as a new array.
duk_ret_t ItemsOf(duk_context* ctx) {
  TVariant collection = GetVariant(ctx, 0);
  std::shared_ptr<IDispatch> host;
  try {
    if (collection.VarType() == varDispatch) host = Supports<IDispatch>(collection.ToDispatch());
  } catch (const std::exception&) {
    host = nullptr;
  }
  TVariant items;
  bool listed = false;
  if (host) {
    TDispParams none;
    TExcepInfo info;
    HRESULT code = E_UNEXPECTED;
    try {
      code = host->Invoke(DISPID_NEWENUM, DISPATCH_METHOD | DISPATCH_PROPERTYGET, none, &items, &info);
    } catch (const std::exception&) {
      code = E_UNEXPECTED;
    }
    listed = Succeeded(code) && items.Deref().IsArray();
  }
  if (!listed) ThrowNumbered(ctx, kNotACollection, "Object not a collection");
  PushVariant(ctx, items);
  return 1;
}

// Called with the global object and itemsOf; arrays of the script itself are walked as they are.
constexpr const char* kPrelude = R"JS(function (global, itemsOf) {
  function listOf(value) {
    if (value === undefined || value === null) return [];
    return Array.isArray(value) ? value.slice() : itemsOf(value);
  }
  function Enumerator(collection) {
    if (!(this instanceof Enumerator)) return new Enumerator(collection);
    var items = listOf(collection), index = 0;
    this.atEnd = function () { return index >= items.length; };
    this.item = function () { return index < items.length ? items[index] : undefined; };
    this.moveFirst = function () { index = 0; };
    this.moveNext = function () { if (index < items.length) index++; };
  }
  function VBArray(array) {
    if (!(this instanceof VBArray)) return new VBArray(array);
    var items = listOf(array);
    this.toArray = function () { return items.slice(); };
    this.getItem = function (i) {
      if (i < 0 || i >= items.length) throw new RangeError("Subscript out of range");
      return items[i];
    };
    this.lbound = function () { return 0; };
    this.ubound = function () { return items.length - 1; };
    this.dimensions = function () { return 1; };
  }
  function define(name, value) {
    Object.defineProperty(global, name, { value: value, writable: true, configurable: true, enumerable: false });
  }
  define("Enumerator", Enumerator);
  define("VBArray", VBArray);
})JS";

// The prelude compiled once for the process: every engine opened loads its bytecode, which
// costs a small part of compiling it again (the compile was a quarter of opening an engine).
const std::string& PreludeBytecode() {
  static const std::string bytecode = [] {
    std::string dump;
    duk_context* ctx = duk_create_heap_default();
    if (ctx == nullptr) return dump;
    duk_push_string(ctx, "prelude");
    if (duk_pcompile_string_filename(ctx, DUK_COMPILE_FUNCTION, kPrelude) == 0) {
      duk_dump_function(ctx);
      duk_size_t size = 0;
      const auto* bytes = static_cast<const char*>(duk_get_buffer(ctx, -1, &size));
      dump.assign(bytes, size);
    }
    duk_destroy_heap(ctx);
    return dump;
  }();
  return bytecode;
}

void PushPrelude(duk_context* ctx) {
  const std::string& bytecode = PreludeBytecode();
  if (bytecode.empty()) {
    duk_push_string(ctx, "prelude");
    duk_compile_string_filename(ctx, DUK_COMPILE_FUNCTION, kPrelude);
    return;
  }
  void* buffer = duk_push_fixed_buffer(ctx, bytecode.size());
  std::memcpy(buffer, bytecode.data(), bytecode.size());
  duk_load_function(ctx);
}

}  // namespace

bool InitAutomationGlobals(duk_context* ctx) {
  const bool ok = Protected(ctx, [](duk_context* c) {
    duk_push_global_object(c);
    duk_push_c_function(c, NewActiveXObject, 1);
    duk_put_prop_string(c, -2, "ActiveXObject");
    duk_pop(c);
    PushPrelude(c);
    duk_push_global_object(c);
    duk_push_c_function(c, ItemsOf, 1);
    duk_call(c, 2);
  });
  duk_pop(ctx);
  return ok;
}

}  // namespace quillon::javascript
