/*
 * Keeps, edits, searches and loads the parameter list of an action that runs another project, and
 * carries values between the two projects. On the way in, GetIncludedProjectParameters expands
 * each named entry and sorts it either to the chosen list's parameter values or to a collection of
 * variables, which SetParameterVariables writes into a namespace. The first step also records
 * which variables hold secrets and the second reads that record, so they must run in this order.
 * After the run, UpdateOutputVariables copies results to host variables. StopSignalled and
 * TerminateAction reach the nested run through runner_, under lock_.
 */
#include "core/actions/flowcontrol/include_project_action.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "core/actions/action_summary.h"
#include "core/actions/flowcontrol/include_project_parameters.h"
#include "core/actions/flowcontrol/parameter_value_path.h"
#include "core/actions/flowcontrol/project_file_name_edit.h"
#include "core/actions/flowcontrol/register_action_type.h"
#include "core/actions/out_variable_copy.h"
#include "core/base/format.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/trim.h"
#include "core/contracts/application_instance_interface.h"
#include "core/contracts/project_interface.h"
#include "core/contracts/stepper_interfaces.h"
#include "core/contracts/stepping_state_interfaces.h"
#include "core/contracts/target_dependency_runner_interface.h"
#include "core/contracts/target_interface.h"
#include "core/contracts/target_parameter_interface.h"
#include "core/utils/secret_text.h"
#include "core/utils/string_replace.h"
#include "core/variables/target_param_values.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {

namespace {

// Used both to register the editor class and to bind it to the property, so the two registrations
// cannot drift apart.
constexpr std::string_view kProjectFileEditor = "TKWFileNameEdit";

}  // namespace

// Registers no properties; the derived class below publishes the fields declared in this base.
QUILLON_IMPLEMENT_CLASS(TCustomIncludeProjectAction) {}

QUILLON_IMPLEMENT_CLASS(TIncludeProjectAction) {
  ActionSummary(c, "Runs an action list of another project file, and can hand it parameters. The included project can "
                   "share this project's variables.");
  c.SerializeAs("action.project.include");
  c.Property("ProjectFile", &TIncludeProjectAction::ProjectFile);
  c.Property("ShareHostVariableNameSpace", &TIncludeProjectAction::ShareHostVariableNameSpace);
  c.Property("RunActionList", &TIncludeProjectAction::RunActionList);
  c.Property("FailIfUndefinedVars", &TIncludeProjectAction::FailIfUndefinedVars);
  c.Property("LogParameters", &TIncludeProjectAction::LogParameters);
  // Not stored: current parameters are written as child objects through GetChildren, and this
  // property only takes in the older lines until Loaded converts them.
  c.Property("Parameters", &TIncludeProjectAction::Parameters).Stored(false);
}

TCustomIncludeProjectAction::TCustomIncludeProjectAction()
    : params_(std::make_shared<TProjectParameterCollection>()) {}

TCustomIncludeProjectAction::~TCustomIncludeProjectAction() = default;

// Shows both texts as written, without expanding variables. With file "a.proj" and list "Build"
// the suffix is " - [ a.proj : Build ]"; without a list it is " - [ a.proj ]".
std::string TCustomIncludeProjectAction::GetFormattedDescription() {
  if (!RunActionList.empty()) {
    return InternalGetActionName() + Format(" - [ %s : %s ]", {ProjectFile, RunActionList});
  }
  return InternalGetActionName() + Format(" - [ %s ]", {ProjectFile});
}

void TCustomIncludeProjectAction::GetPropertyAlias(TStringList& list) {
  TKWAction::GetPropertyAlias(list);
  list.Add("[Include Project]");
  list.Add("ProjectFile=Project File");
  list.Add("ShareHostVariableNameSpace=Share Host Variable NameSpace");
  list.Add("FailIfUndefinedVars=Fail if Undefined Variables");
  list.Add("RunActionList=Run Action List");
  list.Add("Parameters=Set Variables");
}

