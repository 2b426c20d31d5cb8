// How the objects of a project are found: the project's object list, the service that also
// asks the including project, and the editor's view of the project being edited.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/serialization/project_object.h"

namespace quillon {

class IKWProject;

// The list as scripts see it.
class IProjectObjectList : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{1CB84F2C-98F3-4978-A27B-0480176E5B4B}";
  virtual int Get_Count() = 0;
  // The first object of that name in any category; none when absent.
  virtual std::shared_ptr<IProjectObject> FindObjectByName(const std::string& name) = 0;
  // Raises EListError for an index outside the list.
  virtual std::shared_ptr<IProjectObject> ProjectObjects(int index) = 0;
};

// The list as its project sees it. Objects match a name and category when both equal the
// given ones without regard to case; the first match wins.
class IKWProjectObjectListPrvIntf : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{E8143366-67E0-425E-8FFE-19E14D4A942E}";
  // Appends the object unless one of the same category and name is listed; none is ignored.
  virtual void AddObject(const std::shared_ptr<IProjectObject>& object) = 0;
  virtual void DeleteObject(const std::string& name, const std::string& category) = 0;
  virtual std::shared_ptr<IProjectObject> GetObjectByName(const std::string& name, const std::string& category) = 0;
  virtual void Clear() = 0;
  // Reset on every object, in list order.
  virtual void ResetObjects() = 0;
  // False for an empty name.
  virtual bool IsDuplicateObject(const std::string& name, const std::string& category) = 0;
  // Takes the object's own lock for the caller, waiting while another thread holds it; none,
  // and no lock, when it is not listed. The holding thread may take it again.
  virtual std::shared_ptr<IProjectObject> AquireObject(const std::string& name, const std::string& category) = 0;
  // Gives back one hold of that very object (by identity); ignored when not listed or not held.
  virtual void ReleaseObject(const std::shared_ptr<IProjectObject>& object) = 0;
  virtual int GetCount() = 0;
};

class IProjectObjectService : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{F1BA2AB9-6D41-4777-B8C3-4DDB39214158}";
  // Registration works on the service's own list only, never on the including project's.
  virtual void RegisterObject(const std::shared_ptr<IProjectObject>& object) = 0;
  virtual void UnRegisterObject(const std::shared_ptr<IProjectObject>& object) = 0;
  // The object of that name and category, in the own list first and then through the
  // including project; none when neither has it. Takes no lock.
  virtual std::shared_ptr<IProjectObject> GetRegisteredObject(const std::string& name, const std::string& category) = 0;
  // The own list's answer only.
  virtual bool IsDuplicateObject(const std::string& name, const std::string& category) = 0;
  // The same look-up, but the object's own lock is taken for the caller first, waiting while
  // another user holds it; none, and no lock, when neither project has the object. The caller
  // hands the object back with ReleaseObject on every path (TProjectObjectGuard does).
  virtual std::shared_ptr<IProjectObject> AquireProjectObject(const std::string& name, const std::string& category) = 0;
  // Gives back the lock AquireProjectObject took, in the own list and in the including
  // project's; an object that is not registered, or not taken, is ignored.
  virtual void ReleaseObject(const std::shared_ptr<IProjectObject>& object) = 0;
};

// The editor's view of the project being edited.
class IProjectObjectDesignService : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{780B4FD9-B9F4-4587-941B-4575E74C3CEC}";
  virtual std::shared_ptr<IProjectObject> GetRegisteredObject(const std::string& name, const std::string& category) = 0;
  // A new list of the edited project's objects of that category (compared without case).
  virtual std::shared_ptr<IProjectObjectList> GetObjectList(const std::string& category) = 0;
};

// Points a design service at the project being edited.
class IKWProjectObjectServiceImpl : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{C84A6B0C-4804-4E8E-B4C5-439C16C93F98}";
  virtual void SetProject(const std::shared_ptr<IKWProject>& project) = 0;
};

// None unless the editor host has installed its services.
std::shared_ptr<IProjectObjectDesignService> KWProjectObjectDesignServices();
void SetKWProjectObjectDesignServices(std::shared_ptr<IProjectObjectDesignService> services);

}  // namespace quillon
