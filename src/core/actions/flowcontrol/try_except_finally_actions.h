// The actions of a protected block (Try, Catch, Finally, End) and Raise Exception. They check
// the block's shape, keep what the run engine records while it unwinds a failure, and decide
// whether their children run; the unwinding itself is the run engine's.
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/flowcontrol/exception_block_action.h"

namespace quillon {

// Opens the block; its children are the protected actions. Its retry count counts the
// retries of the whole block and survives the Try's own executions until it is reset.
class TKWTryAction : public TKWExceptionBlockAction, public IKWTryAction, public IKWActionNeedsRuntimeReset {
  QUILLON_ACTION(TKWTryAction, TKWExceptionBlockAction)

 public:
  static std::string GetActionName() { return "Try"; }
  static std::string GetActionKeywords() { return "Try Catch Finally End"; }
  TKWActionType GetActionType() override { return atTryAction; }
  int32_t GetHelpTopicID() override { return 3060; }
  std::string GetQuickHelpFilename() override { return "trycatchfinally.html"; }
  void CheckProjectStructure() override;
  void ResetBuildStatus() override;

  // IKWTryAction: nothing in the engine sets the flag; it is kept for the interface.
  bool GetException() override { return exception_; }
  void SetException(bool value) override { exception_ = value; }
  // IKWActionNeedsRuntimeReset
  void Reset() override { SetRetryCount(0); }

 protected:
  bool Execute() override;

 private:
  // Checks what must follow a Finally of the block.
  void CheckAfterFinally(const std::shared_ptr<IKWAction>& finally);

  bool exception_ = false;
};

// Runs its children only after a failure in the Try block; hands the failure to variables.
class TKWExceptAction : public TKWExceptionBlockAction, public IKWCatchAction {
  QUILLON_ACTION(TKWExceptAction, TKWExceptionBlockAction)

 public:
  static std::string GetActionName() { return "Catch"; }
  static std::string GetActionKeywords() { return "Try Catch Finally End Except"; }
  TKWActionType GetActionType() override { return atCatchAction; }
  int32_t GetHelpTopicID() override { return 3060; }
  std::string GetQuickHelpFilename() override { return "trycatchfinally.html"; }
  void CheckProjectStructure() override;
  void ResetBuildStatus() override;

  // IKWCatchAction
  void SetException(bool value) override { exception_ = value; }
  bool GetException() override { return exception_; }
  void SetErrors(const std::string& errorActionDescription, const std::string& errorText) override;
  using TKWAction::SetErrors;

  std::string ErrorsVariableName;
  std::string ErrorActionVariableName;
  bool AppendErrors = false;

 protected:
  bool Execute() override;
  // Before the children: without a recorded failure the Catch block is passed over. The
  // flag is cleared by this question either way.
  void GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& answer) override;

 private:
  bool exception_ = false;
  std::string errorText_;
  std::string errorActionDescription_;
};

// Its children always run, whether or not the Try block failed.
class TKWFinallyAction : public TKWExceptionBlockAction, public IKWFinallyAction {
  QUILLON_ACTION(TKWFinallyAction, TKWExceptionBlockAction)

 public:
  static std::string GetActionName() { return "Finally"; }
  static std::string GetActionKeywords() { return "Try Catch Finally End"; }
  TKWActionType GetActionType() override { return atFinallyAction; }
  int32_t GetHelpTopicID() override { return 3060; }
  std::string GetQuickHelpFilename() override { return "trycatchfinally.html"; }
  void CheckProjectStructure() override;

 protected:
  bool Execute() override;
};

// Closes the block; carries a failure, stop request or result that the run engine stored
// on it while unwinding, until the engine reads them back at the End's step.
class TKWEndBlockAction : public TKWExceptionBlockAction, public IKWEndAction {
  QUILLON_ACTION(TKWEndBlockAction, TKWExceptionBlockAction)

 public:
  static std::string GetActionName() { return "End"; }
  static std::string GetActionKeywords() { return "Try Catch Finally End"; }
  TKWActionType GetActionType() override { return atEndAction; }
  int32_t GetHelpTopicID() override { return 3060; }
  std::string GetQuickHelpFilename() override { return "trycatchfinally.html"; }
  void CheckProjectStructure() override;
  void ResetBuildStatus() override;
  // The description of the failure the End carries, when it carries one.
  std::string GetErrorActionDescription() override;

  // IKWEndAction
  void SetRunResult(bool value) override { runResult_ = value; }
  bool GetRunResult() override { return runResult_; }
  void SetException(bool value) override { exception_ = value; }
  bool GetException() override { return exception_; }
  void SetStopBuild(bool value) override { stopBuild_ = value; }
  bool GetStopBuild() override { return stopBuild_; }
  void StoreErrors(const std::string& errorActionDescription, const std::string& errorText) override;

 protected:
  bool Execute() override;

 private:
  bool runResult_ = true;
  bool exception_ = false;
  bool stopBuild_ = false;
  std::string storedDescription_;
  std::string storedErrors_;
};

// Logs its message as an error and fails, so the enclosing block handles the failure.
class TKWRaiseExceptionAction : public TKWFlowControlAction {
  QUILLON_ACTION(TKWRaiseExceptionAction, TKWFlowControlAction)

 public:
  static std::string GetActionName() { return "Raise Exception"; }
  static std::string GetActionKeywords() { return "Try Catch Finally End Throw Raise"; }
  int32_t GetHelpTopicID() override { return 3190; }
  std::string GetQuickHelpFilename() override { return "RaiseException.html"; }
  bool GetIsErrorFatal() override { return false; }
  std::string GetFormattedDescription() override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;

  std::string ExceptionMessage = "Exception raised";

 protected:
  bool Execute() override;
};

// Registers the five types under "Flow Control", in their order.
void RegisterTryExceptFinallyActions();

}  // namespace quillon
