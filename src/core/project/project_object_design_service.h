// What an editor host installs so that design-time pages can list the objects of the project
// being edited (KWProjectObjectDesignServices); the engine itself never creates one.
#pragma once

#include <memory>
#include <string>

#include "core/scripting/interfaced_dispatch_wrapper.h"
#include "core/serialization/project_object_list.h"

namespace quillon {

// Script members: "GetObjectList" 200, "GetRegisteredObject" 201.
class TKWProjectObjectDesignServiceImpl : public TKWInterfacedDispatchWrapper,
                                          public IProjectObjectDesignService,
                                          public IKWProjectObjectServiceImpl {
 public:
  explicit TKWProjectObjectDesignServiceImpl(std::shared_ptr<IKWProject> project) : FProject(std::move(project)) {}

  void SetProject(const std::shared_ptr<IKWProject>& project) override { FProject = project; }
  // None without a project.
  std::shared_ptr<IProjectObject> GetRegisteredObject(const std::string& name, const std::string& category) override;
  // Raises Exception without a project.
  std::shared_ptr<IProjectObjectList> GetObjectList(const std::string& category) override;

 protected:
  DISPID GetIDOfName(std::string_view name) override;
  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override;

 private:
  std::shared_ptr<IKWProject> FProject;
};

}  // namespace quillon
