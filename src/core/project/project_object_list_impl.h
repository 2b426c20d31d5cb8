// The objects of one project (property sets, file sets, lists, XML documents) in the order
// they were registered, with a re-entrant lock per object for exclusive use across threads.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/scripting/interfaced_dispatch_wrapper.h"
#include "core/serialization/project_object_list.h"
#include "core/serialization/project_object_locks.h"

namespace quillon {

// Script members: "Count" and "Get_Count" 200, "FindObjectByName" 201, "ProjectObjects" 202.
// Adding, deleting and looking up take no lock: the defining action's thread or the host
// thread does that while no run goes on. Acquiring and releasing are safe across threads.
class TKWProjectObjectList : public TKWInterfacedDispatchWrapper,
                             public IProjectObjectList,
                             public IKWProjectObjectListPrvIntf {
 public:
  int Get_Count() override { return GetCount(); }
  std::shared_ptr<IProjectObject> FindObjectByName(const std::string& name) override;
  std::shared_ptr<IProjectObject> ProjectObjects(int index) override;

  void AddObject(const std::shared_ptr<IProjectObject>& object) override;
  void DeleteObject(const std::string& name, const std::string& category) override;
  std::shared_ptr<IProjectObject> GetObjectByName(const std::string& name, const std::string& category) override;
  void Clear() override;
  void ResetObjects() override;
  bool IsDuplicateObject(const std::string& name, const std::string& category) override;
  std::shared_ptr<IProjectObject> AquireObject(const std::string& name, const std::string& category) override;
  void ReleaseObject(const std::shared_ptr<IProjectObject>& object) override;
  int GetCount() override;

  // Whether the object's lock is held or awaited through this list.
  bool IsLocked(const std::shared_ptr<IProjectObject>& object) { return locks_.IsLocked(object); }

 protected:
  DISPID GetIDOfName(std::string_view name) override;
  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override;

 private:
  // Index of the first object of that name and category; -1 when none. The caller holds
  // the list lock where another thread may change the list.
  int IndexOf(const std::string& name, const std::string& category) const;

  std::mutex listLock_;
  std::vector<std::shared_ptr<IProjectObject>> FList;
  TProjectObjectLocks locks_;
};

}  // namespace quillon
