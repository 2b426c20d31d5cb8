/*
 * Carries late-bound calls from native code to an automation object, and holds the helpers
 * RouteInvoke uses on the receiving side. DispatchCall, DispatchGet and DispatchPut reverse their
 * arguments into automation order, then InvokeByName resolves the name, invokes the number and
 * turns a failing result into EOleException. In the other direction SourceOrder undoes the
 * reversal, and FillExcepInfo records an error for the caller to rethrow.
 */
#include "platform/dispatch/dispatch.h"

#include <utility>

#include "platform/dispatch/dispatch_invoke.h"

namespace quillon {

namespace {

constexpr std::uint16_t kEngineErrorCode = 9999;

// Moves {a, b, c} into Args as {c, b, a}; NamedArgs stays empty, so every argument is positional.
TDispParams InAutomationOrder(std::vector<TVariant> args) {
  TDispParams params;
  params.Args.assign(std::make_move_iterator(args.rbegin()), std::make_move_iterator(args.rend()));
  return params;
}

TVariant InvokeByName(IDispatch& object, std::string_view name, std::uint16_t flags, const TDispParams& params) {
  const DISPID id = DispatchIdOfName(object, name);
  if (id == DISPID_UNKNOWN) {
    throw EOleException("Unknown name: " + std::string(name), DISP_E_UNKNOWNNAME, {});
  }
  TVariant result;
  TExcepInfo info;
  const HRESULT code = object.Invoke(id, flags, params, &result, &info);
  // Must come before the general test, since this code is a failure too: only here does the
  // message come from the record rather than from the code, as in "Member not found: Count".
  if (code == DISP_E_EXCEPTION) throw EOleException(info.bstrDescription, code, info.bstrSource);
  if (!Succeeded(code)) {
    throw EOleException(DispatchResultText(code) + ": " + std::string(name), code, {});
  }
  return result;
}

}  // namespace

// A null info means the caller wants no record. A plain engine error gives 9999 and its class
// name; an EDispatchError numbered 53 gives 53 and an empty source, with its message kept.
void FillExcepInfo(TExcepInfo* info, const Exception& error) {
  if (!info) return;
  info->wCode = kEngineErrorCode;
  info->bstrDescription = error.Message();
  info->bstrSource = std::string(error.ClassName());
  info->dwHelpContext = 0;
  if (const auto* numbered = dynamic_cast<const EDispatchError*>(&error)) {
    // The language reports its own numbers under its own source.
    info->wCode = numbered->Number();
    info->bstrSource.clear();
  }
}

void FillExcepInfo(TExcepInfo* info, const std::exception& error) {
  if (!info) return;
  info->wCode = kEngineErrorCode;
  info->bstrDescription = error.what();
  info->bstrSource = "Exception";
  info->dwHelpContext = 0;
}

// Reverse iterators over {c, b, a} yield {a, b, c}. For a put, RouteInvoke stops one short of the
// end, which leaves out the assigned value at the front of Args.
std::vector<TVariant> SourceOrder(std::vector<TVariant>::const_reverse_iterator first,
                                  std::vector<TVariant>::const_reverse_iterator last) {
  std::vector<TVariant> args;
  args.reserve(std::size_t(last - first));
  for (; first != last; ++first) args.push_back(first->Deref());
  return args;
}

DISPID DispatchIdOfName(IDispatch& object, std::string_view name) {
  std::vector<DISPID> ids;
  // The object's own failure code is dropped here, so InvokeByName reports any failed lookup as an
  // unknown name.
  if (!Succeeded(object.GetIDsOfNames({std::string(name)}, ids)) || ids.empty()) return DISPID_UNKNOWN;
  return ids.front();
}

TVariant DispatchCall(IDispatch& object, std::string_view name, std::vector<TVariant> args) {
  // Both flags are sent because the caller does not say whether the name is a method or a
  // property.
  return InvokeByName(object, name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, InAutomationOrder(std::move(args)));
}

TVariant DispatchGet(IDispatch& object, std::string_view name, std::vector<TVariant> args) {
  return InvokeByName(object, name, DISPATCH_PROPERTYGET, InAutomationOrder(std::move(args)));
}

void DispatchPut(IDispatch& object, std::string_view name, TVariant value, std::vector<TVariant> index) {
  // The assigned value travels first, the index arguments after it, last one first.
  index.push_back(std::move(value));
  // With index {i, j} and value v the list is {i, j, v}, sent as {v, j, i}; RouteInvoke takes v
  // from the front and restores {i, j}.
  InvokeByName(object, name, DISPATCH_PROPERTYPUT, InAutomationOrder(std::move(index)));
}

std::string DispatchResultText(HRESULT code) {
  switch (code) {
    case E_NOTIMPL:
      return "Not implemented";
    case E_NOINTERFACE:
      return "Interface not supported";
    case E_FAIL:
      return "Unspecified error";
    case E_INVALIDARG:
      return "The parameter is incorrect";
    case DISP_E_MEMBERNOTFOUND:
      return "Member not found";
    case DISP_E_TYPEMISMATCH:
      return "Type mismatch";
    case DISP_E_UNKNOWNNAME:
      return "Unknown name";
    case DISP_E_NONAMEDARGS:
      return "Does not support named arguments";
    case DISP_E_EXCEPTION:
      return "Exception occurred";
    case DISP_E_BADPARAMCOUNT:
      return "Invalid number of parameters";
    // Also reached by E_UNEXPECTED, which RouteInvoke returns for a thrown object that is no
    // standard or engine error.
    default:
      return "Automation error";
  }
}

}  // namespace quillon
