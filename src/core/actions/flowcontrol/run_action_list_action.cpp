#include "core/actions/flowcontrol/run_action_list_action.h"

#include <memory>
#include <string>
#include <string_view>

#include "core/actions/action_summary.h"
#include "core/actions/flowcontrol/action_list_property_editor.h"
#include "core/actions/flowcontrol/parameter_value_path.h"
#include "core/actions/flowcontrol/register_action_type.h"
#include "core/base/exception.h"
#include "core/base/format.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/contracts/action_context_interface.h"
#include "core/contracts/project_interface.h"
#include "core/contracts/run_engine_factory_interface.h"
#include "core/contracts/stepper_interfaces.h"
#include "core/contracts/stepping_state_interfaces.h"
#include "core/contracts/target_dependency_chain_interface.h"
#include "core/contracts/target_dependency_runner_interface.h"
#include "core/contracts/target_interface.h"
#include "core/contracts/target_parameter_interface.h"
#include "core/ioc/core_ioc.h"
#include "core/scripting/core_scripting_service.h"
#include "core/variables/target_param_values.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {

namespace {

constexpr std::string_view kActionListEditor = "TActionListPropertyEditor";

}  // namespace

QUILLON_IMPLEMENT_CLASS(TRunActionListAction) {
  ActionSummary(c, "Runs another action list of the project, handing values to its parameters and taking values back "
                   "into variables.");
  c.SerializeAs("action.target.execute");
  c.SerializeAsAlias("action.actionlist.run");
  c.Property("ActionListID", &TRunActionListAction::ActionListID);
  c.Property("FailIfActionListEmpty", &TRunActionListAction::FailIfActionListEmpty).Default(false);
  c.Property("ResetDependencyChain", &TRunActionListAction::ResetDependencyChain).Default(false);
  c.Property("Parameters", &TRunActionListAction::Parameters).Stored(false);
  c.Method("SetActionListByName", &TRunActionListAction::SetActionListByName);
}

TRunActionListAction::TRunActionListAction() : params_(std::make_shared<TTargetParamValueList>()) {}

TRunActionListAction::~TRunActionListAction() = default;

std::shared_ptr<ITargetCollection> TRunActionListAction::ActionLists() const {
  auto project = GetProject();
  if (!project) {
    if (auto context = GetActionContext()) project = context->GetProject();
  }
  return project ? project->GetActionLists() : nullptr;
}

std::shared_ptr<ITarget> TRunActionListAction::FindActionList(const std::string& targetID) const {
  auto lists = ActionLists();
  return lists ? lists->GetListByTargetID(targetID) : nullptr;
}

std::string TRunActionListAction::GetFormattedDescription() {
  auto target = ActionListID.empty() ? nullptr : FindActionList(ActionListID);
  return InternalGetActionName() + Format(" [ %s ]", {target ? target->GetListName() : std::string()});
}

void TRunActionListAction::GetPropertyAlias(TStringList& list) {
  TKWAction::GetPropertyAlias(list);
  list.Add("ActionListID=Action List");
  list.Add("Parameters=Action List Parameters");
}

void TRunActionListAction::GetPropertyHelp(TStringList& list) {
  TKWAction::GetPropertyHelp(list);
  list.Add("ActionListID=The name of the Action List to run");
  list.Add("Parameters=Sets the Action List parameters to specific values");
}

void TRunActionListAction::SetParams(const TStringList& lines) {
  params_->Clear();
  for (int i = 0; i < lines.Count(); ++i) params_->AddParamValue(lines.Names(i), lines.ValueFromIndex(i));
}

void TRunActionListAction::SetActionListByName(const std::string& name) {
  auto lists = ActionLists();
  auto target = lists ? lists->GetListByName(name) : nullptr;
  if (!target) {
    SendMessage("Unable to find Action List: " + name, TStatusTag::Error);
    throw Exception("Unable to find Action List: " + name);
  }
  ActionListID = target->GetTargetID();
  SendMessage("Set Action List to: " + name, TStatusTag::Information);
}

void TRunActionListAction::RenameVariableReference(const TStringList& lines) {
  for (const auto& value : params_->ToList()) {
    for (int i = 0; i < lines.Count(); ++i) {
      if (SameText(value->GetOutVariableName(), lines.Names(i))) {
        value->SetOutVariableName(lines.ValueFromIndex(i));
        break;
      }
    }
  }
}

std::unique_ptr<TStringList> TRunActionListAction::GetDefinedVariables() {
  auto names = std::make_unique<TStringList>();
  for (const auto& value : params_->ToList()) names->Add(value->GetVariableName());
  return names;
}

void TRunActionListAction::DoInternalSearch(const TSearchTestStringFunc& test,
                                            const TSearchRegisterResultProc& report) {
  for (const auto& value : params_->ToList()) {
    if (test(value->GetValue())) report(kParameterValuePath, value->GetValue());
  }
}

void TRunActionListAction::DoInternalReplace(const std::string& propertyPath, const std::string& searchText,
                                             const std::string& replacement, bool ignoreCase) {
  if (!IsParameterValuePath(propertyPath)) return;
  for (const auto& value : params_->ToList()) {
    if (ignoreCase ? SameText(value->GetValue(), searchText) : value->GetValue() == searchText) {
      value->SetValue(replacement);
    }
  }
}

std::string TRunActionListAction::GetErrors() const { return errors_; }

std::string TRunActionListAction::GetErrorActionDescription() { return errorActionDescription_; }

void TRunActionListAction::SetErrorsInfo(const std::string& errorText, const std::string& failedActionDescription) {
  errors_ = errorText;
  errorActionDescription_ = failedActionDescription;
}

