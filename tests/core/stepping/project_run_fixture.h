// A fixture for tests of project runs: a real project with action lists of traced actions, an
// application instance whose action channel keeps every run message, and a stepper.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/actions/root_action.h"
#include "core/project/validation_error_list.h"
#include "core/ioc/core_ioc.h"
#include "core/messaging/message_records.h"
#include "core/project/project.h"
#include "core/project/target.h"
#include "core/project/target_collection.h"
#include "core/project/target_dependency.h"
#include "core/project/target_parameter.h"
#include "core/scripting/scripting_services_fixture.h"
#include "core/stepping/fake_application_instance.h"
#include "core/stepping/runner_test_actions.h"
#include "core/stepping/stepper.h"
#include "core/variables/filesets/fileset_list.h"
#include "core/variables/namespace.h"
#include "core/variables/target_param_values.h"
#include "core/variables/variable.h"

namespace quillon::testing {

class ProjectRunFixture : public ScriptingServicesFixture<> {
 protected:
  void SetUp() override {
    ScriptingServicesFixture::SetUp();
    RegisterNamespaceTypes();
    RegisterVariableTypes();
    RegisterCoreFileSets();
    RegisterTargetTypes();
    RegisterTargetDependencyTypes();
    RegisterTargetParamValueTypes();
    RegisterRootAction();
    TKWActionValidateErrorList::RegisterTypes();
    TKWProject::RegisterTypes();
    project_ = TKWProject::New();
    for (const char* name : {"ERRORCOUNT", "TQRUNERRORS", "IGNOREDERRORS", "TQIGNOREDRUNERRORS"}) {
      project_->GetVariables()->AddVariable(name, "", btString, "", "0", false, false, false, "", "");
    }
    instance_->Project = project_;
  }
  void TearDown() override {
    project_.reset();
    instance_->Project.reset();
    ScriptingServicesFixture::TearDown();
  }

  // The start list "Default", or a new list whose TargetID and name are `id`.
  std::shared_ptr<ITarget> List(const std::string& id) {
    auto lists = project_->GetActionLists();
    if (id == "Default") return lists->GetStartActionList();
    if (auto known = lists->GetListByTargetID(id)) return known;
    auto list = std::make_shared<TTarget>();
    list->SetTargetID(id);
    list->SetListName(id);
    lists->Add(list);
    return list;
  }
  // An action named `name` at the end of the list.
  template <class A = TTracedAction>
  std::shared_ptr<A> Add(const std::shared_ptr<ITarget>& list, const std::string& name) {
    auto action = std::make_shared<A>();
    action->FText = name;
    action->Trace = trace_;
    auto root = std::dynamic_pointer_cast<TKWAction>(list->GetRootAction());
    root->AddChildAction(action);
    action->InternalSetParent(root);
    return action;
  }
  // A list `id` with one action of the same name.
  std::shared_ptr<ITarget> Step(const std::string& id) {
    auto list = List(id);
    Add(list, id);
    return list;
  }
  std::shared_ptr<ITargetDependency> Depend(const std::string& from, const std::string& to, bool enabled = true,
                                            bool resetChain = false) {
    auto dependencies = List(from)->GetDependencies();
    dependencies->Add(to, nullptr, resetChain, enabled);
    return dependencies->GetItem(dependencies->GetCount() - 1);
  }

  std::vector<std::string> Executed() const { return trace_->Names(); }
  // The dependency runner's own messages, as "tag: text".
  std::vector<std::string> ListTexts() const {
    return instance_->Channel->StatusTexts<TCoreTargetStatusMessage>();
  }
  std::size_t Count(uint32_t id) const {
    std::size_t count = 0;
    for (uint32_t seen : instance_->Channel->Ids()) count += seen == id ? 1 : 0;
    return count;
  }

  std::shared_ptr<FakeApplicationInstance> instance_ = std::make_shared<FakeApplicationInstance>();
  std::shared_ptr<TKWProject> project_;
  std::shared_ptr<TRunTrace> trace_ = std::make_shared<TRunTrace>();
};

}  // namespace quillon::testing
