// A named project object for tests of the project-object list and services: it counts the
// resets it is asked for.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "core/serialization/project_object.h"

namespace quillon::testing {

class TTestProjectObject : public IProjectObject {
 public:
  TTestProjectObject(std::string name, std::string category) : name_(std::move(name)), category_(std::move(category)) {}
  std::string Get_Category() override { return category_; }
  std::string Get_Name() override { return name_; }
  void Set_Name(const std::string& value) override { name_ = value; }
  void Reset() override { ++resets; }
  int resets = 0;

 private:
  std::string name_;
  std::string category_;
};

inline std::shared_ptr<TTestProjectObject> NewProjectObject(const std::string& name, const std::string& category) {
  return std::make_shared<TTestProjectObject>(name, category);
}

}  // namespace quillon::testing