void TRunActionListAction::GetChildren(const TSerializeChildProc& proc) {
  TKWAction::GetChildren(proc);
  if (params_->GetCount() > 0) {
    if (auto child = std::dynamic_pointer_cast<ISerializable>(params_)) proc(child);
  }
}

void TRunActionListAction::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  if (auto values = std::dynamic_pointer_cast<ITargetParamValueList>(child)) {
    params_ = values;
    return;
  }
  TKWAction::AddChildObject(child);
}

void TRunActionListAction::Loaded() {
  TKWAction::Loaded();
  if (Parameters.Count() > 0) {
    SetParams(Parameters);
    Parameters.Clear();
  }
}

bool TRunActionListAction::GetCanTerminate() {
  std::lock_guard guard(lock_);
  if (!runner_) return false;
  auto target = runner_->GetDebugTarget();
  auto state = target ? target->GetStepState() : nullptr;
  return state && state->CanTerminateAction();
}

void TRunActionListAction::StopSignalled() {
  TKWAction::StopSignalled();
  stopRequested_ = true;
  std::lock_guard guard(lock_);
  if (!runner_) return;
  if (auto target = runner_->GetDebugTarget()) target->InteruptWithStop();
}

bool TRunActionListAction::Execute() {
  stopRequested_ = false;
  if (ActionListID.empty()) {
    SendMessage("No Action List selected", TStatusTag::Error);
    return false;
  }
  auto context = GetActionContext();
  const bool isAsync = context && context->GetIsAsync();
  auto target = FindActionList(ActionListID);
  if (!target) {
    SendMessage("Action List : " + ActionListID + " not found in project!", TStatusTag::Error);
    return false;
  }
  auto* root = dynamic_cast<TKWAction*>(target->GetRootAction().get());
  if (!root || !root->GetFirstExcutableChildAction()) {
    SendMessage("Action List Has No Actions", FailIfActionListEmpty ? TStatusTag::Error : TStatusTag::Information);
    return !FailIfActionListEmpty;
  }
  return Call(target, isAsync);
}

bool TRunActionListAction::Call(const std::shared_ptr<ITarget>& target, bool isAsync) {
  auto context = GetActionContext();
  if (!context) throw EFailAction("The action runs outside a run");
  auto factory = TCoreIoC::Resolve<IKWRunEngineFactory>();
  auto stepper = context->GetStepper();
  auto chain = ResetDependencyChain || isAsync ? nullptr : context->GetDependencyChain();
  auto parameters = target->GetParameters();
  auto formerParent = parameters ? parameters->GetParentNamespace() : nullptr;

  bool result = false;
  std::shared_ptr<ITargetDependencyRunner> runner;
  // Whatever way the call ends: the parameters chain to where they did, the errors of a
  // failed run stay with the action, and the runner lets go of the project.
  struct Cleanup {
    TRunActionListAction& self;
    const std::shared_ptr<ITarget>& target;
    const std::shared_ptr<ITargetParametersCollection>& parameters;
    const std::shared_ptr<IVariableNameSpace>& formerParent;
    std::shared_ptr<ITargetDependencyRunner>& runner;
    bool& result;
    ~Cleanup() {
      try {
        if (parameters) {
          auto project = self.GetProject();
          parameters->SetParentNamespace(formerParent ? formerParent : project ? project->GetVariables() : nullptr);
        }
        if (runner && !result) self.SetErrorsInfo(runner->GetErrors(), runner->GetErrorActionDescription());
        std::lock_guard guard(self.lock_);
        if (self.runner_) self.runner_->SetProject(nullptr);
        self.runner_.reset();
      } catch (...) {
        // A destructor never throws; the call's own failure is already on its way.
      }
    }
  } cleanup{*this, target, parameters, formerParent, runner, result};

  {
    std::lock_guard guard(lock_);
    runner = factory->NewDependencyRunner(context->GetApplicationInstance(), Self(), chain, GetVariableNameSpace(),
                                          context->GetRunningList(), stepper);
    runner->SetProject(context->GetProject());
    runner->SetIsAsync(isAsync);
    runner->SetEnableBreakPoints(context->GetEnableBreakPoints() && !isAsync);
    runner->SetTarget(target);
    runner->SetCallDepth(context->GetCallDepth() + 1);
    runner->SetParamValues(params_);
    runner->SetSyncMethod([this](const std::function<void()>& method) { Synchronize(method); });
    runner_ = runner;
  }
  if (stopRequested_) return false;

  SendMessage("Running Action List : " + target->GetListName(), TStatusTag::Information);
  auto debugTarget = runner->GetDebugTarget();
  stepper->ProcessCommands(debugTarget, stepper->GetStepMode(), nullptr);
  auto state = debugTarget->GetStepState();
  // A Stop Run in the called list ends the whole run; the runner carries that on after this
  // action, which itself succeeded.
  result = (state && state->GetBuildStopped()) || debugTarget->GetRunResult();
  Sleep(kRunActionListPauseMs);
  return result;
}

void RegisterRunActionListAction() {
  RegisterEngineActionType<TRunActionListAction>("Flow Control", "RUNACTIONLIST");
  // The class first, so the name handed to the host always resolves.
  RegisterPropertyEditorClass<TActionListPropertyEditor>(kActionListEditor);
  ActionService()->RegisterPropertyEditor("string", ActionClassOf<TRunActionListAction>(), "ActionListID",
                                          std::string(kActionListEditor));
  CoreScriptingService()->RegisterMethod(TRunActionListAction::StaticClass(), "SetActionListByName", "");
}

}  // namespace quillon
