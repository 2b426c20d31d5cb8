// The shared half of every Invoke: route the flags to a method-or-get step or a put step,
// bring the arguments into source order and turn an engine error into an exception record.
#pragma once

#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "platform/dispatch/dispatch.h"

namespace quillon {

// Fills the record of a failed member from the engine error that ended it.
void FillExcepInfo(TExcepInfo* info, const Exception& error);
// The same for a standard library error, reported under the base class name.
void FillExcepInfo(TExcepInfo* info, const std::exception& error);

// The arguments from first to last in source order, references read through: nothing is
// written back to an argument passed by reference.
std::vector<TVariant> SourceOrder(std::vector<TVariant>::const_reverse_iterator first,
                                  std::vector<TVariant>::const_reverse_iterator last);

// methodOrGet(TVariant& result, std::vector<TVariant>& args) -> HRESULT, args in source order.
// put(const TVariant& value, std::vector<TVariant>& index) -> HRESULT, index in source order.
// refuseNamedArgs: a method call or get that names its arguments is refused. Engine and
// standard errors give DISP_E_EXCEPTION with their record, anything else E_UNEXPECTED.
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
        std::vector<TVariant> args = SourceOrder(params.Args.rbegin(), params.Args.rend());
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
        std::vector<TVariant> index = SourceOrder(params.Args.rbegin(), params.Args.rend() - 1);
        return put(params.Args.front().Deref(), index);
      }
      default:
        return DISP_E_MEMBERNOTFOUND;
    }
  } catch (const Exception& error) {
    FillExcepInfo(excepInfo, error);
    return DISP_E_EXCEPTION;
  } catch (const std::exception& error) {
    FillExcepInfo(excepInfo, error);
    return DISP_E_EXCEPTION;
  } catch (...) {
    // Nothing thrown may unwind into a script engine's own frames.
    return E_UNEXPECTED;
  }
}

}  // namespace quillon
