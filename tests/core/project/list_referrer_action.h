// A test action that names another action list by its ID, as Run Action List does, and is
// invalid while it names none.
#pragma once

#include <memory>
#include <string>

#include "core/actions/action_interfaces.h"
#include "core/actions/test_actions.h"

namespace quillon::testing {

class TListReferrerAction : public TTestAction, public IKWActionListReferrer {
 public:
  std::string GetReferencedActionListID() override { return listID; }
  void SetReferencedActionListID(const std::string& value) override { listID = value; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override {
    if (!listID.empty()) return true;
    error->AddError("ActionListID", "No action list chosen", nullptr);
    return false;
  }
  std::string listID;
};

}  // namespace quillon::testing
