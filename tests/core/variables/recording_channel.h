// A channel that keeps the variable-change records posted on it, in order, for namespace tests.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/messaging/message_interfaces.h"
#include "core/messaging/message_records.h"

namespace quillon::testing {

// Only the enabled flag and the records have any effect; the owner is a fixed text and the
// remaining setters do nothing. The mutex guards the records but not the flag, so change the flag
// only while no other thread uses the channel.
class RecordingChannel : public IMessageChannel {
 public:
  bool GetEnabled() const override { return enabled; }
  void SetEnabled(bool value) override { enabled = value; }
  std::string GetOwnerID() const override { return "{OWNER}"; }
  void SetOwnerID(const std::string&) override {}
  TOnErrorMethod GetOnError() const override { return {}; }
  void SetOnError(TOnErrorMethod) override {}
  bool GetIncludeParentID() const override { return false; }
  void SetIncludeParentID(bool) override {}
  TChannelHelper GetQueue() override {
    // The handler keeps a plain pointer to this channel, which must outlive the helpers it hands
    // out. It does not look at the enabled flag.
    return TChannelHelper([this](const std::shared_ptr<IMessage>& message) {
      // The cast is unchecked, so only variable-change messages may be posted here. The record is
      // copied and does not depend on the message afterwards.
      const auto* record = static_cast<const TCoreVariableChangeMessage*>(message->MessagePtr());
      std::lock_guard lock(mutex_);
      records_.push_back(*record);
    });
  }
  void Subscribe(const std::shared_ptr<IMessageDispatcher>&) override {}
  void UnSubscribe(const std::shared_ptr<IMessageDispatcher>&) override {}
  void HandleError(const std::string&) override {}

  // Returns a copy taken under the lock, so a test can walk through it while other threads go on
  // posting.
  std::vector<TCoreVariableChangeMessage> Records() const {
    std::lock_guard lock(mutex_);
    return records_;
  }
  void ClearRecords() {
    std::lock_guard lock(mutex_);
    records_.clear();
  }

  bool enabled = true;

 private:
  mutable std::mutex mutex_;
  std::vector<TCoreVariableChangeMessage> records_;
};

}  // namespace quillon::testing
