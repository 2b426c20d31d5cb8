#include "quillon/console_output.h"

#include "core/base/reflection/enum_info.h"
#include "core/messaging/message_records.h"

namespace quillon {

namespace {

std::string TagWord(TStatusTag tag) { return EnumInfo<TStatusTag>().NameOf(static_cast<int>(tag)); }

bool IsWarningOrError(TStatusTag tag) { return tag == TStatusTag::Warning || tag == TStatusTag::Error; }

}  // namespace

std::vector<std::string> IndentedStatusLines(const std::string& tagWord, const std::string& text,
                                             const std::string& indent) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(indent + tagWord + ": " + line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

TConsoleOutput::TConsoleOutput(std::ostream& out, bool quiet) : out_(out), quiet_(quiet) {
  Handle<TCoreActionStartMessage>([this](const TCoreActionStartMessage& m) { ActionStarted(m); });
  Handle<TCoreActionStatusMessage>([this](const TCoreActionStatusMessage& m) { ActionStatus(m); });
  Handle<TCoreActionEndMessage>([this](const TCoreActionEndMessage& m) { ActionEnded(m); });
  Handle<TCoreTargetStatusMessage>([this](const TCoreTargetStatusMessage& m) { ListStatus(m); });
  Handle<TCoreBuildEndMessage>([this](const TCoreBuildEndMessage& m) { BuildEnded(m); });
}

void TConsoleOutput::Emit(const std::string& instanceID, bool hidden, const std::vector<std::string>& lines) {
  if (hidden) {
    auto& held = held_[instanceID];
    held.insert(held.end(), lines.begin(), lines.end());
    return;
  }
  for (const std::string& line : lines) out_ << line << '\n';
}

void TConsoleOutput::Flush() { out_.flush(); }

void TConsoleOutput::ActionStarted(const TCoreActionStartMessage& message) {
  const std::string id = message.ActionInstanceID();
  titles_[id] = message.ActionLogTitle;
  if (quiet_) {
    titlePending_[id] = true;
    return;
  }
  Emit(id, message.ActionHidden, {message.ActionLogTitle});
}

void TConsoleOutput::ActionStatus(const TCoreActionStatusMessage& message) {
  const std::string id = message.ActionInstanceID();
  std::vector<std::string> lines = IndentedStatusLines(TagWord(message.Status), message.MessageText, "  ");
  if (quiet_) {
    if (!IsWarningOrError(message.Status)) return;
    if (auto pending = titlePending_.find(id); pending != titlePending_.end()) {
      lines.insert(lines.begin(), titles_[id]);
      titlePending_.erase(pending);
    }
  }
  Emit(id, message.ActionHidden, lines);
}

void TConsoleOutput::ActionEnded(const TCoreActionEndMessage& message) {
  const std::string id = message.ActionInstanceID();
  titlePending_.erase(id);
  // Only a failed action can be the one the build end names.
  if (message.ActionResult) titles_.erase(id);
  if (const auto held = held_.find(id); held != held_.end()) {
    const std::vector<std::string> lines = std::move(held->second);
    held_.erase(held);
    if (!message.ActionResult) Emit({}, false, lines);
  }
  Flush();
}

void TConsoleOutput::ListStatus(const TCoreTargetStatusMessage& message) {
  if (quiet_ && !IsWarningOrError(message.Status)) return;
  Emit({}, false, IndentedStatusLines(TagWord(message.Status), message.MessageText, ""));
}

void TConsoleOutput::BuildEnded(const TCoreBuildEndMessage& message) {
  buildEnded_ = true;
  failedActionTitle_.clear();
  failedActionID_.clear();
  if (message.BuildResult || message.ErrorActionID.empty()) return;
  failedActionID_ = message.ErrorActionID;
  const auto title = titles_.find(InstanceIDText(message.ErrorActionID, message.ErrorActionInstance));
  if (title != titles_.end()) failedActionTitle_ = title->second;
}

}  // namespace quillon
