// The information object over any action (the .NET-backed actions use it): what the action
// does not support (time-out, event scripts, validation) answers with defaults. Scripts call
// each operation of both information interfaces by its exact name.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "core/actions/custom/action_info_base.h"
#include "core/scripting/interfaced_dispatch_wrapper.h"

namespace quillon {

class TKWActionInfo final : public TKWInterfacedDispatchWrapper, public TActionInfoBase {
 public:
  TKWActionInfo(const std::shared_ptr<TKWAction>& action, std::shared_ptr<IPropertyStore> properties);

 protected:
  // "Get_Enabled" is 200, each later operation one more, "PrivateSetLogTitle" 248; letter
  // case counts.
  DISPID GetIDOfName(std::string_view name) override;
  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override;
  // Every member is called, the getters too.
  TDispatchMemberKind GetMemberKind(DISPID id) override;
};

}  // namespace quillon