void TCustomIncludeProjectAction::GetPropertyHelp(TStringList& list) {
  TKWAction::GetPropertyHelp(list);
  list.Add("ProjectFile=The Tessera Project File to include");
  list.Add(
      "ShareHostVariableNameSpace=Specifies that the host project and the Included project will share one variable "
      "namespace");
  list.Add(
      "FailIfUndefinedVars=The action will fail if any variables to be set do not exist in the included project. "
      "Otherwise, a warning will be shown but the project will execute.");
  list.Add("RunActionList=Only run the selected Action List of the specified project");
  list.Add(
      "Parameters=If the variables namespace is not shared, it is possible to define individual variables to set in "
      "the included project. Specify the name of any variables in the included project, and the values to set them "
      "to.");
}

std::string TCustomIncludeProjectAction::GetProjectFileName() { return SafeExpandExpression(ProjectFile, false); }

// Appends to the parameters already present rather than replacing them. Each line is split at its
// first "=", so "A=1=2" gives A the value "1=2". A line without "=" that comes before any
// parameter line is dropped, as there is nothing to attach it to.
void TCustomIncludeProjectAction::SetParameters(const TStringList& lines) {
  std::shared_ptr<IProjectParameter> last;
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string& line = lines[i];
    const auto equals = line.find('=');
    if (equals != std::string::npos) {
      last = params_->Add(line.substr(0, equals), line.substr(equals + 1), "");
    } else if (last) {
      last->SetValue(line);
    }
  }
}

// Each line is old=new, and the lines are applied in order to the result of the earlier ones. With
// "A=B" followed by "B=C", a parameter named A therefore ends up as C. Names must match as a
// whole, while values are searched for the %old% and $(old) forms.
void TCustomIncludeProjectAction::RenameVariableReference(const TStringList& lines) {
  for (int p = 0; p < params_->Count(); ++p) {
    auto parameter = params_->GetParamByIndex(p);
    for (int i = 0; i < lines.Count(); ++i) {
      const std::string oldName = lines.Names(i);
      const std::string newName = lines.ValueFromIndex(i);
      if (SameText(parameter->GetName(), oldName)) parameter->SetName(newName);
      std::string value = FastReplace(parameter->GetValue(), "%" + oldName + "%", "%" + newName + "%", false);
      value = FastReplace(value, "$(" + oldName + ")", "$(" + newName + ")", false);
      parameter->SetValue(value);
      if (SameText(parameter->GetOutVariableName(), oldName)) parameter->SetOutVariableName(newName);
    }
  }
}

// Every hit is reported under the same path, without an index, so DoInternalReplace has to find
// the parameter again by its value.
void TCustomIncludeProjectAction::DoInternalSearch(const TSearchTestStringFunc& test,
                                                   const TSearchRegisterResultProc& report) {
  for (int i = 0; i < params_->Count(); ++i) {
    const std::string value = params_->GetParamByIndex(i)->GetValue();
    if (test(value)) report(kParameterValuePath, value);
  }
}

void TCustomIncludeProjectAction::DoInternalReplace(const std::string& propertyPath, const std::string& searchText,
                                                    const std::string& replacement, bool ignoreCase) {
  if (!IsParameterValuePath(propertyPath)) return;
  for (int i = 0; i < params_->Count(); ++i) {
    auto parameter = params_->GetParamByIndex(i);
    const std::string value = parameter->GetValue();
    // The whole value must equal the search text: searching for "Debug" leaves "Debug64" alone.
    // All parameters with an equal value are changed, since the path does not tell them apart.
    if (ignoreCase ? SameText(value, searchText) : value == searchText) parameter->SetValue(replacement);
  }
}

std::string TCustomIncludeProjectAction::GetErrors() const {
  return errors_.empty() ? TKWAction::GetErrors() : errors_;
}

std::string TCustomIncludeProjectAction::GetErrorActionDescription() {
  return errorActionDescription_.empty() ? TKWAction::GetErrorActionDescription() : errorActionDescription_;
}

