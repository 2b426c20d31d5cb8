#include "core/actions/flow_control_action.h"

#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWFlowControlAction) {}

void TKWFlowControlAction::GetHiddenProperties(TStringList& list) {
  TKWAction::GetHiddenProperties(list);
  list.Add("MaxRetryAttempts");
  list.Add("RetryCount");
  list.Add("RetryPauseInterval");
}

}  // namespace quillon
