#include "core/messaging/message_interfaces.h"

#include "core/base/exception.h"

namespace quillon {

TChannelHelper::TChannelHelper(TPostMessageProc proc) : FPostMessageProc(std::move(proc)) {
  if (!FPostMessageProc) throw EAssertionFailed("proc cannot be nil!");
}

}  // namespace quillon
