// The project-object service a project hands out: registration and look-up on the project's
// own list and, for the proxy of an included project, the root project's objects behind it.
#pragma once

#include <memory>
#include <string>

#include "core/scripting/interfaced_dispatch_wrapper.h"
#include "core/serialization/project_object_list.h"

namespace quillon {

// Script members: "RegisterObject" 201, "UnRegisterObject" 202, "GetRegisteredObject" 203,
// "IsDuplicateObject" 204, "AquireProjectObject" 205, "ReleaseObject" 206.
class TKWProjectObjectServiceImpl : public TKWInterfacedDispatchWrapper, public IProjectObjectService {
 public:
  // rootProject: none for a project's own service, the root project for a proxy's.
  explicit TKWProjectObjectServiceImpl(std::shared_ptr<IKWProjectObjectListPrvIntf> list,
                                       std::shared_ptr<IKWProject> rootProject = nullptr);

  void RegisterObject(const std::shared_ptr<IProjectObject>& object) override;
  void UnRegisterObject(const std::shared_ptr<IProjectObject>& object) override;
  std::shared_ptr<IProjectObject> GetRegisteredObject(const std::string& name, const std::string& category) override;
  bool IsDuplicateObject(const std::string& name, const std::string& category) override;
  std::shared_ptr<IProjectObject> AquireProjectObject(const std::string& name, const std::string& category) override;
  void ReleaseObject(const std::shared_ptr<IProjectObject>& object) override;

  const std::shared_ptr<IKWProject>& RootProject() const { return FRootProject; }

 protected:
  DISPID GetIDOfName(std::string_view name) override;
  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override;

 private:
  std::shared_ptr<IProjectObjectService> RootService() const;

  std::shared_ptr<IKWProjectObjectListPrvIntf> FProjObjList;
  std::shared_ptr<IKWProject> FRootProject;
};

}  // namespace quillon
