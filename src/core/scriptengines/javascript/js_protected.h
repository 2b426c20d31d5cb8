// Every entry into the engine runs inside a protected call, so a script error can never end
// the process: it leaves the error value on the stack instead.
#pragma once

#include <functional>

#include <duktape.h>

namespace quillon::javascript {

// nargs values at the top of the stack are the body's; it leaves one result on top, which
// stays there (or the error value, and the answer is false).
inline bool Protected(duk_context* ctx, const std::function<void(duk_context*)>& body, duk_idx_t nargs = 0) {
  auto trampoline = [](duk_context* c, void* udata) -> duk_ret_t {
    (*static_cast<const std::function<void(duk_context*)>*>(udata))(c);
    return 1;
  };
  return duk_safe_call(ctx, trampoline, const_cast<std::function<void(duk_context*)>*>(&body), nargs, 1) ==
         DUK_EXEC_SUCCESS;
}

}  // namespace quillon::javascript
