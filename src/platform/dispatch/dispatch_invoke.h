// The shared half of every Invoke: route the flags to a method-or-get step or a put step,
// bring the arguments into source order and turn an engine error into an exception record.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/dispatch/dispatch.h"

namespace quillon {

// Fills the record of a failed member from the engine error that ended it.
void FillExcepInfo(TExcepInfo* info, const Exception& error);

// methodOrGet(TVariant& result, std::vector<TVariant>& args) -> HRESULT, args in source order.
// put(const TVariant& value, std::vector<TVariant>& index) -> HRESULT, index in source order.
// refuseNamedArgs: a method call or get that names its arguments is refused.
template <class MethodOrGet, class Put>
HRESULT RouteInvoke(DISPID id, std::uint16_t flags, const TDispParams& params, TVariant* result, TExcepInfo* excepInfo,
                    bool refuseNamedArgs, MethodOrGet&& methodOrGet, Put&& put) {
  if (id == DISPID_UNKNOWN) return DISP_E_MEMBERNOTFOUND;
  try {
    switch (flags) {
      case DISPATCH_METHOD:
      case DISPATCH_PROPERTYGET:
      case DISPATCH_METHOD | DISPATCH_PROPERTYGET: {
        if (refuseNamedArgs && !params.NamedArgs.empty()) return DISP_E_NONAMEDARGS;
        std::vector<TVariant> args(params.Args.rbegin(), params.Args.rend());
        TVariant value = result ? *result : TVariant();
        const HRESULT code = methodOrGet(value, args);
        if (Succeeded(code) && result) *result = std::move(value);
        return code;
      }
      case DISPATCH_PROPERTYPUT:
      case DISPATCH_PROPERTYPUT | DISPATCH_METHOD:
      case DISPATCH_PROPERTYPUTREF:
      case DISPATCH_PROPERTYPUTREF | DISPATCH_METHOD:
      case DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF:
      case DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF | DISPATCH_METHOD: {
        if (params.Args.empty()) return DISP_E_BADPARAMCOUNT;
        std::vector<TVariant> index(params.Args.rbegin(), params.Args.rend() - 1);
        return put(params.Args.front(), index);
      }
      default:
        return DISP_E_MEMBERNOTFOUND;
    }
  } catch (const Exception& error) {
    FillExcepInfo(excepInfo, error);
    return DISP_E_EXCEPTION;
  }
}

}  // namespace quillon
