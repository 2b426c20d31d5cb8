#include "core/actions/action_interfaces.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "core/actions/action_context.h"

namespace quillon {
namespace {

// Registries key interfaces by IID: a copied identity would make two interfaces one.
TEST(ActionInterfaces, IdentitiesAreDistinctGuids) {
  const std::string_view iids[] = {
      IKWAction::IID, IRootAction::IID, IKWActionContext::IID, IKWActionInternal::IID,
      IKWVariableResolve::IID, IKWActionValidation::IID, IKWCustomActionEvents::IID,
      IKWActionNeedsRuntimeReset::IID, IActionRenameVariableReferences::IID,
      IKWCustomUnusedVariableSearch::IID, IActionSearchInternals::IID,
      IKWDotNetBackedAction::IID, IKWWaitAction::IID, IKWTimeoutAction::IID,
      IDecisionAction::IID, ITargetsRunning::IID, IKWActionScriptParameter::IID,
      IKWActionScriptParams::IID, IKWActionScript::IID, IKWActionValidationError::IID,
      IKWActionValidateErrorList::IID, IActionBreakPoint::IID, IActionBreakPointList::IID,
      IKWIteratorAction::IID, IKWExitLoopAction::IID, IKWTryAction::IID, IKWCatchAction::IID,
      IKWFinallyAction::IID, IKWEndAction::IID, IKWSwitchAction::IID, IKWAsyncGroupAction::IID,
      IKWIncludeProjectAction::IID, IKWCustomUserAction::IID, IKWRunActionListAction::IID,
      IKWActionOutputMonitor::IID, IHasPropertyStore::IID};
  const std::regex guid(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\})");
  std::set<std::string_view> seen;
  for (std::string_view iid : iids) {
    EXPECT_TRUE(std::regex_match(iid.begin(), iid.end(), guid)) << iid;
    EXPECT_TRUE(seen.insert(iid).second) << "duplicate " << iid;
  }
  EXPECT_FALSE(seen.count(ISerializable::IID));
}

}  // namespace
}  // namespace quillon
