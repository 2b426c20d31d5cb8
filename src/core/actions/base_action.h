// The base class of every action type: identity, place in the action tree, the options that
// drive a run, the run state, event scripts, output monitors and breakpoint, and the editor's
// questions. A type derives with QUILLON_ACTION, declares its properties and overrides Execute.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/actions/action_class.h"
#include "core/actions/action_extras.h"
#include "core/actions/action_interfaces.h"
#include "core/actions/action_signals.h"
#include "core/base/reflection/attributes.h"
#include "core/base/event.h"
#include "core/base/id_text.h"
#include "core/base/reentrant_lock.h"
#include "core/base/exception.h"
#include "core/options/option_string_expand.h"
#include "core/serialization/serializable_object.h"
#include "core/types/action_types.h"
#include "core/utils/crypto_utils.h"

namespace quillon {

class IActionBreakPoint;
class IKWActionContext;
class IKWActionOutputMonitor;
class IKWActionScript;
class IKWActionValidateErrorList;
class IKWActionValidationError;
class IKWApplicationInstance;
class IKWFileSetService;
class IKWProject;
class IKWStringBuilder;
class IProcess;
class IProjectObjectService;
class IPropertySetService;
class IVariableAntiRecursion;
class IVariableNameSpace;
class TPropertyInfo;
class TStringList;
struct TPlainTextRecord;
class TVariant;

// Raised by an action's Execute to fail with a message; the run logs the message as Error.
QUILLON_DECLARE_EXCEPTION(EFailAction, Exception);

using TAntiRecursionPtr = std::shared_ptr<IVariableAntiRecursion>;
using TKWActionScriptList = std::vector<std::shared_ptr<IKWActionScript>>;
using TKWOutputMonitorList = std::vector<std::shared_ptr<IKWActionOutputMonitor>>;

// IKWAction is a virtual base so that action families whose interfaces extend it (the root
// action) share the one the base action implements.
class TKWAction : public TSerializableObject,
                  public virtual IKWAction,
                  public IKWActionInternal,
                  public IKWVariableResolve,
                  public IStringExpand {
  QUILLON_CLASS(TKWAction, TSerializableObject)

 public:
  TKWAction();
  ~TKWAction() override;

  // ---- Class-level answers; an action type hides the ones it changes with statics of its own.
  static std::string GetActionName() { return "KilnworksAction"; }
  static std::string GetActionKeywords() { return {}; }
  static std::string GetCopyRight();
  // The class record of the instance's own class (QUILLON_ACTION supplies the override).
  virtual TKWActionClass GetActionClass() const { return ActionClassOf<TKWAction>(); }

  // What scripts see of an action: its published properties except the output monitors,
  // and none of its methods.
  static const ExposeMethodsAttribute& ScriptMethodsExposure();
  static const ExposePropertiesAttribute& ScriptPropertiesExposure();

  // The action as a counted interface reference (empty while it is being constructed).
  std::shared_ptr<IKWAction> Self();
  std::shared_ptr<const IKWAction> Self() const;
  TKWAction* BaseAction() noexcept final { return this; }

  // ---- Serialization.
  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;
  void Loaded() override;
  void ResetID() override;
  void ResetAllIDs() override;
  void RestoreID() override;
  // Keeps the root as a project too: the run asks for the project several times a step, and
  // finding the interface from the root by cast walks the project's whole class tree.
  void SetRootObject(const std::shared_ptr<ISerializable>& root) override;

  // ---- Identity.
  std::string GetOriginalActionID() const;
  const TIdText& OriginalActionIDText() const noexcept { return originalActionID_; }
  void SetOriginalActionID(const std::string& value);
  std::string GetActionTypeID() const;
  virtual void SetActionTypeID(const std::string& value);
  std::string GetInstanceID() const;
  std::string GetParentActionID() const;
  // The same text kept in place, for the run's messages.
  TShortText ParentActionIDText() const;
  std::string GetParentInstanceID() const;
  virtual TKWActionType GetActionType() override { return atStandardAction; }
  virtual std::string InternalGetActionName() const { return GetActionClass().ActionName(); }
  virtual TObject* GetObjectImplmentation() { return this; }
  virtual std::string GetObjectLockID() const { return {}; }
  std::string GetEffectiveLockID() const;
  std::string GetActionPackage();

  // ---- Tree.
  std::shared_ptr<IKWAction> GetParent() const override;
  // Whether GetParent would answer one, asked without taking a reference to it.
  bool HasParent() const noexcept { return !parent_.expired(); }
  virtual void SetParent(const std::shared_ptr<IKWAction>& parent);
  void InternalSetParent(const std::shared_ptr<IKWAction>& parent);
  bool GetIsRootAction() const;
  void AddChildAction(const std::shared_ptr<IKWAction>& action);
  void RemoveChildAction(const std::shared_ptr<IKWAction>& action);
  void RemoveChildren();
  std::shared_ptr<IKWAction> GetChildAction(int32_t index) const;
  int32_t GetChildActionCount() const;
  bool GetHasChildActions() const;
  int32_t GetChildActionIndexOf(const std::shared_ptr<IKWAction>& action) const;
  int32_t GetChildActionIndexOf(const IKWAction* action) const;
  bool IsChildAction(const std::shared_ptr<IKWAction>& action) const;
  void MoveChildBefore(const std::shared_ptr<IKWAction>& childAction, const std::shared_ptr<IKWAction>& action);
  void MoveChildAfter(const std::shared_ptr<IKWAction>& childAction, const std::shared_ptr<IKWAction>& action);
  std::shared_ptr<IKWAction> GetNextSibling() const;
  std::shared_ptr<IKWAction> GetPrevSibling() const;
  bool IsUnder(const std::shared_ptr<IKWAction>& action) const;
  bool IsSibling(const std::shared_ptr<IKWAction>& action) const;
  bool IsChild(const std::shared_ptr<IKWAction>& action) const;
  std::shared_ptr<IKWAction> GetActionByOriginalID(const std::string& id) const;
  std::shared_ptr<IKWAction> GetFirstExcutableChildAction() const;
  std::shared_ptr<IKWAction> GetNextExcutableChildAction(const std::shared_ptr<IKWAction>& child) const;
  bool GetIsRunable();
  virtual void ParentChanged();
  virtual void HandleParentChanged() {}
  virtual void Clear();
  virtual void BeforeDeletion();
  bool CanMoveTo(const std::shared_ptr<IKWAction>& newParent);
  bool IsUnderAsync();
  bool IsActionOrKidsBannedUnderAsync();
  virtual bool CanRunUnderAsync() { return true; }
  virtual bool GetHasChildErrors() const;
  bool IsHiddenFromLog() const;
  virtual bool IsComment() { return false; }

  // ---- Options and plain accessors.
  bool GetEnabled() const override;
  void SetEnabled(bool value);
  bool GetFiltered() const;
  void SetFiltered(bool value);
  bool GetLocked() const;
  void SetLocked(bool value);
  bool GetIgnoreFailure();
  void SetIgnoreFailure(bool value);
  uint32_t GetPauseInterval() const;
  // Kept at five hours at most.
  void SetPauseInterval(uint32_t value);
  uint32_t GetMaxRetryAttempts() const;
  void SetMaxRetryAttempts(uint32_t value);
  uint32_t GetRetryPauseInterval() const;
  void SetRtryPauseInterval(uint32_t value);
  bool GetNodeCollapsed() const;
  void SetNodeCollapsed(bool value);
  int32_t GetImageIndex() const;
  void SetimageIndex(int32_t value);
  uint32_t GetActionTextColor() const;
  void SetActionTextColor(uint32_t value);
  std::string GetActionComment() const;
  void SetActionComment(const std::string& value);
  bool GetLogActionProperties() const;
  void SetLogActionProperties(bool value);
  bool GetHideActionFromLog() const;
  void SetHideActionFromLog(bool value);
  bool GetExpandActionLogTitle() const;
  void SetExpandActionLogTitle(bool value);
  bool GetSuppressStatusMessages() const;
  void SetSuppressStatusMessages(bool value);
  std::string GetLogToVariable() const;
  void SetLogToVariable(const std::string& value);
  virtual bool GetCanHaveScripts() { return true; }
  virtual bool GetCanIgnoreFailure();
  virtual bool GetIsErrorFatal() { return false; }
  virtual bool GetTimedOut() { return false; }
  virtual bool GetCanTimeout() { return false; }
  virtual std::string GetQuickHelpFilename() { return {}; }
  virtual int32_t GetHelpTopicID() { return -1; }
  // Run as another user: families that can publish the flags; the base keeps the password.
  virtual bool CanImpersonateUser() { return false; }
  std::string GetImpersonateUserPassword() const;
  void SetImpersonateUserPassword(const std::string& value);

  // ---- Description and log title.
  std::string GetDescription() override;
  void SetDescription(const std::string& value);
  virtual std::string GetFormattedDescription() { return InternalGetActionName(); }
  // ActionDescription is read-only for users; writes are dropped.
  void SetFormattedDescriptionDud(const std::string&) {}
  virtual std::string GetActionLogTitle();
  // The log title when the description was just read: the title's own text, else description.
  const std::string& ActionLogTitleGiven(const std::string& description) const;
  virtual void SetActionLogTitle(const std::string& value);
  // The End of a protected block answers the description of the failure it carries, an async
  // group those of its failed branches.
  virtual std::string GetErrorActionDescription();
  bool CheckForCustomDescription() const;
  bool CheckForCustomLogTitle() const;

  // ---- Status and run state.
  TKWActionStatus GetActionStatus() const override;
  void SetActionStatus(TKWActionStatus value) override;
  virtual std::string GetStatusText();
  bool GetIsRunning() const;
  int32_t GetRunCount() const;
  void SetRunCount(int32_t value);
  uint32_t GetRetryCount() const;
  void SetRetryCount(uint32_t value);
  int32_t GetErrorCount() const;
  virtual std::string GetErrors() const;
  void SetErrors(const std::string& value);
  bool GetStopSignalled() const;
  bool IsStopSignalled() override;
  bool GetCanTerminate() override;
  void SetCanTerminate(bool value);
  TCanTerminateChangedCallback GetCanTerminateChanged() const;
  void SetCanTerminateChanged(TCanTerminateChangedCallback callback);
  virtual void ResetBuildStatus();
  virtual void ResetChildrenAtRuntime(bool resetSelf);
  void Inject(const std::shared_ptr<IKWAction>& action);
  std::shared_ptr<IKWAction> GetInjected() const;
  std::shared_ptr<IKWActionContext> GetActionContext() const;
  std::string GetCurrentActionListID() const;

  // ---- Scripts, breakpoint, monitors.
  std::shared_ptr<IKWActionScript> GetScript(int32_t index) const;
  std::shared_ptr<IKWActionScript> GetScriptByName(const std::string& name) const;
  int32_t GetIndexOfScript(const std::string& name) const;
  int32_t GetScriptCount() const;
  std::shared_ptr<IKWActionScript> AddScript(const std::string& name);
  void AddChildScript(const std::shared_ptr<IKWActionScript>& script);
  void ClearScripts();
  void SetDefaultScriptLang(const std::string& language);
  bool ActionHasScript() const;
  bool ActionHasCondition() const;
  std::shared_ptr<IKWActionScript> GetCondition() const;
  // The named script when it holds text to run, else empty. Never makes the event scripts:
  // an action whose scripts were never asked for has only blank ones (see AddActionScripts).
  std::shared_ptr<IKWActionScript> GetScriptToRun(const std::string& name) const;
  // Declares the type's event scripts, each blank: the run passes over the scripts of an
  // action that never made them.
  virtual void AddActionScripts();
  virtual void InitialiseScriptParams(const std::shared_ptr<IKWActionScript>&) {}
  std::shared_ptr<IActionBreakPoint> GetBreakPoint() const;
  std::shared_ptr<IActionBreakPoint> CreateBreakPoint();
  void AssignBreakPoint(const std::shared_ptr<IActionBreakPoint>& breakPoint);
  void CloneBreakPoint(const std::shared_ptr<IActionBreakPoint>& breakPoint);
  void ClearBreakPoint();
  // A copy: the list may change on another thread while the caller walks it.
  TKWOutputMonitorList GetOutputMonitors() const;
  void AddOutputMonitor(const std::shared_ptr<IKWActionOutputMonitor>& monitor);
  void SuspendMonitoring() override;
  void ResumeMonitoring() override;

  // A copy in newRoot (own root when none); with newIDs the copy gets a new object ID and
  // keeps this action's ID as its original ID. Breakpoints are cloned onto the copies.
  std::shared_ptr<IKWAction> CloneAction(bool includeChildren, const std::shared_ptr<ISerializable>& newRoot,
                                         bool newIDs);

  // ---- Editor contract.
  virtual void GetHiddenProperties(TStringList& list);
  virtual void GetReadOnlyProperties(TStringList& list);
  virtual void GetNonSearchProperties(TStringList& list);
  virtual void GetPropertyAlias(TStringList& list);
  virtual void GetPropertyHelp(TStringList& list);
  virtual std::string GetDefaultPropertyName() { return "Description"; }
  bool ShowInCodeComplete(const TPropertyInfo& property);
  virtual bool ShowInCodeCompleteEx(const std::string& /*typeName*/, const std::string& /*propertyName*/) {
    return true;
  }

  // ---- Validation.
  bool InternalValidate(const std::shared_ptr<IKWApplicationInstance>& applicationInstance,
                        const std::shared_ptr<IKWActionValidateErrorList>& errorList, bool validateChildActions);
  virtual bool Validate(const std::shared_ptr<IKWActionValidationError>& /*error*/) { return true; }
  std::shared_ptr<IKWApplicationInstance> GetAppInstance() const;
  bool IsValidating() const;

  // ---- Run cycle (the runner calls StartAction, DoExecute and EndAction on its thread).
  void StartAction(const std::shared_ptr<IKWActionContext>& context);
  // The log title as the start message quotes it: expanded for display when the action asks for
  // it, as written when that fails. record, when given, keeps an expansion that can be matched
  // later (see PlainTextReadsTheSame), and is cleared when there is none.
  std::string ExpandStartLogTitle(const std::string& title, TPlainTextRecord* record = nullptr);
  // Whether the last ExpandStartLogTitle settled the title, until the run that follows takes it.
  bool StartTitleSettled() const { return startTitleSettled_; }
  bool DoExecute();
  // The same, for a runner that read the log title for the start message and knows nothing can
  // have changed it since (no script ran between): the title is not made again, nor expanded
  // again when the start message's expansion settled it.
  bool DoExecute(const std::string& logTitle);
  void EndAction(bool result);
  // From the run engine's command thread while the action runs.
  void TerminateAction() override;
  virtual void StopSignalled();
  void SkipPause();
  bool CanSkipPause() const;
  bool GetIsPausingAfterRun() const;
  bool ExecuteScript(const std::string& name, TVariant& result);
  virtual std::shared_ptr<IKWAction> GetNextAction(const std::shared_ptr<IKWAction>& action);
  std::shared_ptr<IKWAction> GetNextAction(const std::shared_ptr<IKWActionContext>& context,
                                           const std::shared_ptr<IKWAction>& action);

  // ---- Messages (any thread: the message pipeline is serialised per action).
  void SendMessage(std::string text, TStatusTag tag) override;
  void SendLogMessage(const std::string& text, TStatusTag tag) { SendMessage(text, tag); }
  void Echo(const std::string& text) { SendMessage(text, TStatusTag::Information); }
  void SendMessageFromScript(const std::vector<TVariant>& arguments);
  void StartMessageGroup(const std::string& name, TMessageGroupType groupType, TStatusTag tag);
  void EndMessageGroup(TStatusTag tag);
  void EndMessageGroup();
  bool IsInMessageGroup() const;
  void SendProgress(const std::string& statusText, int32_t progress);
  void SendMetricInt(const std::string& category, const std::string& metric, int32_t value, bool singleton);
  void SendMetricString(const std::string& category, const std::string& metric, const std::string& value,
                        bool singleton);
  void SetLogTitle(const std::string& text);
  // A console host reports no progress and synchronises in place.
  static bool IsConsoleHost();
  static void SetConsoleHost(bool value);

  // ---- Variables and expressions.
  virtual std::shared_ptr<IVariableNameSpace> GetVariableNameSpace();
  void SetVariable(const std::string& name, const TVariant& value) override;
  // holdsSecret marks the variable secret for display (or clears the mark), see IVariable.
  void SetVariable(const std::string& name, const TVariant& value, bool holdsSecret);
  virtual bool IsVariableDefined(const std::string& name);
  virtual bool ResolveVariable(const std::string& name, std::string& value);
  TVariableType GetVariableType(const std::string& name);
  std::string GetVariableDefaultValue(const std::string& name);
  void SetVariableDefaultValue(const std::string& name, const std::string& value);
  TVariant GetVariableValue(const std::string& name) override;
  std::string GetVariableAsString(const std::string& name);
  void GetVariablesList(TStringList& list, bool editableVarsOnly, TVariableScopes updatableScopes,
                        bool includeTypeInfo, TVariableTypes typeFilter) override;
  void GetDateTimeVariables(TStringList& list, bool editableVarsOnly);
  void GetVariablesNameDefaultValuePairs(TStringList& list) override;
  bool GetIsInteractive();
  virtual bool ActionHasVariables() { return false; }
  virtual std::unique_ptr<TStringList> GetDefinedVariables();
  virtual bool GetLocalVariableValue(const std::string& name, TVariant& value);
  virtual bool GetLocalVariableValueAsString(const std::string& name, std::string& value);
  virtual void ResetLocalVariables() {}
  virtual void ResetLocalVariablesEx(bool /*flag*/) {}
  void ResetLocalVariblesForDesignTime();
  // The action's own rewrite of a text before its references are read, into expanded; false
  // when the action leaves the text as it is, which most do: the text is then read in place.
  virtual bool ActionExpandExpression(const std::string& /*text*/, std::string& /*expanded*/) { return false; }
  // The text as the action's rewrite leaves it: text itself, or expanded when rewritten.
  const std::string& ActionText(const std::string& text, std::string& expanded) {
    return ActionExpandExpression(text, expanded) ? expanded : text;
  }
  std::string ExpandExpression(const std::string& text, bool raiseExceptions);
  // The same; holdsSecret tells whether the text read a variable that holds a secret.
  std::string ExpandExpression(const std::string& text, bool raiseExceptions, bool& holdsSecret);
  // The same, adding the name of each variable read that holds a secret to secretNames.
  std::string ExpandExpressionNamingSecrets(const std::string& text, bool raiseExceptions,
                                            std::vector<std::string>& secretNames);
  // With settled, tells whether expanding the text again unmasked would give the same text
  // (see TExpressionExpander::SafeExpandExpression), and record keeps such an expansion.
  std::string SafeExpandExpression(const std::string& text, bool raiseExceptions, bool* settled = nullptr,
                                   TPlainTextRecord* record = nullptr);
  std::string ExpandExpressionDefaults(const std::string& text, bool raiseExceptions);
  std::string ExpandExpressionFunc(bool useDefaults, const std::shared_ptr<IVariableNameSpace>& nameSpace,
                                   const TAntiRecursionPtr& antiRecursion, const std::string& value,
                                   bool raiseExceptions);
  std::string ExpandExpressionFromScript(const std::vector<TVariant>& arguments);
  std::string ExpandString(std::string_view text, bool raiseExceptions) override;
  std::string ExpandStringWithDefaultValues(std::string_view text, bool raiseExceptions) override;
  bool TryExpandExpression(const std::string& propertyName, const std::string& value, std::string& newValue,
                           bool failIfBlank) override;
  // The same; holdsSecret tells whether the text read a variable that holds a secret.
  bool TryExpandExpression(const std::string& propertyName, const std::string& value, std::string& newValue,
                           bool failIfBlank, bool& holdsSecret);
  bool TryExpandExpressionNamingSecrets(const std::string& propertyName, const std::string& value,
                                        std::string& newValue, bool failIfBlank,
                                        std::vector<std::string>& secretNames);
  virtual std::shared_ptr<IInterface> GetEnvironmentBlock() { return nullptr; }

  // ---- Project services (through the project at the root of the tree).
  std::shared_ptr<IKWProject> GetProject() const;
  std::string GetProjectFileName() const;
  std::shared_ptr<IProjectObjectService> GetProjectObjectService() const;
  std::shared_ptr<IPropertySetService> GetPropertySetService() const;
  std::shared_ptr<IKWFileSetService> GetFileSetService() const;
  int32_t GetPropSetID(const std::string& name) const;
  bool GetPropSetValue(const std::string& name, int32_t id, TVariant& value) const;
  int32_t GetFileSetID(const std::string& name) const;
  bool GetFileSetValue(const std::string& name, int32_t id, TVariant& value) const;
  TCryptoAlgorithm GetProjectCryptoAlgorithm() const;

  // ---- Protected strings: enciphered with the project's algorithm and the given key, or the
  // algorithm's configured default key.
  std::string EncryptString(const std::string& value) const;
  std::string DecryptString(const std::string& value) const;
  std::string EncryptStringWithKey(const std::string& value, const std::string& key) const;
  std::string DecryptStringWithKey(const std::string& value, const std::string& key) const;

  // ---- Dynamic properties: values kept in the project, keyed by the original action ID.
  void RegisterDynamicProperty(const std::string& name);
  void UnRegisterDynamicProperty(const std::string& name);
  void ClearDynamicProperties();
  bool SaveDynamicProperties();
  void LoadDynamicProperties();

  // ---- Other.
  virtual void Updated() {}
  std::shared_ptr<IProcess> CreateProcess();
  static void Sleep(uint32_t milliseconds);
  void Synchronize(const std::function<void()>& method);

 protected:
  // ---- Hooks of the run that action types override.
  // The action's work; true on success. Raise EFailAction to fail with a message.
  virtual bool Execute() { return false; }
  virtual void BeforeActionExecute() {}
  virtual void AfterExecute(bool /*result*/) {}
  // Where the run goes next; the preset answer stands unless a flow-control type changes it.
  virtual void GetNextActionSource(TKWNextActionSourceState /*state*/, TKWNextAction& /*answer*/) {}

  // Action types that wait (delays, child processes) wait on the terminate event in slices
  // and check the terminated flag, so a termination ends the wait.
  TEvent& TerminateEvent() { return signals_.Get().terminate; }
  bool GetTerminated() const { return terminated_.load() != 0; }
  // The terminated flag as a cancel flag: 0, or -1 once terminated.
  const std::atomic<int32_t>& TerminatedFlag() const { return terminated_; }

  // The per-action lock of the message pipeline (re-entrant: monitors and scripts send
  // messages through the action while it holds it).
  TReentrantLock& MessageLock() const { return messageLock_; }

  // Called by a termination or stop request once its flag is set, before its message is
  // logged: an action type that waits on something of its own ends that wait here.
  virtual void WakeForRequest() {}
  // Waits until the messages of the requests under way are logged, so a line the run logs
  // because of a request follows the request's own. Never call it holding MessageLock().
  void WaitForRequestMessages();

 private:
  // ---- Run-cycle helpers (defined with the run cycle).
  bool InternalExecute();
  bool AllowRetry();
  void LogPropertiesOfAction();
  bool RunExecution(const std::string* logTitle);
  // logTitle: the log title when the caller has it, otherwise it is read here.
  void RunAttempts(bool& result, const std::string* logTitle);
  void StoreLogToVariable(bool& result);
  // Waits up to the time given unless a termination or stop ends it; false when one did.
  bool WaitUnlessEnded(uint32_t milliseconds);
  void PauseAfterRun(IKWActionContext& context);
  // Runs the OnStatusMessage script (which may rewrite text and tag), buffers the message for
  // LogToVariable and hands it to the run context, text and all: the caller reads text no
  // more. Called with the message lock held; self is the action's own reference.
  void ProcessStatusMessage(const std::shared_ptr<IKWAction>& self, std::string& text, TStatusTag& tag);
  // Called with the message lock held.
  void RaiseStatusTag(TStatusTag tag);
  std::shared_ptr<IKWAction> CarryOutNextAction(TKWNextAction answer);

  // ---- Other helpers.
  // The event scripts, made on first use: the standard set depends on the most derived
  // type (AddActionScripts, IsComment), which a constructor cannot ask.
  TKWActionScriptList& Scripts() const;
  void CloneBreakPointsOfTree(TKWAction& copy);
  static TKWAction* AsAction(const std::shared_ptr<IKWAction>& action);
  static TKWAction* AsAction(const IKWAction* action);
  // Keeps the index of the children in step with children_ after a change in its middle.
  void ReindexChildren();
  TActionExtras& Extras();
  IKWAction* Injected() const { return extras_ ? extras_->injected.get() : nullptr; }
  const std::string& LogToVariable() const;

  // Identity and options. The IDs are GUID texts, kept without a heap block each. A project
  // holds actions by the ten thousand: the small fields are laid out in pairs of four bytes
  // between the larger ones, so no padding is left between them.
  TIdText originalActionID_;
  bool enabled_ = true;
  bool filtered_ = false;
  bool locked_ = false;
  bool ignoreFailure_ = false;
  uint32_t pauseInterval_ = 0;
  std::vector<std::shared_ptr<IKWAction>> children_;
  // Where each child stands in children_, kept only for long lists, so that finding a child
  // (adding one, the run's walk) does not search the whole list.
  struct TChildIndex;
  std::unique_ptr<TChildIndex> childIndex_;
  std::weak_ptr<IKWAction> parent_;
  std::weak_ptr<IKWProject> rootProject_;  // the root object when it is a project
  mutable TKWActionScriptList scripts_;
  mutable TReentrantLock scriptsLock_;
  mutable std::atomic<bool> scriptsMade_{false};
  mutable bool makingScripts_ = false;  // guarded by scriptsLock_
  bool nodeCollapsed_ = false;
  bool suppressStatusMessages_ = false;
  // Looked up on first use, for the same reason as the scripts; -2 until then.
  mutable int32_t imageIndex_ = -2;
  uint32_t maxRetryAttempts_ = 0;
  uint32_t retryPauseInterval_ = 1000;
  uint32_t actionTextColor_ = 0;
  bool logActionProperties_ = false;
  bool hideActionFromLog_ = false;
  bool expandActionLogTitle_ = true;
  // The start message's expansion of the log title read only plain variables and no secret
  // (TExpressionExpander's "settled"); taken by the run that follows it.
  bool startTitleSettled_ = false;
  // Made by the first setter of one of its parts; empty parts otherwise.
  std::unique_ptr<TActionExtras> extras_;

  // Run state. The run context, statuses and counts belong to the runner's thread.
  std::shared_ptr<IKWActionContext> context_;
  std::atomic<TKWActionStatus> status_{bsReady};
  int32_t runCount_ = 0;
  uint32_t retryCount_ = 0;
  uint8_t lastProgress_ = 254;
  std::atomic<bool> canTerminate_{false};
  // Of the message pipeline below, guarded by messageLock_; kept here beside the run state's
  // small fields.
  bool inStatusMessageScript_ = false;
  bool validating_ = false;
  TIdText currentActionListID_;
  TCanTerminateChangedCallback canTerminateChanged_;

  // Written by the command thread, read by the runner's: atomics. The events live as long as
  // the action, so a request from the command thread never touches a freed event; the
  // "active" flags say whether a pause or an execution is under way to be ended.
  std::atomic<int32_t> terminated_{0};
  std::atomic<bool> stopSignalled_{false};
  std::atomic<bool> pausing_{false};
  std::atomic<bool> pauseActive_{false};
  std::atomic<bool> executing_{false};
  // The pause and terminate events, and the requests whose message is not logged yet (the
  // run's end waits for them); made by the first wait or request.
  TActionSignalsSlot signals_;
  // Serialises creating, setting and freeing the terminate wait of one execution. The
  // action's three locks are the 16-byte kind: a project holds actions by the ten thousand.
  TReentrantLock terminateLock_;

  // The message pipeline; guarded by messageLock_.
  mutable TReentrantLock messageLock_;
  TKWOutputMonitorList monitors_;
  int32_t errorCount_ = 0;
  int32_t monitoringSuspended_ = 0;
  std::string errors_;
  std::vector<TStatusTag> tagStack_;
  std::shared_ptr<IKWStringBuilder> logBuffer_;

  // The instance InternalValidate was given, while it runs: a pointer to its argument rather
  // than a counted reference in every action of a project.
  const std::shared_ptr<IKWApplicationInstance>* validatingAppInstance_ = nullptr;
};

// Registers the base action class with the serialization registry.
void RegisterBaseAction();

}  // namespace quillon

// In an action type's body, in place of QUILLON_CLASS: also answers the instance's own class
// record, so instances reach their class's name, keywords and copyright.
#define QUILLON_ACTION(Name, Parent)                                                   \
  QUILLON_CLASS(Name, Parent)                                                          \
 public:                                                                               \
  ::quillon::TKWActionClass GetActionClass() const override {                          \
    return ::quillon::ActionClassOf<Name>();                                           \
  }                                                                                    \
                                                                                       \
 private:
