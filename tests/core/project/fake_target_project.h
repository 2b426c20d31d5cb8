// A project that only offers its variables, enough for action lists to bind to.
#pragma once

#include <memory>
#include <string>

#include "core/project/project_interface.h"
#include "core/serialization/serializable_object.h"
#include "core/variables/namespace.h"

namespace quillon::testing {

class TFakeTargetProject : public TSerializableObject, public IKWProject {
 public:
  TFakeTargetProject() : variables_(std::make_shared<TVariableNamespace>()) {
    variables_->SetNameSpaceScope(TVariableScope::vtProject);
  }

  std::string GetName() override { return "fake"; }
  std::string GetFileName() override { return {}; }
  std::shared_ptr<IVariableNameSpace> GetVariables() override { return variables_; }
  TCryptoAlgorithm GetCryptoAlgorithm() const override { return TCryptoAlgorithm::AES256; }
  std::shared_ptr<IProjectObjectService> GetProjectObjectService() override { return nullptr; }
  std::shared_ptr<IPropertySetService> GetPropertySetService() override { return nullptr; }
  std::shared_ptr<IKWFileSetService> GetFileSetAPI() override { return nullptr; }
  void ProjectInfoActionPersistValue(const std::string&, const std::string&, const std::string&) override {}
  std::string ProjectInfoActionRetrieveValue(const std::string&, const std::string&) override { return {}; }
  void ProjectInfoActionClearPersistValues(const std::string&) override {}

 private:
  std::shared_ptr<TVariableNamespace> variables_;
};

}  // namespace quillon::testing