// Hands over the parameters one by one, not the collection that holds them; AddChildObject accepts
// both forms when reading back.
void TCustomIncludeProjectAction::GetChildren(const TSerializeChildProc& proc) {
  TKWAction::GetChildren(proc);
  for (int i = 0; i < params_->Count(); ++i) {
    if (auto child = std::dynamic_pointer_cast<ISerializable>(params_->GetParamByIndex(i))) proc(child);
  }
}

void TCustomIncludeProjectAction::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  if (auto collection = std::dynamic_pointer_cast<IProjectParameterCollection>(child)) {
    // Takes over the given collection itself, so parameters added before it are dropped and a
    // pointer obtained earlier from GetParams no longer refers to this action's list.
    params_ = collection;
    return;
  }
  if (auto parameter = std::dynamic_pointer_cast<IProjectParameter>(child)) {
    params_->Add(parameter);
    return;
  }
  TKWAction::AddChildObject(child);
}

void TCustomIncludeProjectAction::Loaded() {
  TKWAction::Loaded();
  if (Parameters.Count() > 0) {
    SetParameters(Parameters);
    // Emptied after conversion, because SetParameters appends and a second call to Loaded would
    // otherwise add the same parameters again.
    Parameters.Clear();
  }
}

void TCustomIncludeProjectAction::StopSignalled() {
  TKWAction::StopSignalled();
  // Held through the whole call, so that runner_ cannot be swapped by another holder of the lock
  // between the check and the use. The mutex is not recursive: nothing called below may take lock_
  // again on this thread.
  std::lock_guard guard(lock_);
  if (!runner_) return;
  auto target = runner_->GetDebugTarget();
  auto state = target ? target->GetStepState() : nullptr;
  if (state && state->CanStop()) target->InteruptWithStop();
}

void TCustomIncludeProjectAction::TerminateAction() {
  TKWAction::TerminateAction();
  std::lock_guard guard(lock_);
  if (!runner_) return;
  auto target = runner_->GetDebugTarget();
  auto state = target ? target->GetStepState() : nullptr;
  if (!state) return;
  // Terminating is preferred and an ordinary stop is the fallback. When the state allows neither,
  // the nested run gets no signal from here.
  if (state->CanTerminateAction()) {
    target->InteruptWithTerminateAction();
  } else if (state->CanStop()) {
    target->InteruptWithStop();
  }
}

bool TCustomIncludeProjectAction::GetIncludedProjectParameters(
    const std::shared_ptr<IKWApplicationInstance>& included, const std::shared_ptr<ITargetParamValueList>& paramValues,
    const std::shared_ptr<IProjectParameterCollection>& variables) {
  // Marks from an earlier run must not carry over to variables of the same name in this one.
  secretVariables_.clear();
  // The list's name as written: a name that needs expanding names no list here, so every
  // parameter then goes to the included project's variables.
  std::shared_ptr<ITargetParametersCollection> listParameters;
  if (!TrimControlAndBlanks(RunActionList).empty()) {
    auto project = included->GetProject();
    auto lists = project ? project->GetActionLists() : nullptr;
    auto list = lists ? lists->GetListByName(RunActionList) : nullptr;
    if (list) listParameters = list->GetParameters();
  }
  if (LogParameters && params_->Count() == 0) {
    SendMessage("No parameters set for included project.", TStatusTag::Information);
  }
  bool result = true;
  // A parameter that fails to expand is logged and the loop goes on, so one run reports all such
  // failures; the result is still false.
  for (int i = 0; i < params_->Count(); ++i) {
    auto parameter = params_->GetParamByIndex(i);
    const std::string name = TrimControlAndBlanks(parameter->GetName());
    if (name.empty()) continue;
    try {
      const std::string expandedName = ExpandExpression(name, true);
      // Declared inside the loop, so one parameter's secret does not mark the next.
      bool secret = false;
      const std::string value = ExpandExpression(parameter->GetValue(), true, secret);
      if (auto declared = listParameters ? listParameters->GetParamByName(expandedName) : nullptr) {
        // Under the parameter's own spelling: the runner matches names exactly.
        paramValues->AddParamValue(declared->GetName(), value);
        // The value was added by name and value alone, so its entry is looked up again to attach
        // the secret mark.
        const int index = paramValues->IndexOfName(declared->GetName());
        if (index >= 0) paramValues->GetParameterValueItem(index)->SetHoldsSecret(secret);
      } else {
        variables->Add(expandedName, value, parameter->GetOutVariableName());
        // A collection entry has no field for secrecy, so the name is remembered here for
        // SetParameterVariables.
        if (secret) secretVariables_.push_back(expandedName);
      }
      if (LogParameters) {
        // The log shows the name as written, before expansion, and the mask in place of a value
        // that read a secret.
        SendMessage(Format("[%s] set to [%s]", {name, secret ? std::string(kSecretMask) : value}),
                    TStatusTag::Information);
      }
    } catch (const std::exception& e) {
      SendMessage("Error expanding variables in Parameter :" + name + " : " + e.what(), TStatusTag::Error);
      result = false;
    }
  }
  return result;
}

