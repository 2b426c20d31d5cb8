// What the command-line runner prints while a project runs: each action's log title, its
// status messages indented under it, the action lists' status messages, and which action
// failed the build. Fed on the main thread by the instance's message dispatcher. Quiet, it
// prints only warnings and errors, each action's under its title.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/messaging/message_target.h"

namespace quillon {

struct TCoreActionStartMessage;
struct TCoreActionStatusMessage;
struct TCoreActionEndMessage;
struct TCoreTargetStatusMessage;
struct TCoreBuildEndMessage;

class TConsoleOutput : public TMessageTarget {
 public:
  explicit TConsoleOutput(std::ostream& out, bool quiet = false);

  bool GetBuildEnded() const { return buildEnded_; }
  // The log title of the action the build end named as the one that failed; empty when the
  // build named none.
  const std::string& GetFailedActionTitle() const { return failedActionTitle_; }
  // The ID of the action the build end named as the one that failed; empty when none.
  const std::string& GetFailedActionID() const { return failedActionID_; }
  // Lines stay in the stream's buffer until the caller, about to wait for more messages,
  // flushes: a busy run then writes once a batch of messages instead of once an action.
  void Flush();

 private:
  void ActionStarted(const TCoreActionStartMessage& message);
  void ActionStatus(const TCoreActionStatusMessage& message);
  void ActionEnded(const TCoreActionEndMessage& message);
  void ListStatus(const TCoreTargetStatusMessage& message);
  void BuildEnded(const TCoreBuildEndMessage& message);
  // The key of one run of an action, its ID and instance, in a buffer the next call reuses.
  const std::string& InstanceKey(std::string_view actionID, int32_t instance);
  // Prints whole lines now, or keeps them with a hidden action until it ends.
  void Emit(const std::string& instanceKey, bool hidden, std::string_view lines);
  void Write(std::string_view lines);
  void RememberTitle(const std::string& instanceKey, const std::string& title);

  std::ostream& out_;
  const bool quiet_;
  // Buffers reused by every message, so a line costs no allocation once they have grown.
  std::string key_;
  std::string lines_;
  // Actions whose title a quiet console prints only before their first warning or error.
  std::map<std::string, bool> titlePending_;
  // Log titles of running and failed actions, so a failure reported at the end can be named.
  std::unordered_map<std::string, std::string> titles_;
  // The entry of an action that succeeded, taken out of titles_ for the next action to start.
  std::unordered_map<std::string, std::string>::node_type spareTitle_;
  // What hidden actions would have printed; shown only when they end in error.
  std::map<std::string, std::string> held_;
  bool buildEnded_ = false;
  std::string failedActionTitle_;
  std::string failedActionID_;
};

// Appends "indent Tag: line" and a line feed for each line of a status message's text.
void AppendIndentedStatusLines(std::string& lines, std::string_view tagWord, std::string_view text,
                               std::string_view indent);

}  // namespace quillon
