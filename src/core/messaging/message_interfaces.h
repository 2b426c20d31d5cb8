// The message bus's interfaces: channels that producers post to, dispatchers that subscribe
// to channels and hand queued messages to their targets, and the helper producers post with.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/base/interface.h"
#include "core/messaging/message.h"
#include "core/messaging/message_pool.h"

namespace quillon {

class IMessageDispatcher;
class TChannelFanOut;
class TMessageTarget;

// Receives the text of an error that a handler raised.
using TOnErrorMethod = std::function<void(const std::string& errorMessage)>;
using TPostMessageProc = std::function<void(const std::shared_ptr<IMessage>& message)>;

// Hands a message to a channel's subscribers (TChannelFanOut::Post).
void PostToFanOut(TChannelFanOut& fanOut, const std::shared_ptr<IMessage>& message);

// What a producer obtains from a channel's GetQueue to post records of any type.
class TChannelHelper {
 public:
  // Raises EAssertionFailed when proc is empty.
  explicit TChannelHelper(TPostMessageProc proc);
  // Posts straight to a channel's subscribers, with no routine to call in between (a run posts
  // every message through here). Raises EAssertionFailed when fanOut is empty.
  explicit TChannelHelper(std::shared_ptr<TChannelFanOut> fanOut);

  // Copies the record into a new message (moves it, when handed over) and posts it.
  template <class TRecord>
  void PostMessage(TRecord&& record) const {
    using TWrapper = TQLMessageWrapper<std::remove_cvref_t<TRecord>>;
    Deliver(std::allocate_shared<TWrapper>(TMessageAllocator<TWrapper>(), std::forward<TRecord>(record)));
  }
  // Builds a record of type TRecord from args right in its message and posts it: a record
  // made by the caller would be moved in and then destroyed, a string at a time.
  template <class TRecord, class... Args>
  void Post(Args&&... args) const {
    using TWrapper = TQLMessageWrapper<TRecord>;
    Deliver(std::allocate_shared<TWrapper>(TMessageAllocator<TWrapper>(), std::in_place, std::forward<Args>(args)...));
  }

 private:
  void Deliver(const std::shared_ptr<IMessage>& message) const {
    if (fanOut_) {
      PostToFanOut(*fanOut_, message);
    } else {
      FPostMessageProc(message);
    }
  }

  std::shared_ptr<TChannelFanOut> fanOut_;  // or else the routine
  TPostMessageProc FPostMessageProc;
};

class IMessageChannel : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{1C1C844F-A48B-4546-8E5B-C0B056F6343A}";

  virtual bool GetEnabled() const = 0;
  virtual void SetEnabled(bool value) = 0;
  virtual std::string GetOwnerID() const = 0;
  virtual void SetOwnerID(const std::string& value) = 0;
  virtual TOnErrorMethod GetOnError() const = 0;
  virtual void SetOnError(TOnErrorMethod value) = 0;
  virtual bool GetIncludeParentID() const = 0;
  virtual void SetIncludeParentID(bool value) = 0;
  virtual TChannelHelper GetQueue() = 0;
  // The channel holds its subscribers; a dispatcher subscribed twice is held once.
  virtual void Subscribe(const std::shared_ptr<IMessageDispatcher>& dispatcher) = 0;
  virtual void UnSubscribe(const std::shared_ptr<IMessageDispatcher>& dispatcher) = 0;
  // Passes the text to the error hook, when one is set.
  virtual void HandleError(const std::string& errorMessage) = 0;
};

class IMessageChannelPost : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{63A6480D-67E5-42C3-853B-2E6843715BC4}";
  virtual void PostMessage(const std::shared_ptr<IMessage>& message) = 0;
};

class IMessageDispatcher : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{20D6B29C-242C-4BF5-BE2D-7CD755927BC5}";

  // Moves the subscription to the channel (empty: to none). The dispatcher holds the channel
  // only weakly.
  virtual void SetChannel(const std::shared_ptr<IMessageChannel>& channel) = 0;
  virtual std::shared_ptr<IMessageChannel> GetChannel() const = 0;
  // The target is not owned: its owner keeps it alive, and clears it here before it dies.
  // Once SetTarget has returned, no handler of the previous target runs any more, unless
  // SetTarget was called from inside one of them.
  virtual void SetTarget(TMessageTarget* target) = 0;
  virtual TMessageTarget* GetTarget() const = 0;
  virtual bool GetEnabled() const = 0;
  virtual void SetEnabled(bool value) = 0;
};

class IMessageDispatcherPost : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{58C8F6CF-C9B5-4EBB-9972-06B4902A43E2}";
  virtual void PostMessage(const std::shared_ptr<IMessage>& message) = 0;
};

}  // namespace quillon
