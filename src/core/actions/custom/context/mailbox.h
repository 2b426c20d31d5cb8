// The mailbox custom code posts to while its action runs: the action that opened it receives
// each mail; mail after the opener closed it or went away is dropped.
#pragma once

#include <memory>

#include "core/contracts/custom_action_contract.h"

namespace quillon {

std::shared_ptr<ICustomActionMailbox> NewCustomActionMailbox();

}  // namespace quillon
