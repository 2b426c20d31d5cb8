// A project for tests of the layers below the project model: a name and the services it
// hands out, set by the test.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "core/project/project_interface.h"

namespace quillon::testing {

class FakeProject : public IKWProject {
 public:
  explicit FakeProject(std::string name = "") : name_(std::move(name)) {}

  std::string GetName() override { return name_; }
  std::shared_ptr<IPropertySetService> GetPropertySetService() override { return propertySets_; }
  std::shared_ptr<IKWFileSetService> GetFileSetAPI() override { return fileSets_; }

  void SetName(std::string name) { name_ = std::move(name); }
  void SetPropertySetService(std::shared_ptr<IPropertySetService> service) { propertySets_ = std::move(service); }
  void SetFileSetAPI(std::shared_ptr<IKWFileSetService> service) { fileSets_ = std::move(service); }

 private:
  std::string name_;
  std::shared_ptr<IPropertySetService> propertySets_;
  std::shared_ptr<IKWFileSetService> fileSets_;
};

}  // namespace quillon::testing
