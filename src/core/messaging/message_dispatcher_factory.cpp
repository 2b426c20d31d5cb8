/*
 * Builds the concrete dispatchers with make_shared and returns them as IMessageDispatcher, so
 * callers need not name either class. control is moved on, while mainThread stays a raw pointer
 * with no ownership taken here.
 */
#include "core/messaging/message_dispatcher_factory.h"

#include <utility>

#include "core/messaging/threaded_message_dispatcher.h"
#include "core/messaging/ui_message_dispatcher.h"

namespace quillon {

std::shared_ptr<IMessageDispatcher> TMessageDispatcherFactory::CreateDispatcher(
    std::shared_ptr<TMessagingControl> control) {
  return std::make_shared<TThreadedMessageDispatcher>(std::move(control));
}

std::shared_ptr<IMessageDispatcher> TMessageDispatcherFactory::CreateUIDispatcher(
    std::shared_ptr<TMessagingControl> control, MainThreadQueue* mainThread) {
  return std::make_shared<TUIMessageDispatcher>(std::move(control), mainThread);
}

}  // namespace quillon
