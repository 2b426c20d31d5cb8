/*
 * Checks a helper as it is built, so Deliver, which tests only fanOut_, can call the routine
 * without checking it.
 */
#include "core/messaging/message_interfaces.h"

#include "core/base/exception.h"

namespace quillon {

TChannelHelper::TChannelHelper(TPostMessageProc proc) : FPostMessageProc(std::move(proc)) {
  // Tests the member, since proc has been moved from.
  if (!FPostMessageProc) throw EAssertionFailed("proc cannot be nil!");
}

TChannelHelper::TChannelHelper(std::shared_ptr<TChannelFanOut> fanOut) : fanOut_(std::move(fanOut)) {
  if (!fanOut_) throw EAssertionFailed("proc cannot be nil!");
}

}  // namespace quillon
