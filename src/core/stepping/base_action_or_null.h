// The base action behind an action reference, or null for none or for an action not built on
// the base: the step machine reaches the run protocol through it.
#pragma once

#include <memory>

#include "core/actions/action_interfaces.h"

namespace quillon {

inline TKWAction* BaseActionOrNull(const std::shared_ptr<IKWAction>& action) {
  return action ? action->BaseAction() : nullptr;
}

}  // namespace quillon
