/*
 * Stands in for a root project while keeping a separate list of its own objects. The constructor
 * builds that list and hands it to the object, property-set and file-set services together with
 * access to the root. Queries prefer own objects and fall back on the root's, whereas new
 * registrations through the object service stay in the own list.
 */
#include "core/project/project_proxy.h"

#include "core/base/reflection/class_builder.h"
#include "core/project/project_object_list_impl.h"
#include "core/project/project_object_service.h"
#include "core/variables/filesets/fileset_automation.h"
#include "core/variables/filesets/fileset_list.h"
#include "core/variables/propertysets/property_set_service.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TProjectProxy) {}

// The root must not be null, as it is dereferenced here and in most methods below without a check.
// The object service has to exist before the file-set service, which receives it.
TProjectProxy::TProjectProxy(std::shared_ptr<IKWProject> rootProject) : FProject(std::move(rootProject)) {
  auto objects = std::make_shared<TKWProjectObjectList>();
  FProjObjList = objects;
  auto objectService = std::make_shared<TKWProjectObjectServiceImpl>(objects, FProject);
  FProjectObjectService = objectService;
  FPropertySetService = std::make_shared<TKWPropertySetServiceImpl>(objects, FProject->GetProjectObjectList(),
                                                                    FProject->GetProjectObjectService());
  FFileSetService = std::make_shared<TKWFileSetServiceImpl>(objects, FProject, objectService);
}

// Drops the services before the root and the list they were built on, whatever order the class
// declares its members in.
TProjectProxy::~TProjectProxy() {
  FFileSetService.reset();
  FPropertySetService.reset();
  FProjectObjectService.reset();
  FProject.reset();
  FProjObjList.reset();
}

// Builds a new list at each call. If the own list holds A and B and the root holds B, C and D, all
// of one category, the result is A, B, C, D with the own B.
std::shared_ptr<IProjectObjectList> TProjectProxy::GetProjectObjectList() {
  auto merged = std::make_shared<TKWProjectObjectList>();
  const int ownCount = FProjObjList->GetCount();
  auto own = std::dynamic_pointer_cast<IProjectObjectList>(FProjObjList);
  for (int i = 0; i < ownCount; ++i) merged->AddObject(own->ProjectObjects(i));
  // AddObject refuses a second object of the same category and name, so the own ones win.
  if (auto root = FProject->GetProjectObjectList()) {
    for (int i = 0; i < root->Get_Count(); ++i) merged->AddObject(root->ProjectObjects(i));
  }
  return merged;
}

// The proxy itself is the file-set service given out, so callers reach the look-ups below. If no
// shared_ptr owns the proxy, lock() yields null instead of throwing.
std::shared_ptr<IKWFileSetService> TProjectProxy::GetFileSetAPI() {
  return std::dynamic_pointer_cast<IKWFileSetService>(weak_from_this().lock());
}

void TProjectProxy::ResetProjectObjects() {
  FProject->ResetProjectObjects();
  FProjObjList->ResetObjects();
}

std::shared_ptr<IKWFileSetList> TProjectProxy::GetFileSetList() { return FileSetListOf(*GetProjectObjectList()); }

std::shared_ptr<IKWFileSet> TProjectProxy::GetFileSetByName(const std::string& name) {
  if (auto own = std::dynamic_pointer_cast<IKWFileSet>(FProjObjList->GetObjectByName(name, std::string(kFileSetCategory)))) {
    return own;
  }
  auto root = FProject->GetFileSetAPI();
  return root ? root->GetFileSetByName(name) : nullptr;
}

int TProjectProxy::GetFileSetIndex(const std::string& name) {
  auto objects = GetProjectObjectList();
  if (const int own = FileSetIndexIn(*objects, name); own >= 0) return own;
  const int count = objects->Get_Count();
  auto root = FProject->GetFileSetAPI();
  const int index = root ? root->GetFileSetIndex(name) : -1;
  // Root indexes are shifted past the merged list: with a count of 5, root index 2 becomes 7, and
  // GetFileSetByIndex subtracts 5 again. Such an index is good only while the count stays the
  // same.
  return index < 0 ? -1 : index + count;
}

std::shared_ptr<IKWFileSet> TProjectProxy::GetFileSetByIndex(int index) {
  auto objects = GetProjectObjectList();
  const int count = objects->Get_Count();
  // The position counts objects of every category, so one that is not a file set gives null.
  if (index >= 0 && index < count) return std::dynamic_pointer_cast<IKWFileSet>(objects->ProjectObjects(index));
  auto root = FProject->GetFileSetAPI();
  return root ? root->GetFileSetByIndex(index - count) : nullptr;
}

}  // namespace quillon
