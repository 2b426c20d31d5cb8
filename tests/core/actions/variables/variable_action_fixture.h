// A project root with a variable namespace, and a run of one action through its run cycle
// whose context records what the action logged.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/actions/base_action.h"
#include "core/actions/fake_action_context.h"
#include "core/base/variant.h"
#include "core/project/fake_project.h"
#include "core/serialization/serializable_object.h"
#include "core/variables/namespace.h"

namespace quillon {

class TVariableActionProject : public TSerializableObject, public testing::FakeProject {};

class VariableActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    project_ = std::make_shared<TVariableActionProject>();
    variables_ = std::make_shared<TVariableNamespace>();
    project_->SetVariables(variables_);
  }

  void Define(const std::string& name, const std::string& value = "", TVariableType type = btString) {
    variables_->AddVariable(name, "", type, "", value, false, false, false, "", "");
    variables_->SetVariableValue(name, TVariant(value));
  }

  template <class A>
  std::shared_ptr<A> Make() {
    auto action = std::make_shared<A>();
    action->SetRootObject(project_);
    return action;
  }

  bool Run(TKWAction& action) {
    context_ = std::make_shared<TFakeActionContext>();
    action.StartAction(context_);
    const bool result = action.DoExecute();
    action.EndAction(result);
    return result;
  }

  TVariant Value(const std::string& name) { return variables_->GetVariableValue(name); }
  std::vector<std::string> Messages() const { return context_->Messages(); }

  std::shared_ptr<TVariableActionProject> project_;
  std::shared_ptr<TVariableNamespace> variables_;
  std::shared_ptr<TFakeActionContext> context_;
};

}  // namespace quillon
