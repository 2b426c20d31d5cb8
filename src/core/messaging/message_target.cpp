/*
 * Routes a record by its id, searching with find so that an unknown id adds no empty entry.
 */
#include "core/messaging/message_target.h"

namespace quillon {

void TMessageTarget::Dispatch(const TMessageHead& message) {
  const auto found = handlers_.find(message.MsgID);
  if (found != handlers_.end()) {
    found->second(message);
  } else {
    DefaultHandler(message);
  }
}

void TMessageTarget::DefaultHandler(const TMessageHead&) {}

}  // namespace quillon
