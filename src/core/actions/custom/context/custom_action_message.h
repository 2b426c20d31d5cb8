// A message actions backed by managed code send each other through their mailboxes: a name and
// a parameter text, read and written by scripts under the members' exact names.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/contracts/custom_action_contract.h"
#include "platform/dispatch/dispatch_object.h"

namespace quillon {

class TKWCustomActionMessageImpl final : public ICustomActionMessage, public TDispatchObject {
 public:
  explicit TKWCustomActionMessageImpl(std::string name) : name_(std::move(name)) {}

  std::string Get_Name() override;
  void Set_Name(const std::string& value) override;
  std::string Get_Params() override;
  void Set_Params(const std::string& value) override;

  // Member numbers: "Get_Name" 200, "Set_Name" 201, "Get_Params" 202, "Set_Params" 203.
  TDispatchMemberKind GetMemberKind(DISPID) override { return TDispatchMemberKind::Method; }

 protected:
  DISPID GetIDOfName(std::string_view name) override;
  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override;

 private:
  // A message may be read on the receiver's thread while its sender still holds it.
  std::mutex lock_;
  std::string name_;
  std::string params_;
};

}  // namespace quillon
