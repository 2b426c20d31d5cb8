// The base of every action whose type an action package defines. Binding to the type finds
// the definition, builds one stored property per defined property and one event script per
// defined event; running, validating and loading hand a context bound to the action's
// information to the custom code of the kind (scripts, a COM object, a .NET class). The loop
// of iterator types and the outcome of decision types are kept here for every kind.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"
#include "core/actions/custom/custom_action_types.h"
#include "core/actions/custom/custom_code_frame.h"
#include "core/actions/custom/user_iterator_run.h"
#include "core/serialization/serializable.h"
#include "platform/actionctx/property_store.h"

namespace quillon {

class ICustomActionContext;
class ICustomActionDesignTimeContext;
class ICustomActionExecuteContext;
class ICustomActionValidateContext;
class IKWUserActionDef;
class IKWUserActionEventDef;
class IProcess;

class TKWBaseUserAction : public TKWAction,
                          public ISerializeAs,
                          public IKWCustomActionEvents,
                          public IKWIteratorAction,
                          public IDecisionAction,
                          public IKWTimeoutAction,
                          public IKWCustomUserAction,
                          public IHasPropertyStore,
                          public ICustomPropertyObject,
                          public IKWActionValidation,
                          public IKWActionNeedsRuntimeReset,
                          public IKWScriptDebuggerEnable {
  QUILLON_ACTION(TKWBaseUserAction, TKWAction)

 public:
  TKWBaseUserAction();
  ~TKWBaseUserAction() override;

  // ---- Binding to the definition.
  // Resolves retired IDs; the same resolved ID twice rebuilds nothing. Without a definition the
  // action keeps no type ID.
  void SetActionTypeID(const std::string& value) override;
  void InitActionTypeID(const std::string& value) { SetActionTypeID(value); }
  // Raises "ActionDef not found for type " + ID.
  std::shared_ptr<IKWUserActionDef> GetActionDef();
  // Re-applies the definition after its package was reloaded: values of surviving
  // properties and edited scripts stay.
  void ReloadFromActionDef() override;
  bool GetIsValid() const { return isValid_; }
  // The type ID last asked for that no loaded package defines, so a report of the action can
  // name it after the action dropped it; empty once a definition was found.
  const std::string& GetUnboundActionTypeID() const { return unboundTypeID_; }
  // StandardAction without a definition.
  TKWUserActionBaseType GetBaseActionType();
  bool GetEncryptedPackage() const { return encryptedPackage_; }
  std::string GetCustomActionName() const;
  void SetCustomActionName(const std::string& value) { internalCustomActionName_ = value; }
  std::string GetSerializeAs() const override { return serializeAs_; }

  // ---- Properties.
  std::shared_ptr<IPropertyStore> GetPropertyStore() override { return propertyStore_; }
  void SetPropertyStore(std::shared_ptr<IPropertyStore> value) { propertyStore_ = std::move(value); }
  // Never raises.
  void UpdateProperty(const std::string& name, const std::string& value) override;
  bool HasProperty(const std::string& name) const override;
  // Encrypted properties are written enciphered.
  void WriteProperties(ICustomPropertyWriter& writer) override;

  // ---- Event scripts: the base's standard events, then the definition's.
  std::shared_ptr<IKWActionScript> GetScript(int32_t index) const override { return TKWAction::GetScript(index); }
  std::shared_ptr<IKWActionScript> GetScriptByName(const std::string& name) const override {
    return TKWAction::GetScriptByName(name);
  }
  int32_t GetScriptCount() const override { return TKWAction::GetScriptCount(); }
  int32_t GetBaseEventCount() const override { return baseEventCount_; }
  void InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) override;

  // ---- Time-out of the programs the action runs (minutes).
  bool GetEnableTimeout() override { return enableTimeout_ && GetCanTimeout(); }
  void SetEnableTimeout(bool value) override { enableTimeout_ = value && GetCanTimeout(); }
  int32_t GetTimeoutLength() override { return timeoutLength_; }
  void SetTimeoutLength(int32_t value) override { timeoutLength_ = value; }
  bool GetTerminateOnTimeout() const { return terminateOnTimeout_; }
  void SetTerminateOnTimeout(bool value) { terminateOnTimeout_ = value; }
  void SetTimeoutOptions(IProcess& process);
  bool GetCanTimeout() override { return canTimeout_; }
  bool GetTimedOut() override { return timedOut_; }
  bool CanImpersonateUser() override { return canImpersonateUser_; }
  bool GetImpersonateUser() const { return impersonateUser_; }
  void SetImpersonateUser(bool value) { impersonateUser_ = value; }
  std::string GetImpersonateUserName() const { return impersonateUserName_; }
  void SetImpersonateUserName(const std::string& value) { impersonateUserName_ = value; }
  bool GetImpersonateUseNetCredOnly() const { return impersonateUseNetCredOnly_; }
  void SetImpersonateUseNetCredOnly(bool value) { impersonateUseNetCredOnly_ = value; }

