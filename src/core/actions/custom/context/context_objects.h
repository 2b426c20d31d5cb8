// The context objects custom code receives from a package-defined action: each binds to the
// action's information, property store and three project services, and offers them and the
// information's private operations to scripts and native code.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/contracts/custom_action_contract.h"
#include "platform/dispatch/dispatch_object.h"

namespace quillon {

class TCustomActionContext : public virtual ICustomActionContext,
                             public ICustomActionContextBuilder,
                             public TDispatchObject {
 public:
  void Bind(const std::shared_ptr<IInterface>& actionInfo, const std::shared_ptr<IPropertyStore>& properties,
            const std::shared_ptr<IInterface>& propertySetService,
            const std::shared_ptr<IInterface>& projectObjectService,
            const std::shared_ptr<IInterface>& fileSetService) override;

  std::shared_ptr<IActionInfo> GetActionInfo() override;
  std::shared_ptr<IPropertyStore> GetProperties() override { return properties_; }
  std::shared_ptr<IInterface> GetPropertySetService() override { return propertySetService_; }
  std::shared_ptr<IInterface> GetProjectObjectService() override { return projectObjectService_; }
  std::shared_ptr<IInterface> GetFileSetService() override { return fileSetService_; }
  // Raises when the context is bound to no action information.
  IActionInfoPrivate& Info() override;

  // One member scripts reach by name (letter case ignored).
  struct TMember {
    std::string_view Name;
    std::function<TVariant(TCustomActionContext&, const std::vector<TVariant>&)> Call;
  };

 protected:
  // The members of every context.
  TCustomActionContext();
  // The kind's table: the members of every context, then its own. Tables are made once for the
  // process and outlive every context: a context is made for each event a package action runs.
  explicit TCustomActionContext(const std::vector<TMember>& members);
  DISPID GetIDOfName(std::string_view name) override;
  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override;
  // The bound objects and the stop flag are read as values; every other member is called.
  TDispatchMemberKind GetMemberKind(DISPID id) override;

 private:
  const std::vector<TMember>* members_;
  std::shared_ptr<IInterface> actionInfo_;
  std::shared_ptr<IPropertyStore> properties_;
  std::shared_ptr<IInterface> propertySetService_;
  std::shared_ptr<IInterface> projectObjectService_;
  std::shared_ptr<IInterface> fileSetService_;
};

class TCustomActionExecuteContext final : public TCustomActionContext, public ICustomActionExecuteContext {};

class TCustomActionDesignTimeContext final : public TCustomActionContext, public ICustomActionDesignTimeContext {};

class TCustomActionValidateContext final : public TCustomActionContext, public ICustomActionValidateContext {
 public:
  TCustomActionValidateContext();
  void AddValidationError(const std::string& caption, const std::string& message) override;
};

class TCustomActionMailboxContext final : public TCustomActionContext, public ICustomActionMailboxContext {
 public:
  TCustomActionMailboxContext();
  // The context's own mailbox, made on first use.
  std::shared_ptr<ICustomActionMailbox> GetMailbox() override;

 private:
  std::shared_ptr<ICustomActionMailbox> mailbox_;
};

}  // namespace quillon
