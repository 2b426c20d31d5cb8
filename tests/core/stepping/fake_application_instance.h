// An application instance for tests of the run engine: a project file name, a project and an
// action channel that keeps every message posted on it, in order; the rest answers empty.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/messaging/message_interfaces.h"
#include "core/messaging/message_records.h"
#include "core/project/stub_application_instance.h"

namespace quillon::testing {

class RecordingActionChannel : public IMessageChannel {
 public:
  bool GetEnabled() const override { return true; }
  void SetEnabled(bool) override {}
  std::string GetOwnerID() const override { return "{OWNER}"; }
  void SetOwnerID(const std::string&) override {}
  TOnErrorMethod GetOnError() const override { return {}; }
  void SetOnError(TOnErrorMethod) override {}
  bool GetIncludeParentID() const override { return false; }
  void SetIncludeParentID(bool) override {}
  TChannelHelper GetQueue() override {
    return TChannelHelper([this](const std::shared_ptr<IMessage>& message) {
      if (OnPost) OnPost(message->MessagePtr()->MsgID);
      std::lock_guard lock(mutex_);
      messages_.push_back(message);
    });
  }
  void Subscribe(const std::shared_ptr<IMessageDispatcher>&) override {}
  void UnSubscribe(const std::shared_ptr<IMessageDispatcher>&) override {}
  void HandleError(const std::string&) override {}

  std::vector<std::shared_ptr<IMessage>> Messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
  }
  std::vector<uint32_t> Ids() const {
    std::vector<uint32_t> ids;
    for (const auto& message : Messages()) ids.push_back(message->MessagePtr()->MsgID);
    return ids;
  }
  // The records of one type, copied, in order.
  template <class TRecord>
  std::vector<TRecord> Records() const {
    std::vector<TRecord> out;
    for (const auto& message : Messages()) {
      if (message->MessagePtr()->MsgID == TRecord::ID) out.push_back(*static_cast<const TRecord*>(message->MessagePtr()));
    }
    return out;
  }
  // The status records of one type, as "tag: text", in order.
  template <class TRecord>
  std::vector<std::string> StatusTexts() const {
    std::vector<std::string> texts;
    for (const auto& record : Records<TRecord>()) {
      texts.push_back(EnumTypeInfoOf(static_cast<TStatusTag*>(nullptr)).NameOf(int(record.Status)) + ": " +
                      record.MessageText);
    }
    return texts;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    messages_.clear();
  }

  // Told the ID of every message before it is kept; a throw here is a failing post.
  std::function<void(uint32_t)> OnPost;

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<IMessage>> messages_;
};

class FakeApplicationInstance : public StubApplicationInstance {
 public:
  explicit FakeApplicationInstance(std::string projectFileName = "")
      : StubApplicationInstance(nullptr, std::move(projectFileName)) {}

  std::shared_ptr<RecordingActionChannel> Channel = std::make_shared<RecordingActionChannel>();

  std::shared_ptr<IMessageChannel> GetActionMessageChannel() override { return Channel; }
};

}  // namespace quillon::testing
