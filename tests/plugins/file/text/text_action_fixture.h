// A project with variables, a temporary folder and a recording run context for the text
// actions: properties are set by their stored names, as a project file sets them, and event
// scripts run through a callback that reads and sets their parameters.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/actions/action_script_interfaces.h"
#include "core/actions/base_action.h"
#include "core/actions/fake_action_context.h"
#include "core/base/variant.h"
#include "core/expr/expression_expander.h"
#include "core/ioc/core_ioc.h"
#include "core/project/fake_project.h"
#include "core/scripting/core_scripting_service.h"
#include "core/serialization/serializable_object.h"
#include "core/utils/temp_folder.h"
#include "core/variables/namespace.h"
#include "plugins/file/stored_property.h"

namespace quillon {

class TTextActionProject : public TSerializableObject, public testing::FakeProject {};

class TextActionTest : public ::testing::Test {
 protected:
  // The parameters of one script call as the script saw them.
  using TScriptCall = std::map<std::string, TVariant>;
  // Runs for each call of the named script; may change its parameters and answer false to fail.
  using TScriptBody = std::function<bool(IKWActionScriptParams& params)>;

  void SetUp() override {
    TCoreIoC::ReleaseSingletons();
    RegisterCoreScriptingService();  // scripts see the action as a script object
    RegisterExpressionExpander();
    project_ = std::make_shared<TTextActionProject>();
    variables_ = std::make_shared<TVariableNamespace>();
    project_->SetVariables(variables_);
  }

  void TearDown() override { TCoreIoC::ReleaseSingletons(); }

  void Define(const std::string& name, const std::string& value = "", TVariableType type = btString) {
    variables_->AddVariable(name, "", type, "", value, false, false, false, "", "");
    variables_->SetVariableValue(name, TVariant(value));
  }
  TVariant Value(const std::string& name) { return variables_->GetVariableValue(name); }

  template <class A>
  std::shared_ptr<A> Make() {
    auto action = std::make_shared<A>();
    action->SetRootObject(project_);
    return action;
  }

  static void Set(TObject& action, const std::string& name, const std::string& value) {
    filetest::SetStoredProperty(action, name, value);
  }

  // Runs the script body whenever the action runs the named script; records every call.
  void OnScript(const std::string& name, TScriptBody body) { scripts_[name] = std::move(body); }
  void SetScriptText(TKWAction& action, const std::string& name, const std::string& text = "run") {
    auto script = action.GetScriptByName(name);
    ASSERT_TRUE(script) << name;
    script->SetScript(text);
  }
  const std::vector<TScriptCall>& Calls(const std::string& name) { return calls_[name]; }

  bool Run(TKWAction& action) {
    context_ = std::make_shared<TFakeActionContext>();
    context_->SetScriptCallback([this](IKWAction& running, const std::string& name, TVariant&) {
      auto* base = dynamic_cast<TKWAction*>(&running);
      auto script = base ? base->GetScriptByName(name) : nullptr;
      if (!script) return false;
      auto params = script->GetParams();
      bool result = true;
      if (auto body = scripts_.find(name); body != scripts_.end()) result = body->second(*params);
      TScriptCall call;
      for (int32_t i = 0; i < params->GetCount(); ++i) {
        if (params->GetParam(i)->GetName() != "Action") call[params->GetParam(i)->GetName()] = params->GetParam(i)->GetValue();
      }
      calls_[name].push_back(std::move(call));
      return result;
    });
    action.StartAction(context_);
    const bool result = action.DoExecute();
    action.EndAction(result);
    return result;
  }

  std::vector<std::string> Messages() const { return context_->Messages(); }
  bool Logged(const std::string& line) const {
    const auto messages = Messages();
    return std::find(messages.begin(), messages.end(), line) != messages.end();
  }
  std::string Log() const {
    std::string text;
    for (const std::string& line : Messages()) text += line + "\n";
    return text;
  }
  std::vector<TFakeActionContext::Record> Progress() const {
    return context_->Records(TFakeActionContext::Call::Progress);
  }

  static void SetScriptValue(IKWActionScriptParams& params, const std::string& name, const TVariant& value) {
    params.GetParamByName(name)->SetValue(value);
  }
  static TVariant ScriptValue(IKWActionScriptParams& params, const std::string& name) {
    return params.GetParamByName(name)->GetValue();
  }

  testing::TempFolder folder_;
  std::shared_ptr<TTextActionProject> project_;
  std::shared_ptr<TVariableNamespace> variables_;
  std::shared_ptr<TFakeActionContext> context_;
  std::map<std::string, TScriptBody> scripts_;
  std::map<std::string, std::vector<TScriptCall>> calls_;
};

}  // namespace quillon
