#include "quillon/unbound_actions.h"

#include "core/actions/custom/base_user_action.h"
#include "core/serialization/serializable.h"
#include "quillon/project_reread.h"

namespace quillon {

bool IsUnboundAction(const TReadObject& read, TUnboundAction& action) {
  auto* user = dynamic_cast<TKWBaseUserAction*>(read.Object.GetImplementation());
  // A bound action keeps its type ID; one that never found its definition has none.
  if (!user || !user->GetActionTypeID().empty()) return false;
  action = {read.Line, std::string(read.ObjectName), user->GetUnboundActionTypeID()};
  return true;
}

std::vector<TUnboundAction> FindUnboundActions(const std::string& projectFile) {
  std::vector<TUnboundAction> found;
  ReadProjectAgain(projectFile, {}, [&found](const TReadObject& read) {
    TUnboundAction action;
    if (IsUnboundAction(read, action)) found.push_back(std::move(action));
  });
  return found;
}

std::string UnboundActionText(const std::string& projectFile, const TUnboundAction& action,
                              const std::vector<std::string>& packagesSearched) {
  std::string text = projectFile + ":" + std::to_string(action.Line) + ": " + action.StoredName +
                     ": Action Definition (kwap) Missing for this action. ";
  if (action.TypeID.empty()) {
    text += "It has no action type ID (actiontypeid)";
  } else {
    text += "No loaded package defines its action type " + action.TypeID;
  }
  if (packagesSearched.empty()) return text + "; no action package is loaded";
  text += "; packages searched:";
  for (const std::string& package : packagesSearched) text += " " + package;
  return text;
}

}  // namespace quillon
