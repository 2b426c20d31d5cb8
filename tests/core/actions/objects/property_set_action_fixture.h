// A project with one version-information property set "Ver" and a variable "OUT", for the
// property-set action tests; counts acquisitions so that a leaked lock shows.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/actions/base_action.h"
#include "core/base/string_list.h"
#include "core/base/variant.h"
#include "core/serialization/serializable_object.h"
#include "core/variables/namespace.h"
#include "core/variables/propertysets/version_property_sets.h"
#include "core/actions/fake_action_context.h"
#include "core/project/fake_project.h"
#include "core/serialization/fake_project_objects.h"

namespace quillon::testing {

// Keeps the project information in memory and counts its saves.
class TProjectRoot : public TSerializableObject, public FakeProject {
 public:
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> info;
  int saves = 0;

  void ProjectInfoPropertySetPersistValue(const std::string& set, const std::string& name,
                                          const std::string& value) override {
    info[set].emplace_back(name, value);
  }
  std::string ProjectInfoPropertySetRetrieveValue(const std::string& set, const std::string& name) override {
    for (const auto& [key, value] : info[set]) {
      if (key == name) return value;
    }
    return {};
  }
  void ProjectInfoPropertySetClearValues(const std::string& set) override { info.erase(set); }
  bool ProjectInfoPropertySetSectionExists(const std::string& set) override { return info.count(set) != 0; }
  void ProjectInfoPropertySetGetNames(const std::string& set, TStringList& names) override {
    for (const auto& entry : info[set]) names.Add(entry.first);
  }
  void SaveProjectInfo() override { ++saves; }
};

// Counts how often the set is taken and given back, so a leaked lock shows.
class TCountingObjects : public TFakeProjectObjects {
 public:
  int acquired = 0, released = 0;
  std::shared_ptr<IProjectObject> AquireProjectObject(const std::string& name, const std::string& category) override {
    auto object = TFakeProjectObjects::AquireProjectObject(name, category);
    if (object) ++acquired;
    return object;
  }
  void ReleaseObject(const std::shared_ptr<IProjectObject>& object) override {
    ++released;
    TFakeProjectObjects::ReleaseObject(object);
  }
};

// A set that refuses one value, as a set with a typed property refuses bad text.
class TPickySet : public TKWWin32VersionInfoPropertySet {
 public:
  void SetPropertyAsString(const std::string& name, const std::string& value, bool raise) override {
    if (value == "boom") throw std::runtime_error("refused");
    TKWWin32VersionInfoPropertySet::SetPropertyAsString(name, value, raise);
  }
};

class PropertySetActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    objects_ = std::make_shared<TCountingObjects>();
    project_ = std::make_shared<TProjectRoot>();
    project_->SetProjectObjectService(objects_);
    variables_ = std::make_shared<TVariableNamespace>();
    variables_->AddVariable("OUT", "", TVariableType::btString, "", "", false, false, false, "", "");
    project_->SetVariables(variables_);
    set_ = std::make_shared<TPickySet>();
    set_->SetName("Ver");
    objects_->objects.push_back(set_);
  }

  template <class A>
  std::shared_ptr<A> Make(const std::string& setName = "Ver") {
    auto action = std::make_shared<A>();
    action->SetRootObject(project_);
    if constexpr (requires { action->SetPropertySetName(setName); }) {
      if (!setName.empty()) action->SetPropertySetName(setName);
    }
    return action;
  }

  bool Run(TKWAction& action) {
    context_ = std::make_shared<TFakeActionContext>();
    action.StartAction(context_);
    const bool result = action.DoExecute();
    action.EndAction(result);
    return result;
  }

  std::string Variable(const std::string& name) { return variables_->GetVariableValue(name).ToString(); }

  std::shared_ptr<TCountingObjects> objects_;
  std::shared_ptr<TProjectRoot> project_;
  std::shared_ptr<TVariableNamespace> variables_;
  std::shared_ptr<TPickySet> set_;
  std::shared_ptr<TFakeActionContext> context_;
};

}  // namespace quillon::testing
