// One protected block (Try, then Catch and/or Finally, then End) that a run has entered: which
// part of it is running, and where the flow goes when a failure, a stop or an exit leaves it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"
#include "core/types/stepping_types.h"

namespace quillon {

class IKWAction;

class IKWExceptionFrame : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{94A0B381-A583-4F9F-869D-7049B08E7156}";

  virtual std::shared_ptr<IKWAction> GetTryAction() = 0;
  // Finds the block's Catch, Finally and End among the Try's following siblings.
  virtual void SetTryAction(const std::shared_ptr<IKWAction>& tryAction) = 0;
  virtual std::shared_ptr<IKWAction> GetCatchAction() = 0;
  virtual std::shared_ptr<IKWAction> GetFinallyAction() = 0;
  virtual std::shared_ptr<IKWAction> GetEndAction() = 0;
  virtual bool GetStopOccurred() = 0;
  virtual TKWExceptionBlockType GetCurrentBlock() = 0;
  // Each answers the action the flow goes to next; none when the block has nothing left.
  virtual std::shared_ptr<IKWAction> HandleAction_ExitActionList() = 0;
  virtual std::shared_ptr<IKWAction> HandleException(const std::string& errorActionDescription,
                                                     const std::string& errorText) = 0;
  virtual std::shared_ptr<IKWAction> HandleStopBuild(bool runResult) = 0;
  // A failure happened in the block and no Catch has taken it.
  virtual bool ExceptionOccurred() = 0;
  // Raises for an action that is not a Try, Catch or Finally.
  virtual void StartBlock(const std::shared_ptr<IKWAction>& action) = 0;
};

class TKWExceptionFrame : public IKWExceptionFrame {
 public:
  explicit TKWExceptionFrame(const std::shared_ptr<IKWAction>& tryAction);

  std::shared_ptr<IKWAction> GetTryAction() override { return tryAction_; }
  void SetTryAction(const std::shared_ptr<IKWAction>& tryAction) override;
  std::shared_ptr<IKWAction> GetCatchAction() override { return catchAction_; }
  std::shared_ptr<IKWAction> GetFinallyAction() override { return finallyAction_; }
  std::shared_ptr<IKWAction> GetEndAction() override { return endAction_; }
  bool GetStopOccurred() override { return stopOccurred_; }
  TKWExceptionBlockType GetCurrentBlock() override { return currentBlock_; }
  std::shared_ptr<IKWAction> HandleAction_ExitActionList() override;
  std::shared_ptr<IKWAction> HandleException(const std::string& errorActionDescription,
                                             const std::string& errorText) override;
  std::shared_ptr<IKWAction> HandleStopBuild(bool runResult) override;
  bool ExceptionOccurred() override { return exceptionOccurred_; }
  void StartBlock(const std::shared_ptr<IKWAction>& action) override;

 private:
  // The Finally, else the End.
  std::shared_ptr<IKWAction> FinallyOrEnd() const { return finallyAction_ ? finallyAction_ : endAction_; }
  // The End carries the failure on to the enclosing block.
  void FailureToEnd(const std::string& errorActionDescription, const std::string& errorText);

  std::shared_ptr<IKWAction> tryAction_;
  std::shared_ptr<IKWAction> catchAction_;
  std::shared_ptr<IKWAction> finallyAction_;
  std::shared_ptr<IKWAction> endAction_;
  TKWExceptionBlockType currentBlock_ = ebNone;
  bool exceptionOccurred_ = false;
  bool stopOccurred_ = false;
};

}  // namespace quillon
