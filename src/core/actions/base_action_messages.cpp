// The path of every message an action logs (error accounting, output monitors, the
// OnStatusMessage script, the log-to-variable buffer, the run context), message groups with
// their status tags, progress, metrics and titles. Any thread may send: one lock per action
// keeps the pipeline's state and the order of the action's messages consistent.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/actions/action_script_interfaces.h"
#include "core/actions/action_status_message.h"
#include "core/actions/base_action.h"
#include "core/actions/event_script_call.h"
#include "core/actions/output_monitor_interfaces.h"
#include "core/base/variant.h"
#include "core/contracts/action_context_interface.h"
#include "core/utils/kw_string_builder.h"

namespace quillon {

namespace {

// Asked for at every message: the name is made once rather than from its letters each time.
const std::string& StatusMessageScriptName() {
  static const std::string name = "OnStatusMessage";
  return name;
}

}  // namespace

void TKWAction::SendMessage(std::string text, TStatusTag tag) {
  std::lock_guard lock(messageLock_);
  auto self = Self();
  // No self means the action is being destroyed.
  if (!self || !context_) return;
  if (tag == TStatusTag::Error) {
    ++errorCount_;
    if (!errors_.empty()) errors_ += "\r\n";
    errors_ += text;
  }
  std::string message = std::move(text);
  bool suppress = suppressStatusMessages_;
  if (monitoringSuspended_ == 0 && !suppressStatusMessages_ && !monitors_.empty()) {
    const TMonitorExpandExpressionProc expand = [this](const std::string& value, bool raiseExceptions) {
      return ExpandExpression(value, raiseExceptions);
    };
    for (const auto& monitor : monitors_) {
      bool suppressedByMonitor = false;
      monitor->MonitorOutput(self, message, suppressedByMonitor, tag, expand);
      suppress = suppress || suppressedByMonitor;
    }
  }
  if (suppress) return;
  ProcessStatusMessage(self, message, tag);
  RaiseStatusTag(tag);
}

void TKWAction::ProcessStatusMessage(const std::shared_ptr<IKWAction>& self, std::string& text, TStatusTag& tag) {
  // Runs with the message lock held. Messages the script sends through the action come back
  // here on the same thread: they are logged, but not scripted or buffered again.
  if (!inStatusMessageScript_) {
    inStatusMessageScript_ = true;
    struct ClearFlag {
      bool& flag;
      ~ClearFlag() { flag = false; }
    } clear{inStatusMessageScript_};
    if (context_) {
      if (auto script = GetScriptToRun(StatusMessageScriptName())) {
        // The message object exists only for the script, so a message no script sees keeps
        // its text byte for byte.
        auto message = std::make_shared<TActionStatusMessageScriptImpl>(text, tag, std::string());
        SetScriptParam(*script, "Action", ScriptObjectOf(self));
        SetScriptParam(*script, "StatusMessage", ScriptObjectOf(message));
        RunEventScript(*this, "OnStatusMessage");
        text = message->GetMessageText();
        tag = message->GetStatusTag();
      }
      if (!suppressStatusMessages_ && logBuffer_) {
        try {
          logBuffer_->AddLine(text);
        } catch (const std::exception& e) {
          throw Exception("Could not send log message : " + ExceptionMessage(e) + " [" + text + "]");
        }
      }
    }
  }
  // The caller's own copy, which it reads no more.
  if (context_) context_->SendMessage(self, std::move(text), tag);
}

void TKWAction::SendMessageFromScript(const std::vector<TVariant>& arguments) {
  if (arguments.size() == 1) {
    SendMessage(arguments[0].ToString(), TStatusTag::Information);
  } else if (arguments.size() == 2) {
    const int32_t ordinal = arguments[1].ToInteger();
    // A number that is no tag logs as Information rather than as a tag that does not exist.
    const bool known = ordinal >= 0 && ordinal <= static_cast<int32_t>(TStatusTag::Debug);
    SendMessage(arguments[0].ToString(), known ? static_cast<TStatusTag>(ordinal) : TStatusTag::Information);
  }
}

// ---- Message groups.

void TKWAction::StartMessageGroup(const std::string& name, TMessageGroupType groupType, TStatusTag tag) {
  std::lock_guard lock(messageLock_);
  if (!context_ || suppressStatusMessages_) return;
  context_->SendStartMessageGroup(Self(), name, groupType, tag);
  tagStack_.push_back(tag);
}

void TKWAction::EndMessageGroup(TStatusTag tag) {
  std::lock_guard lock(messageLock_);
  if (tagStack_.empty() || !context_) return;
  context_->SendEndMessageGroup(Self(), tag);
  tagStack_.pop_back();
  RaiseStatusTag(tag);
}

void TKWAction::EndMessageGroup() {
  std::lock_guard lock(messageLock_);
  if (tagStack_.empty()) return;
  EndMessageGroup(tagStack_.back());
}

bool TKWAction::IsInMessageGroup() const {
  std::lock_guard lock(messageLock_);
  return !tagStack_.empty();
}

void TKWAction::RaiseStatusTag(TStatusTag tag) {
  if (!tagStack_.empty() && static_cast<int>(tagStack_.back()) < static_cast<int>(tag)) tagStack_.back() = tag;
}

// ---- Progress, metrics and titles.

void TKWAction::SendProgress(const std::string& statusText, int32_t progress) {
  if (IsConsoleHost()) return;
  std::lock_guard lock(messageLock_);
  if (progress == lastProgress_ && statusText.empty()) return;
  lastProgress_ = static_cast<uint8_t>(std::clamp(progress, 0, 100));
  if (context_) context_->SendProgress(Self(), statusText, progress);
}

void TKWAction::SendMetricInt(const std::string& category, const std::string& metric, int32_t value,
                              bool singleton) {
  std::lock_guard lock(messageLock_);
  if (context_) context_->SendMetricInt(Self(), category, metric, value, singleton);
}

void TKWAction::SendMetricString(const std::string& category, const std::string& metric, const std::string& value,
                                 bool singleton) {
  std::lock_guard lock(messageLock_);
  if (context_) context_->SendMetricString(Self(), category, metric, value, singleton);
}

void TKWAction::SetLogTitle(const std::string& text) {
  std::lock_guard lock(messageLock_);
  if (context_) context_->SendSetLogTitleMessage(text);
}

}  // namespace quillon
