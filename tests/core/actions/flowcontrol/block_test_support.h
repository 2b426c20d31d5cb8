// Helpers for tests of the flow-control actions: running an action once through its run
// cycle, a parent that holds a row of siblings, and a validation entry that keeps its lines.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"
#include "core/actions/fake_action_context.h"
#include "core/base/string_list.h"

namespace quillon::testing {

inline bool RunOnce(TKWAction& action, const std::shared_ptr<TFakeActionContext>& context) {
  action.StartAction(context);
  const bool result = action.DoExecute();
  action.EndAction(result);
  return result;
}

// Keeps each problem as "caption=message".
class TRecordingValidationError : public IKWActionValidationError {
 public:
  void AddError(const std::string& caption, const std::string& message, const std::shared_ptr<IInterface>&) override {
    Lines.push_back(caption + "=" + message);
  }
  std::string GetActionID() override { return {}; }
  std::string GetActionListID() override { return {}; }
  std::string GetActionDesc() override { return {}; }
  std::string GetActionListName() override { return {}; }
  TStringList& GetErrors() override { return unused_; }
  std::string GetErrorOption(int) override { return {}; }
  void ClearErrors() override { Lines.clear(); }
  int GetImageIndex() override { return -1; }

  std::vector<std::string> Lines;

 private:
  TStringList unused_;
};

}  // namespace quillon::testing
