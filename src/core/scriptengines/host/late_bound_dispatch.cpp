/*
 * Turns the automation calls of a script engine into the few hooks a host object implements. A
 * name goes through GetIDsOfNames to IdOfName, and the id found comes back through Invoke to
 * Answer. Exceptions from these two hooks end here as result codes.
 */
#include "core/scriptengines/host/late_bound_dispatch.h"

#include <exception>

#include "platform/dispatch/dispatch_invoke.h"

namespace quillon {

HRESULT TLateBoundDispatch::GetTypeInfoCount(unsigned& count) {
  count = 0;
  return S_OK;
}

HRESULT TLateBoundDispatch::GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>& ids) {
  if (names.empty()) return E_INVALIDARG;
  ids.assign(names.size(), DISPID_UNKNOWN);
  try {
    ids[0] = IdOfName(names[0]);
  } catch (...) {
    // A lookup that throws counts as a name not known.
    ids[0] = DISPID_UNKNOWN;
  }
  if (ids[0] == DISPID_UNKNOWN) return DISP_E_UNKNOWNNAME;
  // Tested after the lookup, so a refused request for a known name and one more still carries the
  // first id.
  if (names.size() > 1 && RefusesSeveralNames()) return DISP_E_UNKNOWNNAME;
  return S_OK;
}

HRESULT TLateBoundDispatch::Invoke(DISPID id, uint16_t flags, const TDispParams& params, TVariant* result,
                                   TExcepInfo* excepInfo) {
  if (id == DISPID_UNKNOWN) return DISP_E_MEMBERNOTFOUND;
  try {
    return Answer(id, flags, params, result);
  } catch (const Exception& error) {
    FillExcepInfo(excepInfo, error);
    return DISP_E_EXCEPTION;
  } catch (const std::exception& error) {
    FillExcepInfo(excepInfo, error);
    return DISP_E_EXCEPTION;
  } catch (...) {
    // Something thrown that is neither exception type has no text to report, so the record stays
    // unfilled.
    return E_UNEXPECTED;
  }
}

TDispatchMemberKind TLateBoundDispatch::GetMemberKind(DISPID id) {
  if (id == DISPID_UNKNOWN) return TDispatchMemberKind::Unknown;
  return KindOf(id);
}

}  // namespace quillon
