#include "quillon/list_references.h"

#include <algorithm>

#include "core/actions/flowcontrol/run_action_list_action.h"
#include "core/contracts/project_interface.h"
#include "core/contracts/target_interface.h"
#include "core/project/target_dependency.h"
#include "core/serialization/serializable.h"
#include "quillon/project_reread.h"

namespace quillon {

namespace {

bool HasList(const std::shared_ptr<ITargetCollection>& lists, const std::string& targetID) {
  return lists && !targetID.empty() && lists->GetListByTargetID(targetID) != nullptr;
}

std::string PlaceOf(const std::string& projectFile, const TReadObject& read) {
  std::string text = projectFile + ':' + std::to_string(read.Line);
  if (read.Column > 0) text += ':' + std::to_string(read.Column);
  return text + ": ";
}

std::string Quoted(const std::string& targetID) { return targetID.empty() ? "\"\" (none)" : targetID; }

}  // namespace

bool HasMissingDependency(IKWProject& project) {
  auto lists = project.GetActionLists();
  for (int i = 0; lists && i < lists->GetCount(); ++i) {
    auto list = lists->GetListByIndex(i);
    auto dependencies = list ? list->GetDependencies() : nullptr;
    if (!dependencies) continue;
    for (const auto& dependency : dependencies->GetItems()) {
      if (!HasList(lists, dependency->GetTargetID())) return true;
    }
  }
  return false;
}

std::vector<TMissingListReference> FindMissingListReferences(const std::string& projectFile, IKWProject& project,
                                                             bool withRunActionLists) {
  auto lists = project.GetActionLists();
  std::vector<TMissingListReference> found;
  // A list's dependencies are read before the list ends, which names them.
  std::size_t unnamed = 0;
  ReadProjectAgain(projectFile, {}, [&](const TReadObject& read) {
    TObject* object = read.Object.GetImplementation();
    if (auto* dependency = dynamic_cast<TTargetDependency*>(object)) {
      if (HasList(lists, dependency->GetTargetID())) return;
      found.push_back({read.Line, PlaceOf(projectFile, read) + "the action list \"\" depends on the action list " +
                                      Quoted(dependency->GetTargetID()) + ", which the project does not have"});
    } else if (auto* list = dynamic_cast<ITarget*>(object)) {
      const std::string name = "\"" + list->GetListName() + "\"";
      for (; unnamed < found.size(); ++unnamed) {
        std::string& text = found[unnamed].Text;
        const std::size_t at = text.find("\"\" depends on");
        if (at != std::string::npos) text.replace(at, 2, name);
      }
    } else if (auto* run = dynamic_cast<TRunActionListAction*>(object); run && withRunActionLists) {
      // An action without a list says so itself when validated.
      if (run->ActionListID.empty() || HasList(lists, run->ActionListID)) return;
      found.push_back({read.Line, PlaceOf(projectFile, read) + "Run Action List runs the action list " +
                                      run->ActionListID + ", which the project does not have"});
    }
  });
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.Line < b.Line; });
  return found;
}

}  // namespace quillon