  // ---- Loops and decisions.
  // Only an iterator type is a loop (Exit Loop looks for one); false without a definition.
  bool IsLoopAction() override;
  bool IsIteratorAction();
  void ExitLoop() override { iterator_.ExitLoop(); }
  bool TestResult() override { return decision_; }
  int32_t GetCurrentIteration() const { return iterator_.GetCurrentIteration(); }
  int32_t GetIterationCount() const { return iterator_.GetIterationCount(); }
  void SetIterationCount(int32_t value) { iterator_.SetIterationCount(value); }
  bool NoMoreIterations() const { return iterator_.NoMoreIterations(); }
  void Reset() override;
  TKWActionType GetActionType() override;
  using TKWAction::GetNextAction;
  std::shared_ptr<IKWAction> GetNextAction(const std::shared_ptr<IKWAction>& action) override;
  std::string GetStatusText() override;
  void ResetBuildStatus() override;

  // ---- Validation lines of custom code; dropped outside Validate.
  void AddValidationErrorMessage(const std::string& caption, const std::string& message) override;
  void AddOptionsValidationError(const std::string& message, const std::shared_ptr<IInterface>& optionsObject) override;

  void SetScriptDebuggerEnable(bool value) override { scriptDebuggerEnable_ = value; }
  bool GetScriptDebuggerEnable() const { return scriptDebuggerEnable_; }

  // ---- Editor and serialization.
  std::string InternalGetActionName() const override;
  std::string GetFormattedDescription() override;
  std::string GetQuickHelpFilename() override { return quickHelpFilename_; }
  int32_t GetHelpTopicID() override { return helpTopicID_; }
  void GetHiddenProperties(TStringList& list) override;
  void GetReadOnlyProperties(TStringList& list) override;
  void GetNonSearchProperties(TStringList& list) override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  // After the project set the type and the values: the custom code's OnLoaded.
  void Loaded() override;
  // After the editor changed properties: the custom code's OnPropertiesChanged.
  void Updated() override;

 protected:
  bool Execute() override;
  void GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& answer) override;

  // ---- What each implementation kind supplies.
  // Copies the definition's settings; a kind adds its own.
  virtual void ActionDefLoaded(IKWUserActionDef& definition);
  virtual bool DoCustomExecute(const std::shared_ptr<ICustomActionExecuteContext>& context) = 0;
  virtual bool DoCustomValidate(const std::shared_ptr<ICustomActionValidateContext>& context) = 0;
  virtual void DoCustomLoaded(const std::shared_ptr<ICustomActionDesignTimeContext>& context) = 0;
  virtual void DoCustomPropertiesChanged(const std::shared_ptr<ICustomActionDesignTimeContext>& context) = 0;

  // Runs call with a context of the server's class classId bound to this action's
  // information, store and project services, unbound again however call ends. Nothing runs
  // (false) when the class offers no binding.
  template <class C>
  bool WithContext(std::string_view classId, const std::function<void(const std::shared_ptr<C>&)>& call) {
    auto context = BoundContext<C>(classId);
    if (!context.second) return false;
    TContextUnbind unbind{context.first};
    call(context.second);
    return true;
  }
  // One pass of an iterator type with the kind's hooks.
  bool RunIterator(ICustomActionContext& context, const TUserIteratorHooks& hooks);
  void SetDecision(bool value) { decision_ = value; }
  bool GetDecision() const { return decision_; }
  void SetTimedOut(bool value) { timedOut_ = value; }
  // Shows the error dialog of a design-time event.
  static void ShowEventError(const std::string& event, const std::string& message);

  // The program run of the COM and .NET kinds hands the process the action's terminate event
  // and sets its time-out flag.
  friend class TObjectProgramRun;

 private:
  // A new context of the class, bound to this action; none when the class offers no binding.
  std::shared_ptr<IInterface> NewBoundContext(std::string_view classId);
  template <class C>
  std::pair<std::shared_ptr<IInterface>, std::shared_ptr<C>> BoundContext(std::string_view classId) {
    auto object = NewBoundContext(classId);
    return {object, std::dynamic_pointer_cast<C>(object)};
  }

  void BindToDefinition(const std::string& resolved);
  void AddDefinedProperties(IKWUserActionDef& definition);
  void AddDefinedEvents(IKWUserActionDef& definition);
  void DeclareEventParams(IKWActionScript& script, IKWUserActionEventDef& event) const;
  // The package's last-loaded time and whether it is enciphered, 0 and false without one.
  void ReadPackageState();

  std::string serializeAs_;
  std::shared_ptr<IPropertyStore> propertyStore_;
  std::string actionName_;
  std::string quickHelpFilename_;
  int32_t helpTopicID_ = -1;
  bool isValid_ = false;
  std::string unboundTypeID_;
  double lastLoadedFromActionDef_ = 0;
  int32_t baseEventCount_ = 0;
  std::shared_ptr<IKWActionValidationError> validationError_;
  std::string customActionCopyright_;
  std::string customActionAuthor_;
  bool canTimeout_ = false;
  bool enableTimeout_ = false;
  int32_t timeoutLength_ = 2;
  bool encryptedPackage_ = false;
  bool terminateOnTimeout_ = true;
  std::string descriptionFormat_;
  std::string internalCustomActionName_;
  bool canImpersonateUser_ = false;
  bool impersonateUser_ = false;
  std::string impersonateUserName_;
  bool impersonateUseNetCredOnly_ = false;
  TKWUserActionBaseType baseType_ = StandardAction;
  TUserIteratorRun iterator_;
  bool timedOut_ = false;
  bool decision_ = false;
  bool scriptDebuggerEnable_ = false;
};

// Registers the class with the serialization registry.
void RegisterBaseUserAction();

}  // namespace quillon
