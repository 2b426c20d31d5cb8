// Where each child of a long child list stands, so the base action finds a child without
// searching the list. Internal to the base action's tree code.
#pragma once

#include <cstddef>
#include <unordered_map>

#include "core/actions/base_action.h"

namespace quillon {

struct TKWAction::TChildIndex {
  // Below this many children a search of the list costs less than the index's upkeep.
  static constexpr std::size_t kFromSize = 32;
  std::unordered_map<const IKWAction*, std::size_t> positions;
};

}  // namespace quillon
