#include "core/actions/action_interfaces.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "core/actions/action_script_interfaces.h"
#include "core/actions/breakpoint_interfaces.h"
#include "core/actions/output_monitor_interfaces.h"
#include "core/contracts/action_context_interface.h"
#include "platform/actionctx/property_store.h"

namespace quillon {
namespace {

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with upper-case hex digits.
bool IsGuidText(std::string_view text) {
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
  for (size_t i = 1; i < 37; ++i) {
    const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
    const char c = text[i];
    if (dash ? c != '-' : !(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F'))) {
      return false;
    }
  }
  return true;
}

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
  std::set<std::string_view> seen;
  for (std::string_view iid : iids) {
    EXPECT_TRUE(IsGuidText(iid)) << iid;
    EXPECT_TRUE(seen.insert(iid).second) << "duplicate " << iid;
  }
  EXPECT_FALSE(seen.count(ISerializable::IID));
}

}  // namespace
}  // namespace quillon