// Sets only variables that the namespace already defines. With FailIfUndefinedVars, the first
// undefined one ends the method with false, and variables set before it keep their new values.
// Without it, an undefined variable gives a warning and does not affect the result.
bool TCustomIncludeProjectAction::SetParameterVariables(const std::shared_ptr<IVariableNameSpace>& nameSpace,
                                                        const std::shared_ptr<IProjectParameterCollection>& variables) {
  bool result = true;
  for (int i = 0; i < variables->Count(); ++i) {
    auto entry = variables->GetParamByIndex(i);
    const std::string name = TrimControlAndBlanks(entry->GetName());
    if (name.empty()) continue;
    if (!nameSpace->IsVariableDefined(name)) {
      if (FailIfUndefinedVars) {
        SendMessage("Error - Variable : [" + name + "] does not exist in the included project", TStatusTag::Error);
        return false;
      }
      SendMessage("Warning -  Variable : [" + name + "] does not exist in the included project", TStatusTag::Warning);
      continue;
    }
    const bool secret = std::any_of(secretVariables_.begin(), secretVariables_.end(),
                                    [&](const std::string& known) { return SameText(known, name); });
    // Unlike an undefined variable under FailIfUndefinedVars, a failed assignment does not end the
    // loop: the remaining variables are still set, and the result is false.
    try {
      nameSpace->SetVariableValue(name, TVariant(entry->GetValue()), secret);
    } catch (const std::exception& e) {
      SendMessage(std::string("Error Setting Variable in Included project! : ") + e.what(), TStatusTag::Error);
      result = false;
    }
  }
  return result;
}

// Goes through the action's own parameters, whichever way they were sorted, and skips those
// without an output variable. One failed copy makes the result false but does not keep the others
// from being copied.
bool TCustomIncludeProjectAction::UpdateOutputVariables(const std::shared_ptr<IVariableNameSpace>& listParameters) {
  bool result = true;
  // Lets CopyOutVariable write its messages to this action's log.
  const TOutVariableReport report = [this](const std::string& text, TStatusTag tag) { SendMessage(text, tag); };
  for (int i = 0; i < params_->Count(); ++i) {
    auto parameter = params_->GetParamByIndex(i);
    const std::string outName = parameter->GetOutVariableName();
    if (outName.empty()) continue;
    if (!CopyOutVariable(GetVariableNameSpace(), outName, listParameters, TrimControlAndBlanks(parameter->GetName()), report)) {
      result = false;
    }
  }
  return result;
}

void RegisterIncludeProjectAction() {
  // The parameters are stored as child objects, so their classes are registered along with the
  // action that owns them.
  RegisterProjectParameterTypes();
  RegisterEngineActionType<TIncludeProjectAction>("Flow Control", "INCLUDEPROJECT");
  // The class first, so the name handed to the host always resolves.
  RegisterPropertyEditorClass<TKWFileNameEdit>(kProjectFileEditor);
  ActionService()->RegisterPropertyEditor("string", ActionClassOf<TIncludeProjectAction>(), "ProjectFile",
                                          std::string(kProjectFileEditor));
}

}  // namespace quillon
