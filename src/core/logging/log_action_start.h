// The row of an action that starts in a run, as the log database writes it: the action, the
// parent action and action list it hangs under, and what the row shows. Named fields, so the
// two identifiers of its parents can never trade places on the way down.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/base/datetime.h"
#include "core/types/action_types.h"

namespace quillon {

// The texts are views: the row lives for the one call that writes it.
struct TLogActionStart {
  std::string_view ActionID{};
  std::string_view OriginalActionID{};
  // Empty for an action straight under its action list.
  std::string_view ParentActionID{};
  std::string_view ActionListID{};
  std::string_view ActionName{};
  std::string_view ActionType{};
  std::string_view MessageText{};
  int32_t Instance = 0;
  int32_t ParentInstance = 0;
  int32_t ActionListInstance = 0;
  TKWActionStatus Status = bsReady;
  TDateTime DateTime = 0;
  bool Hidden = false;
};

}  // namespace quillon
