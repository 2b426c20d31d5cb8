// An automation object with a fixed, hand-chosen member table: a subclass maps member names
// to numbers and answers calls by number; this base speaks the automation protocol.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dispatch/dispatch.h"

namespace quillon {

class TDispatchObject : public virtual IDispatch {
 public:
  HRESULT GetTypeInfoCount(unsigned& count) override;
  // Ids are written in order; the first unknown name ends the lookup with DISP_E_UNKNOWNNAME.
  HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>& ids) override;
  // A member that answers false gives E_FAIL; an engine error raised inside gives
  // DISP_E_EXCEPTION with the error's message and class name.
  HRESULT Invoke(DISPID id, std::uint16_t flags, const TDispParams& params, TVariant* result,
                 TExcepInfo* excepInfo) override;
  // A property unless a subclass says otherwise; DISPID_UNKNOWN is unknown.
  TDispatchMemberKind GetMemberKind(DISPID id) override;

 protected:
  // The member's number, or DISPID_UNKNOWN.
  virtual DISPID GetIDOfName(std::string_view name) = 0;
  // Arguments in source order. False: the number is no member (or no method) of this object.
  virtual bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args);
  // Index arguments in source order. False: the put is refused.
  virtual bool InvokePropertyPut(DISPID id, const TVariant& value, const std::vector<TVariant>& index);
};

}  // namespace quillon
