// How the objects of a project are found: the project's object list, the service that also
// asks the including project, and the editor's view of the project being edited.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/serialization/project_object.h"

namespace quillon {

class IProjectObjectList : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{6A0F4C52-1B7E-4E0B-9A55-3C3E1F7D8B21}";
  virtual int Count() = 0;
  // Empty for an index outside the list.
  virtual std::shared_ptr<IProjectObject> GetObject(int index) = 0;
};

class IKWProjectObjectListPrvIntf : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{9D3C1E07-5F2A-4B8C-8E41-2A7B6C0D9F13}";
  // The first object whose category and name equal these without regard to case.
  virtual std::shared_ptr<IProjectObject> GetObjectByName(const std::string& name, const std::string& category) = 0;
};

class IProjectObjectService : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{C4E2B7A9-0D61-4F3E-B8A2-5E9F1C6D7A40}";
  // The registered object of that name and category, in the project's own list first and
  // then through the including project; none when neither has it. Takes no lock.
  virtual std::shared_ptr<IProjectObject> GetRegisteredObject(const std::string& name, const std::string& category) = 0;
  // The same look-up, but the object's own lock is taken for the caller first, waiting while
  // another user holds it; none, and no lock, when neither project has the object. The caller
  // hands the object back with ReleaseObject on every path.
  virtual std::shared_ptr<IProjectObject> AquireProjectObject(const std::string& name, const std::string& category) = 0;
  // Gives back the lock AquireProjectObject took, in the own list and in the including
  // project's; an object that is not registered, or not taken, is ignored.
  virtual void ReleaseObject(const std::shared_ptr<IProjectObject>& object) = 0;
};

// The editor's view of the project being edited.
class IKWProjectObjectDesignServices : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{2F8B6D13-7C4A-4E95-A0B1-8D3E5F7C9A62}";
  // A new list of the edited project's objects of that category (compared without case).
  virtual std::shared_ptr<IProjectObjectList> GetObjectList(const std::string& category) = 0;
};

// None unless the editor host has installed its services.
std::shared_ptr<IKWProjectObjectDesignServices> KWProjectObjectDesignServices();
void SetKWProjectObjectDesignServices(std::shared_ptr<IKWProjectObjectDesignServices> services);

}  // namespace quillon
