// What custom code reaches of an action through its information object: the run options
// and the private operations the context objects forward. The action is held weakly: custom
// code may keep the object after its action is gone, and then every operation raises
// E_UNEXPECTED instead of touching freed memory.
#pragma once

#include <memory>
#include <string>

#include "core/contracts/custom_action_contract.h"

namespace quillon {

class IKWActionValidation;
class IKWCustomActionEvents;
class IKWTimeoutAction;
class TKWAction;

class TActionInfoBase : public virtual IActionInfo, public virtual IActionInfoPrivate {
 public:
  TActionInfoBase(const std::shared_ptr<TKWAction>& action, std::shared_ptr<IPropertyStore> properties);

  // ---- IActionInfo.
  bool GetEnabled() override;
  void SetEnabled(bool value) override;
  bool GetIgnoreFailure() override;
  void SetIgnoreFailure(bool value) override;
  std::string GetDescription() override;
  void SetDescription(const std::string& value) override;
  std::string GetComment() override;
  void SetComment(const std::string& value) override;
  int32_t GetPauseInterval() override;
  void SetPauseInterval(int32_t value) override;
  int32_t GetMaxRetryAttempts() override;
  void SetMaxRetryAttempts(int32_t value) override;
  int32_t GetRetryPauseInterval() override;
  void SetRetryPauseInterval(int32_t value) override;
  bool GetSuppressStatusMessages() override;
  void SetSuppressStatusMessages(bool value) override;
  std::string GetLogToVariable() override;
  void SetLogToVariable(const std::string& value) override;
  std::string GetExecuteConditionScriptText() override;
  void SetExecuteConditionScriptText(const std::string& value) override;
  std::string GetExecuteConditionScriptLang() override;
  void SetExecuteConditionScriptLang(const std::string& value) override;
  std::string GetCopyright() override;
  bool GetCanTimeout() override;
  // Without the action's time-out interface: false and 0, writes ignored.
  bool GetEnableTimeout() override;
  void SetEnableTimeout(bool value) override;
  int32_t GetTimeoutLength() override;
  void SetTimeoutLength(int32_t value) override;
  // The action's block when it has one, else one of this object's, made on first request and
  // kept, so custom code never receives an empty reference.
  std::shared_ptr<ICustomEnvironmentBlock> GetEnvironmentBlock() override;

  // ---- IActionInfoPrivate.
  void PrivateSendLogMessage(const std::string& text, uint32_t tag) override;
  void PrivateSendProgressMessage(const std::string& text, int32_t progress) override;
  // False for an event the action lacks, true for a blank one; nothing runs in either case.
  bool PrivateExecuteScriptEvent(const std::string& eventName) override;
  std::string PrivateExpandExpression(const std::string& text, bool raiseErrors) override;
  bool PrivateTryExpandExpression(const std::string& propertyName, const std::string& text, bool required,
                                  std::string& result) override;
  // None without the action's event-script interface.
  std::shared_ptr<IDispatch> GetScriptEvents() override;
  void PrivateSendValidationErrorMessage(const std::string& caption, const std::string& message) override;
  std::shared_ptr<IVariablesList> PrivateGetVariablesList(bool updatableOnly) override;
  void PrivateSetVariable(const std::string& name, const TVariant& value) override;
  // Package-defined options only; none for a built-in page.
  std::shared_ptr<IDispatch> PrivateGetOptionsObject(const std::string& category, const std::string& name) override;
  // Expansion errors and a blank required value become validation lines, never failures.
  bool PrivateTryExpandExpressionValidate(const std::string& propertyName, const std::string& text, bool required,
                                          std::string& result) override;
  std::string DecryptString(const std::string& text) override;
  std::string EncryptString(const std::string& text) override;
  TVariant PrivateGetVariable(const std::string& name) override;
  bool GetIsStopSignalled() override;
  void PrivateStartMessageGroup(const std::string& text) override;
  void PrivateEndMessageGroup() override;
  // Raises when no package holds the action's type.
  void PrivateSendOptionsValidationError(const std::string& message) override;
  void PrivateSendStringMetric(const std::string& category, const std::string& name,
                               const std::string& value) override;
  void PrivateSendIntegerMetric(const std::string& category, const std::string& name, int32_t value) override;
  void PrivateSetLogTitle(const std::string& text) override;

  const std::shared_ptr<IPropertyStore>& Properties() const { return properties_; }

 protected:
  // The action; raises EOleException E_UNEXPECTED once it is gone.
  std::shared_ptr<TKWAction> Action() const;

 private:
  std::weak_ptr<TKWAction> action_;
  std::shared_ptr<IPropertyStore> properties_;
  std::shared_ptr<ICustomEnvironmentBlock> environmentBlock_;
};

}  // namespace quillon
