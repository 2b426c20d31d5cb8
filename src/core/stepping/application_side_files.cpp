// The application instance's side files, and the walks over every action that carry
// side-file state onto the actions and back.
#include <functional>
#include <set>

#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"
#include "core/actions/breakpoint.h"
#include "core/base/class_answer.h"
#include "core/contracts/project_interface.h"
#include "core/contracts/target_interface.h"
#include "core/logging/log_interfaces.h"
#include "core/project/project_debugging_info.h"
#include "core/serialization/qlxml_writer.h"
#include "core/serialization/serialization_registry.h"
#include "core/stepping/application.h"
#include "core/variables/global_namespace_manager.h"
#include "core/variables/variable_interfaces.h"
#include "platform/file_mutex.h"

namespace quillon {
namespace {

// Every action of every list, parent before children.
void ForEachAction(const std::shared_ptr<IKWProject>& project, const std::function<void(TKWAction&)>& visit) {
  if (!project) return;
  auto lists = project->GetActionLists();
  if (!lists) return;
  // A std::function rather than auto, because the lambda has to call itself by name. A null
  // action, or one without a base action, is skipped together with its subtree.
  std::function<void(const std::shared_ptr<IKWAction>&)> walk = [&](const std::shared_ptr<IKWAction>& action) {
    TKWAction* node = action ? action->BaseAction() : nullptr;
    if (!node) return;
    visit(*node);
    for (int32_t i = 0; i < node->GetChildActionCount(); ++i) walk(node->GetChildAction(i));
  };
  for (int32_t i = 0; i < lists->GetCount(); ++i) {
    if (auto list = lists->GetListByIndex(i)) walk(list->GetRootAction());
  }
}


}  // namespace

// Works from the leaves up: children are checked first, then the action itself. An action without
// a definition throws EDefinitionNotFound, which its parent's loop catches in order to remove it;
// for a root action the exception reaches the caller.
void TKWApplication::CheckForCustomActionsMissingDefn(const std::shared_ptr<IKWAction>& action) {
  TKWAction* node = action ? action->BaseAction() : nullptr;
  if (!node) return;
  // The index advances only past a child that stays. With children A, B, C and B undefined,
  // removing B at index 1 moves C to index 1, where the next round checks it.
  for (int32_t i = 0; i < node->GetChildActionCount();) {
    auto child = node->GetChildAction(i);
    try {
      CheckForCustomActionsMissingDefn(child);
      ++i;
    } catch (const EDefinitionNotFound&) {
      node->RemoveChildAction(child);
    }
  }
  // Every action of a project loaded passes here: the answer is remembered per class.
  if (!ClassImplements<IKWCustomUserAction>(*action) || !node->GetActionTypeID().empty()) return;
  bool abort = false;
  const std::string name = node->GetDescription();
  // The callback may set abort to refuse the project. Without a callback abort stays false and the
  // action is dropped.
  if (FKWAPDefnNotFoundProc) FKWAPDefnNotFoundProc(name, abort);
  // Thrown as a plain Exception, so the parents' handlers for EDefinitionNotFound let it through
  // and the whole check stops.
  if (abort) throw Exception("KWAP Definition not found for action: " + name);
  throw EDefinitionNotFound("Definition not found for : " + name);
}

void TKWApplication::SaveProjectInfo() {
  // A project that was never given a file name has no place for side files, so this returns
  // without an error.
  if (!FProject || FProject->GetFileName().empty()) return;
  auto latest = FLogFile ? FLogFile->GetLatestBuildHistoryItem() : nullptr;
  if (latest) {
    FProject->ProjectInfoApplyProjectProperties(latest->GetStartTime(), latest->GetRunTime(), latest->GetResult(),
                                                latest->GetBuildID());
  } else {
    // With no recorded run, zero times, a successful result and an empty build ID are stored.
    FProject->ProjectInfoApplyProjectProperties(0, 0, true, "");
  }
  try {
    FProject->SaveProjectInfo();
  } catch (const EAccessViolation&) {
    // Rethrown unchanged so that it keeps its type; other standard exceptions are wrapped with the
    // project's file name.
    throw;
  } catch (const std::exception& failure) {
    throw Exception("Unable to save project information: " + FProject->GetFileName() + " : " + failure.what());
  }
}

void TKWApplication::SaveProjectDebuggingInfo() {
  if (!FProject || FProject->GetFileName().empty()) return;
  try {
    // Set again before each save, as the project may have been renamed since its debugging
    // information was loaded.
    FProject->ProjectDebuggingInfo().SetProjectFilename(FProject->GetFileName());
    FProject->ProjectDebuggingInfo().Save();
  } catch (const EAccessViolation&) {
    throw;
  } catch (const std::exception& failure) {
    throw Exception("Unable to save project debugging information: " + FProject->GetFileName() + " : " +
                    failure.what());
  }
}

// Refreshes the project's own copies only. Folded nodes and breakpoints reach the actions through
// LoadActionSideStates, which is not called here.
void TKWApplication::LoadProjectInfo() {
  if (!FProject || FProject->GetFileName().empty()) return;
  TFileMutex lock;
  lock.Acquire(FProject->GetFileName());
  FProject->LoadProjectInfo(false);
  // Unreadable debugging information is tolerated, as in LoadProject, while a failure to load the
  // project info above still propagates.
  try {
    FProject->ProjectDebuggingInfo().Load();
  } catch (const std::exception&) {
  }
}

void TKWApplication::LoadWatchList() {
  if (FProject) FProject->ProjectInfoGetWatchesList(FWatchList);
}

// SaveProject does not call this, so a changed watch list has to be handed over separately.
void TKWApplication::SaveWatchList() {
  if (FProject) FProject->ProjectInfoSetWatchesList(FWatchList);
}

void TKWApplication::LoadActionSideStates() {
  if (!FProject) return;
  TStringList collapsed;
  FProject->ProjectInfoGetCollapsedNodeStates(collapsed);
  std::set<std::string> ids(collapsed.begin(), collapsed.end());
  auto breakpoints = FProject->ProjectDebuggingInfo().GetBreakpoints();
  const bool anyBreakpoint = breakpoints && breakpoints->GetCount() > 0;
  // One walk for the three: a project can hold actions by the ten thousand, and a walk that
  // touches each of them costs more in memory reads than in what it does with each.
  ForEachAction(FProject, [&](TKWAction& action) {
    // Most projects have no folded node: then no action's ID is made to be looked for.
    action.SetNodeCollapsed(!ids.empty() && ids.count(action.GetObjectID()) > 0);
    if (anyBreakpoint) {
      // The ID is fetched once per action, not once per breakpoint compared.
      const std::string id = action.GetObjectID();
      for (int i = 0; i < breakpoints->GetCount(); ++i) {
        auto breakpoint = breakpoints->GetByIndex(i);
        if (breakpoint && breakpoint->GetActionID() == id) {
          action.AssignBreakPoint(breakpoint);
          // The first breakpoint with a matching ID wins; later ones for the same action are
          // ignored.
          break;
        }
      }
    }
    action.LoadDynamicProperties();
  });
}

void TKWApplication::SaveCollapsedNodeStates() {
  if (!FProject) return;
  // A set drops duplicate IDs and yields them sorted, so the stored list does not depend on the
  // order of the walk.
  std::set<std::string> ids;
  ForEachAction(FProject, [&](TKWAction& action) {
    if (action.GetNodeCollapsed()) ids.insert(action.GetObjectID());
  });
  TStringList collapsed;
  for (const std::string& id : ids) collapsed.Add(id);
  FProject->ProjectInfoSetCollapsedNodeStates(collapsed);
}

// Rebuilds the list from the actions themselves, so the breakpoint of a deleted action disappears
// with it.
void TKWApplication::SaveBreakpoints() {
  if (!FProject) return;
  TActionBreakPointList list;
  ForEachAction(FProject, [&](TKWAction& action) {
    if (auto breakpoint = action.GetBreakPoint()) list.Add(breakpoint);
  });
  FProject->ProjectDebuggingInfo().SetBreakpoints(list);
}

std::shared_ptr<IInterface> TKWApplication::ExportProjectAsXML(bool includeEnvirVars, bool includeSystemVars) {
  if (!FProject) return nullptr;
  // Renames the project in memory to its bare file name before it is serialised, and the name
  // stays after the export.
  FProject->SetName(FFileName.substr(FFileName.find_last_of("/\\") + 1));
  auto writer = std::make_shared<TQLXMLWriter>();
  writer->WriteRootObject(std::dynamic_pointer_cast<ISerializable>(FProject));
  if (includeEnvirVars) {
    auto environment = FEnvironmentVariables;
    // An instance without an environment namespace of its own looks for one through its
    // application variables. If neither has one, that part is left out.
    if (!environment && FApplicationVariables) environment = FApplicationVariables->ResolveNamespace("Environment");
    if (environment) {
      // Reloaded just before writing, so the export shows the current environment and not the
      // values of an earlier load.
      TCoreGlobalVariableNamespaceManager::Service()->ReloadEnvironmentVariables(environment);
      writer->WriteObject(std::dynamic_pointer_cast<ISerializable>(environment));
    }
  }
  if (includeSystemVars && FApplicationVariables) {
    writer->WriteObject(std::dynamic_pointer_cast<ISerializable>(FApplicationVariables));
  }
  return writer;
}

}  // namespace quillon
