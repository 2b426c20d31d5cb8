// A small list to run flow-control actions in: a root action over a namespace, test steps,
// and a driver that starts, executes and ends each action and then asks it where the run goes
// next, as the action-list runner does (a condition callback stands in for conditions).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/actions/fake_action_context.h"
#include "core/actions/root_action.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/variant.h"
#include "core/ioc/core_ioc.h"
#include "core/scripting/core_scripting_service.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "core/variables/namespace.h"
#include "core/variables/variable_interfaces.h"

namespace quillon::flowtest {
// Each test file gets its own copies: the test types are internal to it.
namespace {

// A step that records its runs; it fails (ignored when asked) when Fail is set.
class TStep : public TKWAction {
  QUILLON_ACTION(TStep, TKWAction)

 public:
  std::string GetFormattedDescription() override { return Name; }
  std::string Name = "step";
  bool Fail = false;
  std::function<void()> OnRun;

 protected:
  bool Execute() override {
    if (OnRun) OnRun();
    return !Fail;
  }
};

QUILLON_IMPLEMENT_CLASS(TStep) {}

// Stands for a Comment: the flow protocol passes over it by its action type.
class TNote : public TKWAction {
  QUILLON_ACTION(TNote, TKWAction)

 public:
  TKWActionType GetActionType() override { return atCommentAction; }
  std::string GetFormattedDescription() override { return "note"; }

 protected:
  bool Execute() override { return true; }
};

QUILLON_IMPLEMENT_CLASS(TNote) {}

class FlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TCoreIoC::ReleaseSingletons();
    TDispatchWrapperRegistry::Cleanup();
    RegisterCoreScriptingService();
    RegisterNamespaceTypes();
    root_->SetVariableNameSpace(variables_);
  }
  void TearDown() override {
    TDispatchWrapperRegistry::Cleanup();
    TCoreIoC::ReleaseSingletons();
  }

  template <class A>
  std::shared_ptr<A> Add(const std::shared_ptr<TKWAction>& parent = nullptr) {
    auto action = std::make_shared<A>();
    action->SetParent(parent ? parent : std::static_pointer_cast<TKWAction>(root_));
    return action;
  }
  std::shared_ptr<TStep> Step(const std::string& name, const std::shared_ptr<TKWAction>& parent = nullptr) {
    auto step = Add<TStep>(parent);
    step->Name = name;
    return step;
  }
  void Define(const std::string& name, TVariableType type, const std::string& value) {
    variables_->AddVariable(name, "", type, "", value, false, false, false, "", "");
    if (!value.empty()) variables_->SetVariableValue(name, TVariant(value));
  }

  // Runs from first; the trace holds each action's description, "!" after a failure and
  // "-" after a skip.
  std::vector<std::string> Drive(const std::shared_ptr<IKWAction>& first, int limit = 500) {
    std::vector<std::string> trace;
    for (auto current = first; current && limit-- > 0;) {
      auto* action = dynamic_cast<TKWAction*>(current.get());
      action->StartAction(context_);
      if (condition_ && !condition_(*action)) {
        action->SetActionStatus(bsSkipped);
        action->EndAction(true);
        trace.push_back(action->GetDescription() + "-");
      } else {
        const bool result = action->DoExecute();
        action->EndAction(result);
        trace.push_back(action->GetDescription() + (result ? "" : "!"));
      }
      current = action->GetNextAction(context_, current);
    }
    return trace;
  }
  bool RunOnce(TKWAction& action) {
    action.StartAction(context_);
    const bool result = action.DoExecute();
    action.EndAction(result);
    return result;
  }
  bool HasMessage(TStatusTag tag, const std::string& text) const {
    for (const auto& line : context_->Messages()) {
      if (line == TFakeActionContext::Line(tag, text)) return true;
    }
    return false;
  }
  bool HasMessageStarting(TStatusTag tag, const std::string& text) const {
    const std::string prefix = TFakeActionContext::Line(tag, text);
    for (const auto& line : context_->Messages()) {
      if (line.rfind(prefix, 0) == 0) return true;
    }
    return false;
  }

  std::shared_ptr<TFakeActionContext> context_ = std::make_shared<TFakeActionContext>();
  std::shared_ptr<TRootAction> root_ = std::make_shared<TRootAction>();
  std::shared_ptr<IVariableNameSpace> variables_ = std::make_shared<TVariableNamespace>();
  // False skips the action, as a false condition does.
  std::function<bool(TKWAction&)> condition_;
};

}  // namespace
}  // namespace quillon::flowtest
