// Helpers for tests of the flow-control actions: running an action once through its run
// cycle and a parent that holds a row of siblings (with the recording validation sinks).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"
#include "core/actions/fake_action_context.h"
#include "core/actions/recording_validation_errors.h"
#include "core/base/string_list.h"

namespace quillon::testing {

inline bool RunOnce(TKWAction& action, const std::shared_ptr<TFakeActionContext>& context) {
  action.StartAction(context);
  const bool result = action.DoExecute();
  action.EndAction(result);
  return result;
}

}  // namespace quillon::testing
