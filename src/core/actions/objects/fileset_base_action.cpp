/*
 * Looks up the project's file set by name, holds it through a guard while the derived action's
 * operation runs, and turns exceptions from that operation into log messages and a false result.
 */
#include "core/actions/objects/fileset_base_action.h"

#include "core/base/reflection/class_builder.h"
#include "core/serialization/project_object_guard.h"
#include "core/variables/filesets/fileset_interfaces.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TFileSetBaseAction) {
  c.Property("FileSetName", &TFileSetBaseAction::GetFileSetName, &TFileSetBaseAction::SetFileSetName);
}

namespace {
const std::string kCategory = "FileSetObject";
}  // namespace

std::string TFileSetBaseAction::GetFormattedDescription() {
  return InternalGetActionName() + " [ " + FFileSetName + " ]";
}

// Also gives null when the object registered under the name is not a file set, or when there is no
// object service.
std::shared_ptr<IKWFileSet> TFileSetBaseAction::GetFileSet() {
  if (FFileSetName.empty()) return nullptr;
  auto service = GetProjectObjectService();
  if (!service) return nullptr;
  return std::dynamic_pointer_cast<IKWFileSet>(service->GetRegisteredObject(FFileSetName, kCategory));
}

bool TFileSetBaseAction::Execute() {
  if (FFileSetName.empty()) {
    SendMessage("File set name is not set", TStatusTag::Error);
    return false;
  }
  // Must outlive the operation, as the set is held through it.
  TProjectObjectGuard guard(GetProjectObjectService(), FFileSetName, kCategory);
  auto set = std::dynamic_pointer_cast<IKWFileSet>(guard.Get());
  if (!set) {
    SendMessage("File set object not found: " + FFileSetName, TStatusTag::Error);
    return false;
  }
  try {
    SendMessage("Using FileSet: " + FFileSetName, TStatusTag::Information);
    return DoFileSetOperation(*set);
  } catch (const std::exception& e) {
    // Lets go of the set before the messages are sent, so that logging the failure does not keep
    // it from others.
    guard.Release();
    SendMessage("File set operation failed:", TStatusTag::Error);
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  }
}

}  // namespace quillon
