// A project for tests of the layers below the project model: a name, a file, variables and
// the services it hands out, set by the test, and an in-memory store of persisted values.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "core/project/project_interface.h"

namespace quillon::testing {

class FakeProject : public IKWProject {
 public:
  explicit FakeProject(std::string name = "") : name_(std::move(name)) {}

  std::string GetName() override { return name_; }
  std::string GetFileName() override { return fileName_; }
  std::shared_ptr<IVariableNameSpace> GetVariables() override { return variables_; }
  TCryptoAlgorithm GetCryptoAlgorithm() const override { return algorithm_; }
  std::shared_ptr<IProjectObjectService> GetProjectObjectService() override { return objects_; }
  std::shared_ptr<IPropertySetService> GetPropertySetService() override { return propertySets_; }
  std::shared_ptr<IKWFileSetService> GetFileSetAPI() override { return fileSets_; }
  void ProjectInfoActionPersistValue(const std::string& actionID, const std::string& name,
                                     const std::string& value) override {
    persisted_[{actionID, name}] = value;
  }
  std::string ProjectInfoActionRetrieveValue(const std::string& actionID, const std::string& name) override {
    auto found = persisted_.find({actionID, name});
    return found == persisted_.end() ? std::string() : found->second;
  }
  void ProjectInfoActionClearPersistValues(const std::string& actionID) override {
    std::erase_if(persisted_, [&](const auto& entry) { return entry.first.first == actionID; });
  }

  void SetName(std::string name) { name_ = std::move(name); }
  void SetFileName(std::string fileName) { fileName_ = std::move(fileName); }
  void SetVariables(std::shared_ptr<IVariableNameSpace> variables) { variables_ = std::move(variables); }
  void SetCryptoAlgorithm(TCryptoAlgorithm algorithm) { algorithm_ = algorithm; }
  void SetProjectObjectService(std::shared_ptr<IProjectObjectService> service) { objects_ = std::move(service); }
  void SetPropertySetService(std::shared_ptr<IPropertySetService> service) { propertySets_ = std::move(service); }
  void SetFileSetAPI(std::shared_ptr<IKWFileSetService> service) { fileSets_ = std::move(service); }
  const std::map<std::pair<std::string, std::string>, std::string>& Persisted() const { return persisted_; }

 private:
  std::string name_;
  std::string fileName_;
  std::shared_ptr<IVariableNameSpace> variables_;
  TCryptoAlgorithm algorithm_ = TCryptoAlgorithm::Blowfish;
  std::shared_ptr<IProjectObjectService> objects_;
  std::shared_ptr<IPropertySetService> propertySets_;
  std::shared_ptr<IKWFileSetService> fileSets_;
  std::map<std::pair<std::string, std::string>, std::string> persisted_;
};

}  // namespace quillon::testing
