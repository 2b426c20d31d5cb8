// The run cycle of the base action. Placeholder bodies so the class links; the run cycle
// proper replaces this file.
#include "core/actions/action_context.h"
#include "core/actions/base_action.h"
#include "core/base/variant.h"

namespace quillon {

void TKWAction::StartAction(const std::shared_ptr<IKWActionContext>& context) {
  if (!context) throw EAssertionFailed("StartAction needs a run context");
  context_ = context;
  stopSignalled_ = false;
  SetActionStatus(bsReady);
  SetRunCount(GetRunCount() + 1);
}

bool TKWAction::DoExecute() { return false; }

void TKWAction::EndAction(bool) {
  std::lock_guard lock(messageLock_);
  logBuffer_.reset();
  context_.reset();
}

void TKWAction::TerminateAction() { terminated_ = -1; }

void TKWAction::StopSignalled() { stopSignalled_ = true; }

void TKWAction::SkipPause() {}

bool TKWAction::CanSkipPause() const { return pauseActive_.load(); }

bool TKWAction::GetIsPausingAfterRun() const { return pausing_.load(); }

bool TKWAction::ExecuteScript(const std::string&, TVariant&) { return false; }

std::shared_ptr<IKWAction> TKWAction::GetNextAction(const std::shared_ptr<IKWAction>&) { return nullptr; }

std::shared_ptr<IKWAction> TKWAction::GetNextAction(const std::shared_ptr<IKWActionContext>&,
                                                    const std::shared_ptr<IKWAction>&) {
  return nullptr;
}

void TKWAction::SendMessage(const std::string&, TStatusTag) {}

void TKWAction::SendMessageFromScript(const std::vector<TVariant>&) {}

void TKWAction::StartMessageGroup(const std::string&, TMessageGroupType, TStatusTag) {}

void TKWAction::EndMessageGroup(TStatusTag) {}

void TKWAction::EndMessageGroup() {}

bool TKWAction::IsInMessageGroup() const { return false; }

void TKWAction::SendProgress(const std::string&, int32_t) {}

void TKWAction::SendMetricInt(const std::string&, const std::string&, int32_t, bool) {}

void TKWAction::SendMetricString(const std::string&, const std::string&, const std::string&, bool) {}

void TKWAction::SetLogTitle(const std::string&) {}

bool TKWAction::InternalExecute() { return false; }

bool TKWAction::AllowRetry() { return false; }

void TKWAction::LogPropertiesOfAction() {}

void TKWAction::ProcessStatusMessage(TActionStatusMessageScriptImpl&) {}

void TKWAction::RaiseStatusTag(TStatusTag) {}

std::shared_ptr<IKWAction> TKWAction::CarryOutNextAction(TKWNextAction) { return nullptr; }

}  // namespace quillon
