// The environment block custom code fills for a package-defined program action: a copy of the
// engine's environment that remembers whether custom code changed it, so an action leaves its
// program's environment alone when nothing was asked for.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/contracts/custom_action_contract.h"
#include "core/process/environment_block.h"
#include "core/scripting/interfaced_dispatch_wrapper.h"

namespace quillon {

class TCustomEnvironmentBlock final : public TKWInterfacedDispatchWrapper,
                                      public ICustomEnvironmentBlock,
                                      public ICustomEnvironmentBlockPrivate {
 public:
  // Starts from the process's environment.
  TCustomEnvironmentBlock();

  void Clear() override;
  void LoadCurrentEnvironmentBlock() override;
  // Names match exactly, as the system's environment does: PATH and Path are two variables.
  void AddOrSet(const std::string& name, const std::string& value) override;
  void RemoveVariable(const std::string& name) override;

  std::shared_ptr<IStringsObject> PrivateGetEnvironmentVars() override;
  bool PrivateGetIsAltered() override { return altered_; }
  void SetEnvironment(const std::shared_ptr<IStringsObject>& values) override;

  // The entries as the child gets them, NAME=VALUE each.
  const std::vector<std::string>& Entries() { return block_->GetEnvironmentBlock(); }

 protected:
  DISPID GetIDOfName(std::string_view name) override;
  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override;
  // Every member is called.
  TDispatchMemberKind GetMemberKind(DISPID id) override;

 private:
  std::shared_ptr<IEnvironmentBlock> block_;
  bool altered_ = false;
};

}  // namespace quillon
