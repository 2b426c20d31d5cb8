/*
 * Reduces the automation protocol to three hooks a subclass answers: name to number, method or
 * get, and put. Invoke leaves flags, argument order and exceptions to RouteInvoke and only turns a
 * hook's true or false into S_OK or E_FAIL.
 */
#include "platform/dispatch/dispatch_object.h"

#include "platform/dispatch/dispatch_invoke.h"

namespace quillon {

HRESULT TDispatchObject::GetTypeInfoCount(unsigned& count) {
  count = 0;
  return S_OK;
}

HRESULT TDispatchObject::GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>& ids) {
  if (names.empty()) return DISP_E_UNKNOWNNAME;
  // Starting from empty ids, three names with the second unknown leave the first id followed by
  // two DISPID_UNKNOWN.
  ids.resize(names.size(), DISPID_UNKNOWN);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const DISPID id = GetIDOfName(names[i]);
    if (id == DISPID_UNKNOWN) return DISP_E_UNKNOWNNAME;
    ids[i] = id;
  }
  return S_OK;
}

HRESULT TDispatchObject::Invoke(DISPID id, std::uint16_t flags, const TDispParams& params, TVariant* result,
                                TExcepInfo* excepInfo) {
  // Named arguments are accepted, but their numbers are not passed on: the hooks see the values by
  // position only.
  return RouteInvoke(
      id, flags, params, result, excepInfo, /*refuseNamedArgs=*/false,
      [&](TVariant& value, std::vector<TVariant>& args) { return InvokeMethodOrGet(id, value, args) ? S_OK : E_FAIL; },
      [&](const TVariant& value, std::vector<TVariant>& index) {
        return InvokePropertyPut(id, value, index) ? S_OK : E_FAIL;
      });
}

TDispatchMemberKind TDispatchObject::GetMemberKind(DISPID id) {
  return id == DISPID_UNKNOWN ? TDispatchMemberKind::Unknown : TDispatchMemberKind::Property;
}

// Refusing by default lets a subclass override only the hooks it supports.
bool TDispatchObject::InvokeMethodOrGet(DISPID, TVariant&, const std::vector<TVariant>&) { return false; }

bool TDispatchObject::InvokePropertyPut(DISPID, const TVariant&, const std::vector<TVariant>&) { return false; }

}  // namespace quillon
