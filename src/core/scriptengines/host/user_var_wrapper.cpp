/*
 * Exposes the control's user variables to a script as properties: a name resolves to the control's
 * id, then reads and writes are forwarded under that id, with no value kept here.
 */
#include "core/scriptengines/host/user_var_wrapper.h"

#include "core/scriptengines/host/late_bound_dispatch.h"
#include "core/scriptengines/host/scripting_control.h"

namespace quillon {
namespace {

class TUserVarWrapper final : public TLateBoundDispatch {
 public:
  explicit TUserVarWrapper(IQuillonActiveScriptingControl& control) : control_(control) {}

 protected:
  // The control's -1 for an unknown name equals DISPID_UNKNOWN, so it needs no translation.
  DISPID IdOfName(const std::string& name) override { return control_.GetUserVarID(name); }

  HRESULT Answer(DISPID id, uint16_t flags, const TDispParams& params, TVariant* result) override {
    // A bit mask: 1 method, 2 get, 4 put, 8 put by reference. So 3 (1|2) reads, 13 (1|4|8) writes,
    // and 6 (2|4) is refused.
    switch (flags) {
      case 1:
      case 2:
      case 3: {
        TVariant value = control_.GetUserVar(id);
        if (result) *result = std::move(value);
        return S_OK;
      }
      case 4:
      case 5:
      case 8:
      case 9:
      case 12:
      case 13:
        if (params.Args.empty()) return DISP_E_BADPARAMCOUNT;
        return control_.SetUserVar(id, params.Args.front().Deref());
      default:
        return DISP_E_MEMBERNOTFOUND;
    }
  }

  TDispatchMemberKind KindOf(DISPID) override { return TDispatchMemberKind::Property; }
  bool RefusesSeveralNames() const override { return false; }

 private:
  IQuillonActiveScriptingControl& control_;
};

}  // namespace

std::shared_ptr<IDispatch> CreateUserVarWrapper(IQuillonActiveScriptingControl& control) {
  return std::make_shared<TUserVarWrapper>(control);
}

}  // namespace quillon
