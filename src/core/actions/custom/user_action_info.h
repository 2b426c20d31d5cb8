// The information object a package-defined action puts into the contexts of its custom code.
// Scripts reach three fixed names ("enabled", "ignorefailure", "description") and every
// property of the action by its name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/actions/custom/action_info_base.h"
#include "core/base/interfaced_error_object.h"
#include "platform/dispatch/dispatch.h"

namespace quillon {

class TKWBaseUserAction;

class TKWUserActionInfo final : public TInterfacedErrorObject, public TActionInfoBase, public IDispatch {
 public:
  TKWUserActionInfo(const std::shared_ptr<TKWBaseUserAction>& action, std::shared_ptr<IPropertyStore> properties);

  HRESULT GetTypeInfoCount(unsigned& count) override;
  // The fixed names in any letter case, then property names; the first unknown name ends the
  // request with DISP_E_UNKNOWNNAME.
  HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>& ids) override;
  // Gets and puts only: a plain method call is not implemented.
  HRESULT Invoke(DISPID id, std::uint16_t flags, const TDispParams& params, TVariant* result,
                 TExcepInfo* excepInfo) override;
  TDispatchMemberKind GetMemberKind(DISPID id) override;

 private:
  HRESULT GetMember(DISPID id, TVariant& result);
  HRESULT PutMember(DISPID id, const TVariant& value);
};

}  // namespace quillon
