// Makes the dispatchers that subscribe to channels: threaded, or delivering on the host's
// main thread.
#pragma once

#include <memory>

#include "core/messaging/message_interfaces.h"

namespace quillon {

class MainThreadQueue;
class TMessagingControl;

class TMessageDispatcherFactory {
 public:
  static std::shared_ptr<IMessageDispatcher> CreateDispatcher(
      std::shared_ptr<TMessagingControl> control = nullptr);
  static std::shared_ptr<IMessageDispatcher> CreateUIDispatcher(
      std::shared_ptr<TMessagingControl> control = nullptr, MainThreadQueue* mainThread = nullptr);
};

}  // namespace quillon
