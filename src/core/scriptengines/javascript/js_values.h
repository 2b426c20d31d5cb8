// Values between Duktape's stack and the host: numbers, text, dates, arrays and host objects,
// which scripts see as proxies over a callable target (calling one calls its default member).
#pragma once

#include <memory>

#include "core/base/variant.h"
#include "platform/dispatch/dispatch.h"

struct duk_hthread;
typedef struct duk_hthread duk_context;

namespace quillon {
class IDispatch;
}

namespace quillon::javascript {

// Installs the shared proxy handler of host objects; once per heap, before any push.
void InitHostObjects(duk_context* ctx);
// May throw a script error (inside a protected call only).
void PushVariant(duk_context* ctx, const TVariant& value);
void PushHostObject(duk_context* ctx, const std::shared_ptr<IDispatch>& object);
// Integral numbers within 32 bits as Integer, other numbers as Double, Date objects as dates,
// host objects as their dispatch object.
TVariant GetVariant(duk_context* ctx, int index);
// A member's value as scripts see it: a method as a callable, a property read (an indexed
// property, which needs arguments, as a callable too).
void PushMemberValue(duk_context* ctx, const std::shared_ptr<IDispatch>& object, int32_t id);
// Assigns the value at valueIndex to the member (by reference for an object).
void PutMemberValue(duk_context* ctx, IDispatch& object, int32_t id, int valueIndex);
// Throws the failed host call as a script error (TypeError for a type mismatch).
[[noreturn]] void ThrowHostError(duk_context* ctx, HRESULT code, const TExcepInfo& info);

}  // namespace quillon::javascript
