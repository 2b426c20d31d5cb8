/*
 * Keeps a project's objects in registration order and hands them out by name, by index or for
 * exclusive use. Two kinds of lock work together: listLock_ covers changes to the vector and the
 * look-up that starts an acquisition, while locks_ holds the per-object locks that may be kept
 * long after that look-up. The remaining reads go without listLock_, so they must not overlap with
 * a change to the list.
 */
#include "core/project/project_object_list_impl.h"

#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/base/variant.h"

namespace quillon {

namespace {

enum : DISPID { kGetCount = 200, kFindObjectByName = 201, kProjectObjects = 202 };

bool Matches(IProjectObject& object, const std::string& name, const std::string& category) {
  return SameText(object.Get_Category(), category) && SameText(object.Get_Name(), name);
}

}  // namespace

// Takes no lock itself because AddObject, DeleteObject and AquireObject call it with listLock_
// held, and locking a std::mutex twice on one thread is undefined.
int TKWProjectObjectList::IndexOf(const std::string& name, const std::string& category) const {
  for (std::size_t i = 0; i < FList.size(); ++i) {
    if (Matches(*FList[i], name, category)) return int(i);
  }
  return -1;
}

// Ignores the category, so when a file set and a property set share a name, the one registered
// first is returned.
std::shared_ptr<IProjectObject> TKWProjectObjectList::FindObjectByName(const std::string& name) {
  for (const auto& object : FList) {
    if (SameText(object->Get_Name(), name)) return object;
  }
  return nullptr;
}

// Valid indexes run from 0 to the count less one: with three objects, 2 is the last and 3 raises
// EListError.
std::shared_ptr<IProjectObject> TKWProjectObjectList::ProjectObjects(int index) {
  if (index < 0 || index >= GetCount()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return FList[std::size_t(index)];
}

// The duplicate check and the append share one lock, so two threads cannot both add the same name
// and category. A null or duplicate object is dropped without any sign to the caller.
void TKWProjectObjectList::AddObject(const std::shared_ptr<IProjectObject>& object) {
  if (!object) return;
  std::lock_guard guard(listLock_);
  if (IndexOf(object->Get_Name(), object->Get_Category()) < 0) FList.push_back(object);
}

void TKWProjectObjectList::DeleteObject(const std::string& name, const std::string& category) {
  std::lock_guard guard(listLock_);
  const int index = IndexOf(name, category);
  if (index >= 0) FList.erase(FList.begin() + index);
}

std::shared_ptr<IProjectObject> TKWProjectObjectList::GetObjectByName(const std::string& name,
                                                                      const std::string& category) {
  const int index = IndexOf(name, category);
  return index < 0 ? nullptr : FList[std::size_t(index)];
}

// The vector is declared before the guard because locals are destroyed in reverse order: the mutex
// is freed first, then the objects, whose destructors may thus call back into this list. The lock
// table is left alone, so an object held at this moment can still be released.
void TKWProjectObjectList::Clear() {
  std::vector<std::shared_ptr<IProjectObject>> gone;  // released after the lock
  std::lock_guard guard(listLock_);
  gone.swap(FList);
}

void TKWProjectObjectList::ResetObjects() {
  for (const auto& object : FList) object->Reset();
}

// An empty name is not reported as a duplicate; AddObject makes no such exception.
bool TKWProjectObjectList::IsDuplicateObject(const std::string& name, const std::string& category) {
  return !name.empty() && IndexOf(name, category) >= 0;
}

std::shared_ptr<IProjectObject> TKWProjectObjectList::AquireObject(const std::string& name,
                                                                   const std::string& category) {
  std::shared_ptr<IProjectObject> found;
  {
    std::lock_guard guard(listLock_);
    const int index = IndexOf(name, category);
    if (index < 0) return nullptr;
    // This copy keeps the object alive if another thread deletes it from the list during the wait
    // below.
    found = FList[std::size_t(index)];
  }
  // Waiting happens outside the list lock, so other objects stay available meanwhile.
  locks_.Acquire(found);
  return found;
}

void TKWProjectObjectList::ReleaseObject(const std::shared_ptr<IProjectObject>& object) {
  // The lock table knows what was taken through this list, also for an object deleted from
  // the list while held: giving that back keeps it from blocking others for ever.
  locks_.Release(object);
}

int TKWProjectObjectList::GetCount() { return int(FList.size()); }

DISPID TKWProjectObjectList::GetIDOfName(std::string_view name) {
  if (SameText(name, "Get_Count") || SameText(name, "Count")) return kGetCount;
  if (SameText(name, "FindObjectByName")) return kFindObjectByName;
  if (SameText(name, "ProjectObjects")) return kProjectObjects;
  return DISPID_UNKNOWN;
}

bool TKWProjectObjectList::InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) {
  const TVariant first = args.empty() ? TVariant() : args[0];
  switch (id) {
    case kGetCount:
      result = TVariant(Get_Count());
      return true;
    case kFindObjectByName:
      result = TVariant::FromDispatch(FindObjectByName(first.ToString()));
      return true;
    case kProjectObjects:
      result = TVariant::FromDispatch(ProjectObjects(first.ToInteger()));
      return true;
    default:
      return false;
  }
}

}  // namespace quillon
