// The automation protocol shared by the host's own script objects: no type information, one
// name per lookup, and an error raised while answering becomes an exception record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dispatch/dispatch.h"

namespace quillon {

class TLateBoundDispatch : public virtual IDispatch {
 public:
  HRESULT GetTypeInfoCount(unsigned& count) override;
  // Only the first name is looked up; more than one name answers DISP_E_UNKNOWNNAME.
  HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>& ids) override;
  HRESULT Invoke(DISPID id, uint16_t flags, const TDispParams& params, TVariant* result,
                 TExcepInfo* excepInfo) override;
  TDispatchMemberKind GetMemberKind(DISPID id) override;

 protected:
  // DISPID_UNKNOWN for a name the object does not know.
  virtual DISPID IdOfName(const std::string& name) = 0;
  virtual HRESULT Answer(DISPID id, uint16_t flags, const TDispParams& params, TVariant* result) = 0;
  virtual TDispatchMemberKind KindOf(DISPID id) = 0;
  // The user-variable object looks every name up, even in a longer request.
  virtual bool RefusesSeveralNames() const { return true; }
};

}  // namespace quillon
