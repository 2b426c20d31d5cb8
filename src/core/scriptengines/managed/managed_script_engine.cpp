/*
 * Runs event scripts, package scripts and single expressions through one host engine, which
 * Initialize must have made before the first run. Each path gathers the parameters and access
 * objects into a fresh collection, joins the common code with the script's text and hands both to
 * InternalExecute. While the host runs, its output comes back through the callback into the Write
 * methods, where an error line marks the run as failed. Only after a successful run do the
 * declared out parameters take their new values. The namespace that SetAction stores serves both
 * the variable access objects and the masking of passwords in error texts.
 */
#include "core/scriptengines/managed/managed_script_engine.h"

#include <utility>

#include "core/actions/action_script.h"
#include "core/actions/base_action.h"
#include "core/actions/custom/user_script_def.h"
#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/base/trim.h"
#include "core/scriptengines/functions/script_sleep.h"
#include "core/scriptengines/managed/script_param_collection.h"
#include "core/scriptengines/managed/trigger_files_access.h"
#include "core/scriptengines/managed/variables_access.h"
#include "core/scripting/core_scripting_service.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "core/variables/password_mask.h"
#include "core/variables/triggerfiles/trigger_files.h"
#include "core/variables/variable_interfaces.h"
#include "platform/dispatch/dispatch.h"

namespace quillon {
namespace {

// Must stay a single line feed: LocateHostError finds the parts of a package script by counting
// these.
constexpr const char* kLineBreak = "\n";

// Forwards the host's output to its engine, which outlives every run it is handed to.
class TScriptCallBackWrapper final : public IQLScriptCallback {
 public:
  explicit TScriptCallBackWrapper(TKWManagedScriptEngine& owner) : FOwner(owner) {}

  void WriteProgress(const std::string& activity, const std::string& statusDescription, int32_t activityId,
                     int32_t percentComplete, int32_t secondsRemaining, const std::string& currentOperation) override {
    FOwner.WriteProgress(activity, statusDescription, activityId, percentComplete, secondsRemaining, currentOperation);
  }
  void WriteDebugLine(const std::string& text) override { FOwner.WriteDebugLine(text); }
  void WriteErrorLine(const std::string& text) override { FOwner.WriteErrorLine(text); }
  void WriteLine(const std::string& text) override { FOwner.WriteLine(text); }
  void WriteVerboseLine(const std::string& text) override { FOwner.WriteVerboseLine(text); }
  void WriteWarningLine(const std::string& text) override { FOwner.WriteWarningLine(text); }

