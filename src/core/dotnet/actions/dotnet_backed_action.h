// The base of built-in action types whose work a managed class does. A descendant names the
// assembly and the class and tags the published properties its managed code sees with
// PropertyDefinition; the action builds its property store from them, drives the instance
// through the custom-action contract, and owns a mailbox through which the managed code of
// actions exchanges messages.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"
#include "core/actions/custom/custom_code_frame.h"
#include "core/base/exception.h"
#include "core/base/string_list.h"
#include "core/base/variant.h"
#include "core/dotnet/actions/managed_instance.h"
#include "core/process/process_interfaces.h"
#include "platform/actionctx/property_store.h"

namespace quillon {

class ICustomAction;
class ICustomActionDesignTimeContext;
class ICustomActionExecuteContext;
class ICustomActionMailbox;
class ICustomActionMessage;
class ICustomActionValidateContext;
class TKWActionMailboxOpener;

// Making the backing instance failed inside the runtime.
QUILLON_DECLARE_EXCEPTION(EBackingAssemblyLoadException, Exception);

// Receives a message another action's managed code sent, with the action it arrived at.
using TActionMailHandler =
    std::function<void(const std::shared_ptr<ICustomActionMessage>& message, const std::shared_ptr<IKWAction>& sender)>;

class IKWActionMailbox : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{8E89977B-EE09-4792-A9AD-F8DD60E09574}";
  virtual void SendToAll(const std::shared_ptr<ICustomActionMessage>& message) = 0;
  virtual TActionMailHandler GetOnReceivedActionMail() = 0;
  // Also attaches the action's mailbox to its managed instance.
  virtual void SetOnReceivedActionMail(TActionMailHandler handler) = 0;
};

class TKWDotNetBackedAction : public TKWAction,
                              public IKWActionMailbox,
                              public IKWActionValidation,
                              public IKWDotNetBackedAction,
                              public IActionRenameVariableReferences,
                              public IKWActionNeedsRuntimeReset,
                              public IKWTimeoutAction,
                              public IHasPropertyStore,
                              public IStdIOCallback {
  QUILLON_ACTION(TKWDotNetBackedAction, TKWAction)

 public:
  TKWDotNetBackedAction();
  ~TKWDotNetBackedAction() override;

  TVariant GetActionObject() override;

  // Built from the class's tagged properties on first use: a constructor cannot see the
  // descendant's class.
  std::shared_ptr<IPropertyStore> GetPropertyStore() override;

  // ---- Mail.
  void SendToAll(const std::shared_ptr<ICustomActionMessage>& message) override;
  TActionMailHandler GetOnReceivedActionMail() override;
  void SetOnReceivedActionMail(TActionMailHandler handler) override;

  // ---- Validation lines of the managed code; dropped outside Validate.
  void AddValidationErrorMessage(const std::string& caption, const std::string& message) override;
  void AddOptionsValidationError(const std::string& message, const std::shared_ptr<IInterface>& optionsObject) override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;

  // ---- Time-outs (minutes) of the programs the action runs.
  bool GetEnableTimeout() override { return enableTimeout_ && GetCanTimeout(); }
  void SetEnableTimeout(bool value) override { enableTimeout_ = value; }
  int32_t GetTimeoutLength() override { return timeoutLength_; }
  void SetTimeoutLength(int32_t value) override { timeoutLength_ = value; }
  bool GetTerminateOnTimeout() const { return terminateOnTimeout_; }
  void SetTerminateOnTimeout(bool value) { terminateOnTimeout_ = value; }
  void SetTimeoutOptions(IProcess& process);

  void RenameVariableReference(const TStringList& lines) override;
  void Reset() override {}
  void TerminateAction() override;
  std::string GetFormattedDescription() override;
  std::string GetQuickHelpFilename() override { return quickHelpFilename_; }
  int32_t GetHelpTopicID() override { return helpTopicID_; }
  bool CanImpersonateUser() override { return canImpersonateUser_; }
  void Loaded() override;
  void Updated() override;
  // The domain is about to go: the instance cleans up and is forgotten; the managed mailbox stays.
  void NotifyUnloadPending();

  bool RequiresSync() override { return false; }
  void OnStdOutData(IProcess& process, const std::string& text) override;
  void OnStdErrData(IProcess& process, const std::string& text) override;

 protected:
  bool Execute() override;
  virtual bool DoCustomExecute(const std::shared_ptr<ICustomActionExecuteContext>& context);
  virtual bool DoCustomValidate(const std::shared_ptr<ICustomActionValidateContext>& context);
  virtual void DoCustomLoaded(const std::shared_ptr<ICustomActionDesignTimeContext>& context);
  virtual void DoCustomPropertiesChanged(const std::shared_ptr<ICustomActionDesignTimeContext>& context);

  // What a descendant sets, which this class only reads.
  void SetDescriptionFormat(std::string value) { descriptionFormat_ = std::move(value); }
  void SetQuickHelpFilename(std::string value) { quickHelpFilename_ = std::move(value); }
  void SetHelpTopicID(int32_t value) { helpTopicID_ = value; }
  void SetCanImpersonateUser(bool value) { canImpersonateUser_ = value; }

 private:
  // Runs call with a context of the server's class bound to this action's information, store
  // and services, unbound again however it ends; without a binding the call runs unbound.
  template <class C>
  void WithContext(std::string_view classId, const std::function<void(const std::shared_ptr<C>&)>& call) {
    TContextUnbind unbind{NewBoundContext(classId)};
    call(std::dynamic_pointer_cast<C>(unbind.context));
  }
  std::shared_ptr<IInterface> NewBoundContext(std::string_view classId);
  void DefinePropertyStore(IPropertyStore& store);
  void DesignTimeCall(bool loaded, const std::shared_ptr<ICustomActionDesignTimeContext>& context);
  void CleanUp();
  void ReceiveMail(const std::shared_ptr<ICustomActionMessage>& message);

  std::mutex storeLock_;
  std::shared_ptr<IPropertyStore> propertyStore_;
  bool storeDefined_ = false;
  std::string descriptionFormat_;
  std::string quickHelpFilename_;
  int32_t helpTopicID_ = -1;
  bool canImpersonateUser_ = false;
  bool enableTimeout_ = false;
  int32_t timeoutLength_ = 2;
  bool terminateOnTimeout_ = true;

  // Guards what a terminate, the reader threads and arriving mail reach from other threads.
  std::mutex lock_;
  std::shared_ptr<ICustomAction> action_;
  std::shared_ptr<ICustomActionExecuteContext> context_;
  TStringList output_;
  std::shared_ptr<IKWActionValidationError> validationError_;
  TActionMailHandler mailHandler_;
  std::shared_ptr<ICustomActionMailbox> managedMailbox_;

  std::shared_ptr<ICustomActionMailbox> mailbox_;
  std::shared_ptr<TKWActionMailboxOpener> opener_;
  // Last, so it stops listening to the cache before anything else of the action goes.
  TManagedInstance managed_;
};

// Registers the class with the serialization registry.
void RegisterDotNetBackedAction();

}  // namespace quillon
