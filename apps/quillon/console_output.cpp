#include "quillon/console_output.h"

#include <charconv>

#include "core/base/reflection/enum_info.h"
#include "core/messaging/message_records.h"

namespace quillon {

namespace {

std::string_view TagWord(TStatusTag tag) {
  const auto& members = EnumInfo<TStatusTag>().Members();
  const auto ordinal = static_cast<std::size_t>(tag);
  return ordinal < members.size() ? std::string_view(members[ordinal]) : std::string_view();
}

bool IsWarningOrError(TStatusTag tag) { return tag == TStatusTag::Warning || tag == TStatusTag::Error; }

}  // namespace

void AppendIndentedStatusLines(std::string& lines, std::string_view tagWord, std::string_view text,
                               std::string_view indent) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.append(indent).append(tagWord).append(": ").append(line).push_back('\n');
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

TConsoleOutput::TConsoleOutput(std::ostream& out, bool quiet) : out_(out), quiet_(quiet) {
  Handle<TCoreActionStartMessage>([this](const TCoreActionStartMessage& m) { ActionStarted(m); });
  Handle<TCoreActionStatusMessage>([this](const TCoreActionStatusMessage& m) { ActionStatus(m); });
  Handle<TCoreActionEndMessage>([this](const TCoreActionEndMessage& m) { ActionEnded(m); });
  Handle<TCoreTargetStatusMessage>([this](const TCoreTargetStatusMessage& m) { ListStatus(m); });
  Handle<TCoreBuildEndMessage>([this](const TCoreBuildEndMessage& m) { BuildEnded(m); });
}

const std::string& TConsoleOutput::InstanceKey(std::string_view actionID, int32_t instance) {
  // The same text as InstanceIDText, without a new string each message.
  char digits[16];
  const auto [end, error] = std::to_chars(digits, digits + sizeof(digits), instance);
  key_.assign(actionID).append(digits, end);
  return key_;
}

void TConsoleOutput::Emit(const std::string& instanceKey, bool hidden, std::string_view lines) {
  if (hidden) {
    held_[instanceKey].append(lines);
    return;
  }
  Write(lines);
}

void TConsoleOutput::Write(std::string_view lines) {
  out_.write(lines.data(), static_cast<std::streamsize>(lines.size()));
}

void TConsoleOutput::Flush() { out_.flush(); }

void TConsoleOutput::RememberTitle(const std::string& instanceKey, const std::string& title) {
  if (spareTitle_.empty()) {
    titles_[instanceKey] = title;
    return;
  }
  spareTitle_.key() = instanceKey;
  spareTitle_.mapped() = title;
  auto inserted = titles_.insert(std::move(spareTitle_));
  if (!inserted.inserted) {
    // The same run of an action started twice: its latest title counts.
    inserted.position->second = title;
    spareTitle_ = std::move(inserted.node);
  }
}

void TConsoleOutput::ActionStarted(const TCoreActionStartMessage& message) {
  const std::string& key = InstanceKey(message.ActionID, message.ActionInstance);
  RememberTitle(key, message.ActionLogTitle);
  if (quiet_) {
    titlePending_[key] = true;
    return;
  }
  lines_.assign(message.ActionLogTitle).push_back('\n');
  Emit(key, message.ActionHidden, lines_);
}

void TConsoleOutput::ActionStatus(const TCoreActionStatusMessage& message) {
  if (quiet_ && !IsWarningOrError(message.Status)) return;
  lines_.clear();
  if (!quiet_ && !message.ActionHidden) {
    // Most lines: printed at once, under no key.
    AppendIndentedStatusLines(lines_, TagWord(message.Status), message.MessageText, "  ");
    Write(lines_);
    return;
  }
  const std::string& key = InstanceKey(message.ActionID, message.ActionInstance);
  if (quiet_) {
    if (auto pending = titlePending_.find(key); pending != titlePending_.end()) {
      lines_.assign(titles_[key]).push_back('\n');
      titlePending_.erase(pending);
    }
  }
  AppendIndentedStatusLines(lines_, TagWord(message.Status), message.MessageText, "  ");
  Emit(key, message.ActionHidden, lines_);
}

void TConsoleOutput::ActionEnded(const TCoreActionEndMessage& message) {
  const std::string& key = InstanceKey(message.ActionID, message.ActionInstance);
  if (!titlePending_.empty()) titlePending_.erase(key);
  // Only a failed action can be the one the build end names.
  if (message.ActionResult) {
    if (auto title = titles_.find(key); title != titles_.end()) spareTitle_ = titles_.extract(title);
  }
  if (!held_.empty()) {
    if (const auto held = held_.find(key); held != held_.end()) {
      const std::string lines = std::move(held->second);
      held_.erase(held);
      if (!message.ActionResult) Write(lines);
    }
  }
}

void TConsoleOutput::ListStatus(const TCoreTargetStatusMessage& message) {
  if (quiet_ && !IsWarningOrError(message.Status)) return;
  lines_.clear();
  AppendIndentedStatusLines(lines_, TagWord(message.Status), message.MessageText, "");
  Write(lines_);
}

void TConsoleOutput::BuildEnded(const TCoreBuildEndMessage& message) {
  buildEnded_ = true;
  failedActionTitle_.clear();
  failedActionID_.clear();
  if (message.BuildResult || message.ErrorActionID.empty()) return;
  failedActionID_ = message.ErrorActionID.View();
  const auto title = titles_.find(InstanceKey(message.ErrorActionID, message.ErrorActionInstance));
  if (title != titles_.end()) failedActionTitle_ = title->second;
}

}  // namespace quillon