 private:
  TKWManagedScriptEngine& FOwner;
};

// A native object known to the scripting service goes to the host as its dispatch object: its
// own when it has one, else the scripting registry's wrapper. Other values pass unchanged.
TVariant ManagedValueOf(const TVariant& value) {
  if (value.Deref().VarType() != varDispatch) return value.Deref();
  auto service = CoreScriptingService();
  std::shared_ptr<IInterface> object = service->ObjectFromVar(value.Deref());
  if (!object) return value.Deref();
  if (auto dispatch = Supports<IDispatch>(object)) return TVariant::FromDispatch(dispatch);
  return service->GetDispatchWrapper(object);
}

// Null for no action and for an action of another class, so callers test the answer. The pointer
// is borrowed and does not keep the action alive.
TKWAction* NativeAction(const std::shared_ptr<IKWAction>& action) { return dynamic_cast<TKWAction*>(action.get()); }

// The declared parameters go to the host by name, each with its value as the host takes it.
template <class Declared>
void PassParams(Declared* declared, int32_t count, TQLScriptParamCollection& params) {
  // Callers pass a count of 0 when there is no declared list, so a null pointer is never followed.
  for (int32_t i = 0; i < count; ++i) {
    auto param = declared->GetParam(i);
    params.Add(param->GetName(), ManagedValueOf(param->GetValue()));
  }
}

// After a run that succeeded, each out parameter takes back the value the script left under
// its name.
template <class Declared, class ParamType>
void CopyBackParams(Declared* declared, int32_t count, ParamType outType, TQLScriptParamCollection& params) {
  for (int32_t i = 0; i < count; ++i) {
    auto param = declared->GetParam(i);
    // Parameters of other types keep their old value, whatever the script assigned to their names.
    if (param->GetParamType() == outType) param->SetValue(params.GetValue(param->GetName()));
  }
}

}  // namespace

bool ScriptResultAsBoolean(const TVariant& value) {
  const TVariant& plain = value.Deref();
  if (plain.VarType() == varBoolean) return plain.ToBoolean();
  // No conversion is tried: the number 0 and the text "False" both count as true.
  return !plain.IsEmpty() && !plain.IsNull();
}

TKWManagedScriptEngine::TKWManagedScriptEngine(TKWScriptEngineClassRef engineClass)
    : TKWScriptEngine(std::move(engineClass)), FTerminateEvent(std::make_shared<TScriptTerminateEvent>()) {}

// Kept out of this class's constructor because CreateScriptEngine is virtual, and a call from
// there could not reach the derived class's version.
void TKWManagedScriptEngine::Initialize() {
  FEngine = CreateScriptEngine();
  auto constants = FEngine->GetConstants();
  // A host may offer no constant list; its engine is then used without the constants.
  if (!constants) return;
  for (const auto& [name, value] : TDispatchWrapperRegistry::Constants()) constants->Add(name, value);
}

// The namespace is looked up once here and kept, so binding another action must go through this
// method. It is null without a native action.
void TKWManagedScriptEngine::SetAction(const std::shared_ptr<IKWAction>& action) {
  TKWScriptEngine::SetAction(action);
  TKWAction* native = NativeAction(action);
  FVariableNameSpace = native ? native->GetVariableNameSpace() : nullptr;
}

void TKWManagedScriptEngine::EngineReleased() { FVariableNameSpace.reset(); }

// Scripts get their objects as run parameters from AddAccessObjects instead.
void TKWManagedScriptEngine::AddItem(const std::string&, const std::shared_ptr<IDispatch>&, bool) {
  throw Exception("AddITem not implemented on this script engine");
}

// Accepts every text and leaves the out arguments untouched, so a syntax error shows only when the
// script is run.
bool TKWManagedScriptEngine::CheckScriptSyntax(const std::string&, int32_t&, int32_t&, std::string&, bool) {
  return true;
}

void TKWManagedScriptEngine::InterruptScript() {
  // Without a run in progress the request is dropped rather than kept for the next one.
  if (FIsRunning) FTerminateEvent->Signal();
}

void TKWManagedScriptEngine::AddAccessObjects(IQLScriptParamCollection& params) {
  // Both names below lead to one access object, which works on the namespace bound at this moment.
  const TVariant variables = TVariant::FromDispatch(std::make_shared<TKWVariablesPSDispatch>(FVariableNameSpace));
  params.Add("DIVurorizav", variables);
  params.Add("KWVariables", variables);
  auto triggerFiles = TriggerFiles();
  if (triggerFiles && triggerFiles->GetCount() > 0) {
    params.Add("KWTriggerFiles", TVariant::FromDispatch(std::make_shared<TKWTriggerFilesPSDispatch>(triggerFiles)));
  }
}

bool TKWManagedScriptEngine::InternalExecute(const std::string& text,
                                             const std::shared_ptr<IQLScriptParamCollection>& params) {
  // The event is reused by every run, so an earlier signal has to go first. Clearing it before the
  // flag is set matters: InterruptScript signals only while the flag is set, so a request meant
  // for this run cannot be wiped here.
  FTerminateEvent->Clear();
  FIsRunning = true;
  FErrorOccured = false;
  // Clears the flag on every way out, also when the host throws; otherwise IsRunning would stay
  // true after a failed script.
  struct TRunningFlag {
    std::atomic<bool>& flag;
    ~TRunningFlag() { flag = false; }
  } running{FIsRunning};
  auto callback = std::make_shared<TScriptCallBackWrapper>(*this);
  // An empty text succeeds without reaching the host. Only event scripts can get here with one, as
  // a package script's text holds at least its two line breaks.
  if (text.empty()) return true;
  // The script library's Sleep waits on the same event the host watches.
  TScriptInterruptScope interruptScope(FTerminateEvent);
  const bool ok = FEngine->Execute(text, params, callback, FTerminateEvent);
  return ok && !FErrorOccured;
}

bool TKWManagedScriptEngine::ExecuteScript(const std::string& scriptName, TVariant& result,
                                           const std::string& globalScript, std::string& errorText) {
  TKWAction* action = NativeAction(GetAction());
  return ExecuteActionScript(action ? action->GetScriptByName(scriptName) : nullptr, result, globalScript, errorText);
}

bool TKWManagedScriptEngine::ExecuteActionScript(const std::shared_ptr<IKWActionScript>& script, TVariant& result,
                                                 const std::string& globalScript, std::string& errorText) {
  FErrorString.clear();
  FErrorOccured = false;
  // An event without a script is no failure: the answer is true and result keeps the caller's
  // value.
  if (!script) return true;
  auto declared = script->GetParams();
  const int32_t count = declared ? declared->GetCount() : 0;
  auto params = std::make_shared<TQLScriptParamCollection>();
  PassParams(declared.get(), count, *params);
  AddAccessObjects(*params);
  std::string text;
  if (!IsBlankText(globalScript)) text = globalScript + kLineBreak;
  text += script->GetScript();
  FCurrentScript = script;
  bool ok = false;
  try {
    // False without an exception means that the host answered false or the script wrote an error
    // line; errorText then stays as the caller passed it.
    ok = InternalExecute(text, params);
  } catch (const std::exception& error) {
    // Logged as the script languages log a failure; a traceback may quote a password it read.
    FErrorString = MaskPasswordValues(FVariableNameSpace.get(), ExceptionMessage(error));
    errorText = FErrorString;
    SendLogMessage("Error Executing script : " + script->GetName(), TStatusTag::Error);
    SendLogMessage(FErrorString, TStatusTag::Error);
    ok = false;
  }
  // Reached after a failure as well, since the handler above does not rethrow.
  FCurrentScript.reset();
  if (ok) CopyBackParams(declared.get(), count, ptVar, *params);
  // Reads the declared parameter, not the run's collection, so the script's value counts only if
  // "Result" is a ptVar parameter and the run succeeded. After a failed run this is the value from
  // before it. Without such a parameter result is left alone.
  if (auto resultParam = declared ? declared->GetParamByName("Result") : nullptr) {
    result = ScriptResultAsBoolean(resultParam->GetValue());
  }
  return ok;
}

bool TKWManagedScriptEngine::ExecuteScript(const std::shared_ptr<IKWUserScriptDef>& script, TVariant& result,
                                           bool option, const std::string& actionCommonScript,
                                           const std::string& packageCommonScript) {
  FErrorOccured = false;
  if (!script) return true;
  auto declared = script->GetParams();
  const int32_t count = declared ? declared->GetCount() : 0;
  auto params = std::make_shared<TQLScriptParamCollection>();
  AddAccessObjects(*params);
  PassParams(declared.get(), count, *params);
  // The starting value is true, so a script that never assigns "Result" answers true.
  params->Add("Result", TVariant(true));
  const std::string text =
      actionCommonScript + kLineBreak + packageCommonScript + kLineBreak + script->GetScript();
  try {
    const bool ok = InternalExecute(text, params);
    if (ok) CopyBackParams(declared.get(), count, TKWEventParamType::ptInOut, *params);
    // Handed over as the script left it, without the Boolean conversion event scripts get, and
    // also when the run answered false. After an exception result is not touched.
    result = params->GetValue("Result");
    return ok;
  } catch (const std::exception& error) {
    // The host's exception goes on unchanged, with no log entry and no place worked out.
    if (option) throw;
    ReportPackageScriptError(script->GetName(), ExceptionMessage(error), {actionCommonScript, packageCommonScript});
    return false;
  }
}

// As the other languages report a failed package script: its name, the error's text and where
// it is; a trace may quote a password the script read.
void TKWManagedScriptEngine::ReportPackageScriptError(const std::string& scriptName, const std::string& message,
                                                      const THostScriptLayout& layout) {
  // Masking comes before the split, so the text taken from the message is already masked.
  const THostErrorPlace error = LocateHostError(MaskPasswordValues(FVariableNameSpace.get(), message), layout);
  const std::string header = "Error Executing script : " + scriptName;
  // With no action there is no log to write to, so the report is raised instead and the caller's
  // return of false is not reached.
  if (!GetAction()) {
    throw Exception(header + kLineBreak + error.Text + (error.Place.empty() ? "" : kLineBreak + error.Place));
  }
  SendLogMessage(header, TStatusTag::Error);
  SendLogMessage(error.Text, TStatusTag::Error);
  if (!error.Place.empty()) SendLogMessage(error.Place, TStatusTag::Error);
}

bool TKWManagedScriptEngine::Evaluate(const std::string& scriptName) {
  auto action = GetAction();
  TKWAction* native = NativeAction(action);
  auto script = native ? native->GetScriptByName(scriptName) : nullptr;
  // Unlike ExecuteScript, which takes a missing script as success, an evaluation needs one to have
  // an answer.
  if (!script) {
    throw Exception("Script : " + scriptName + ": not found in action : " + (action ? action->GetDescription() : ""));
  }
  return EvaluateText(scriptName, script->GetScript());
}

bool TKWManagedScriptEngine::EvaluateScript(const std::string& scriptName, const std::string& script,
                                            const std::string&) {
  return EvaluateText(scriptName, script);
}

// Wraps the expression in a temporary script object and runs it like an event script, so it sees
// the same access objects and its failures are logged the same way.
bool TKWManagedScriptEngine::EvaluateText(const std::string& scriptName, const std::string& expression) {
  auto script = CreateScriptObject();
  script->SetName(scriptName);
  script->SetScriptLanguage(GetLanguage());
  // For Python, "x > 3" becomes "Result = x > 3". The assignment stands only before the start of
  // the text, so the expression must be a single one.
  script->SetScript(ResultAssignment() + expression);
  // Has to be ptVar: CopyBackParams skips other types, and the value read at the end would not be
  // the script's.
  script->GetParams()->Add("Result", ptVar);
  script->GetParams()->Add("Action", ptConst);
  // Dropped because it went through ScriptResultAsBoolean; the language's own EvaluationResult
  // decides below.
  TVariant ignored;
  std::string errorText;
  if (!ExecuteActionScript(script, ignored, {}, errorText)) {
    throw Exception("Failed to evaluate script." + std::string(kLineBreak) + errorText);
  }
  return EvaluationResult(script->GetParams()->GetParamByName("Result")->GetValue());
}

void TKWManagedScriptEngine::WriteProgress(const std::string&, const std::string&, int32_t activityId, int32_t,
                                           int32_t, const std::string& currentOperation) {
  // Only the operation's text and the activity id are passed on; without a native action the
  // report is dropped.
  if (TKWAction* action = NativeAction(GetAction())) action->SendProgress(currentOperation, activityId);
}

void TKWManagedScriptEngine::WriteDebugLine(const std::string& text) { SendLogMessage(text, TStatusTag::Debug); }

void TKWManagedScriptEngine::WriteErrorLine(const std::string& text) {
  // One such line makes InternalExecute answer false even if the host reports success, so no out
  // parameter is copied back.
  FErrorOccured = true;
  SendLogMessage(text, TStatusTag::Error);
}

void TKWManagedScriptEngine::WriteLine(const std::string& text) { SendLogMessage(text, TStatusTag::Information); }

void TKWManagedScriptEngine::WriteVerboseLine(const std::string& text) {
  // Shares the tag of WriteLine, so the log does not tell verbose lines from ordinary ones.
  SendLogMessage(text, TStatusTag::Information);
}

void TKWManagedScriptEngine::WriteWarningLine(const std::string& text) { SendLogMessage(text, TStatusTag::Warning); }

}  // namespace quillon
