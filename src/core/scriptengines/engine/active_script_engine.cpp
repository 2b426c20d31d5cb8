/*
 * Runs action scripts, user script definitions and Boolean expressions through one scripting host
 * object that calls back for variables, break points and errors. SetAction supplies the objects,
 * variable name space and unit folder a script can use. A run packs the parameters, joins the
 * framed script and the shared scripts into one text, calls the procedure by name and copies
 * changed parameters back. The error callback only records text and position, so the execute and
 * evaluate paths clear them first and test them after the call. The header builders at the end
 * give the opening line of a procedure in either language.
 */
#include "core/scriptengines/engine/active_script_engine.h"

#include <filesystem>
#include <utility>

#include "core/actions/action_script_interfaces.h"
#include "core/actions/base_action.h"
#include "core/actions/custom/user_script_def.h"
#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/base/string_list.h"
#include "core/base/trim.h"
#include "core/base/variant.h"
#include "core/options/general_options.h"
#include "core/scriptengines/host/active_scripting_control.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "core/scripting/script_language.h"
#include "core/scripting/variables_script_object.h"
#include "core/variables/triggerfiles/trigger_files.h"
#include "core/variables/variable_interfaces.h"
#include "platform/dispatch/dispatch.h"

namespace quillon {
namespace {

constexpr const char* kLineBreak = "\n";
// The range of an ID tells what it stands for: project variables 0 to 9999, parameters from 10000,
// property sets from 100000, file sets from 200000. GetUserVarID adds the base and GetUserVar and
// SetUserVar test the same bounds, so the three have to change together.
constexpr int32_t kParamIdBase = 10000;
constexpr int32_t kPropSetIdBase = 100000;
constexpr int32_t kFileSetIdBase = 200000;
// Project variables take the IDs below the parameters'.
constexpr int32_t kLastVariableId = kParamIdBase - 1;

// SetAction removes these names when the action is taken away, so a name added there for an action
// belongs in this list too.
const char* const kActionItems[] = {"KWVariables", "DIVurorizav", "KWVars", "TQVars", "KWTriggerFiles", "WScript"};

bool IsJavaScript(const std::string& language) { return IsScriptLanguage(language, "JavaScript"); }

// The generated text as a list of lines, so sections know where they start.
class TScriptLines {
 public:
  // Adds the text's lines; a final line break ends the last line.
  void Add(const std::string& text) {
    // CR LF, a lone CR and a lone LF each end one line, and blank lines are kept because error
    // positions are counted in lines. For "a\r\n\r\nb" start moves 0, 3, 5 and the lines are "a",
    // "" and "b".
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find_first_of("\r\n", start);
      if (end == std::string::npos) {
        lines_.push_back(text.substr(start));
        return;
      }
      lines_.push_back(text.substr(start, end - start));
      start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
  }
  void AddEmpty() { lines_.emplace_back(); }
  int32_t Count() const { return static_cast<int32_t>(lines_.size()); }
  std::string Text() const {
    std::string text;
    for (const auto& line : lines_) text += line + kLineBreak;
    return text;
  }

 private:
  std::vector<std::string> lines_;
};

// Null params give an empty text, so the header still gets its pair of parentheses. Disguising
// marks only the ptVar parameters: a value parameter A and a Var parameter B become "A, B_". The
// plain name B is then no local argument of the script and is left for GetUserVarID to answer.
std::string JoinParams(const std::shared_ptr<IKWActionScriptParams>& params, bool disguiseVarParams) {
  std::string text;
  const int32_t count = params ? params->GetCount() : 0;
  for (int32_t i = 0; i < count; ++i) {
    auto param = params->GetParam(i);
    if (i > 0) text += ", ";
    text += param->GetName();
    if (disguiseVarParams && param->GetParamType() == ptVar) text += "_";
  }
  return text;
}

// The counterpart of JoinParams for user script definitions, where ptInOut is the kind that
// returns a value.
std::string UserParamNames(IKWUserActionScriptParamsDef* params, bool disguiseInOut) {
  std::string text;
  const int32_t count = params ? params->GetCount() : 0;
  for (int32_t i = 0; i < count; ++i) {
    auto param = params->GetParam(i);
    if (i > 0) text += ", ";
    text += param->GetName();
    if (disguiseInOut && param->GetParamType() == ptInOut) text += "_";
  }
  return text;
}

// None when no options service runs (a host that registered none).
std::shared_ptr<IKWScriptOptions> CurrentScriptOptions() {
  // Callers must test the result for null. EngineAllocated and the script builder read a null as
  // the option being switched off.
  try {
    return ScriptOptions();
  } catch (const std::exception&) {
    return nullptr;
  }
}

// The pointer is borrowed and owns nothing. It is null for a null action and for an action that is
// no TKWAction, so each use needs a test.
TKWAction* NativeAction(const std::shared_ptr<IKWAction>& action) { return dynamic_cast<TKWAction*>(action.get()); }

// The call's arguments, last parameter first. VBScript gets out parameters by reference through
// a holder; JavaScript has no by-reference arguments, so their names and values are kept for
// the copy back after the call.
template <class Params, class ParamType>
void PackArguments(Params* params, int32_t count, ParamType outType, bool javaScript, std::vector<TVariant>& args,
                   std::vector<std::shared_ptr<TVariant>>& holders, std::vector<std::string>& outNames,
                   std::vector<TVariant>& outValues) {
  // args and holders must already have count elements, as both are indexed without a check.
  // Arguments fill from the back: with three parameters, parameter 0 goes to args[2] and parameter
  // 2 to args[0]. holders stays in parameter order and keeps null where nothing was passed by
  // reference.
  for (int32_t i = 0; i < count; ++i) {
    auto param = params->GetParam(i);
    auto& arg = args[static_cast<std::size_t>(count - i - 1)];
    if (param->GetParamType() == outType && !javaScript) {
      holders[static_cast<std::size_t>(i)] = std::make_shared<TVariant>(param->GetValue());
      arg = TVariant::ByRef(holders[static_cast<std::size_t>(i)]);
    } else {
      arg = param->GetValue();
      if (param->GetParamType() == outType) {
        // The two lists grow together, so a name and its value share one position. GetUserVarID
        // turns that position into an ID, and SetUserVar turns the ID back into the position to
        // write to.
        outNames.push_back(param->GetName());
        outValues.push_back(param->GetValue());
      }
    }
  }
}

// After a call that succeeded, each out parameter takes its value back: from its holder, or for
// JavaScript from the value the script left under its name.
template <class Params, class ParamType>
void CopyBackArguments(Params* params, int32_t count, ParamType outType,
                       const std::vector<std::shared_ptr<TVariant>>& holders, const std::vector<std::string>& outNames,
                       const std::vector<TVariant>& outValues) {
  for (int32_t i = 0; i < count; ++i) {
    auto param = params->GetParam(i);
    if (param->GetParamType() != outType) continue;
    // A null holder means the argument went by value to JavaScript. Its new value is then searched
    // by name, without case, in the lists that PackArguments filled and SetUserVar may have
    // changed during the call.
    if (holders[static_cast<std::size_t>(i)]) {
      param->SetValue(*holders[static_cast<std::size_t>(i)]);
      continue;
    }
    for (std::size_t k = 0; k < outNames.size(); ++k) {
      if (SameText(outNames[k], param->GetName())) param->SetValue(outValues[k]);
    }
  }
}

}  // namespace

TKWActiveScriptEngine::TKWActiveScriptEngine(TKWScriptEngineClassRef engineClass)
    : TKWScriptEngine(std::move(engineClass)), FScripter(std::make_unique<TQuillonActiveScriptingEngine>()) {
  // The callbacks capture a bare this, so the host object must not call them once the engine is
  // gone. They read the engine's members at call time, which is why a later SetAction needs no new
  // callbacks.
  FScripter->SetOnGetUserVarID([this](const std::string& name) { return GetUserVarID(name); });
  FScripter->SetOnGetUserVar([this](const std::string& name, int32_t id) { return GetUserVar(name, id); });
  FScripter->SetOnSetUserVar(
      [this](const std::string& name, int32_t id, const TVariant& value) { return SetUserVar(name, id, value); });
  FScripter->SetOnGetBreakPoints([this] { return GetBreakPoints(); });
  if (auto options = CurrentScriptOptions()) FGlobalVars = options->GetAddVariablesToGlobalScope();
}

TKWActiveScriptEngine::~TKWActiveScriptEngine() = default;

void TKWActiveScriptEngine::ClearVariableIds() {
  // The maps and the counter have to be cleared together. emplace keeps an existing entry, so an
  // ID left in FIndexToName would go on naming the old variable after the counter restarts at 0.
  FNameToIndex.clear();
  FIndexToName.clear();
  FNextIndex = 0;
}

void TKWActiveScriptEngine::SetAction(const std::shared_ptr<IKWAction>& action) {
  TKWScriptEngine::SetAction(action);
  if (action) {
    // One dispatch object is added under four names, so a script reaches the same variables
    // whichever name it uses.
    auto variables = Supports<IDispatch>(VariablesObject());
    for (const char* name : {"KWVariables", "DIVurorizav", "KWVars", "TQVars"}) FScripter->AddItem(name, variables, false);
    FScripter->AddItem("KWTriggerFiles", Supports<IDispatch>(TriggerFiles()), false);
    FScripter->AddItem("WScript", TDispatchWrapperRegistry::GetDispatchWrapper(action), false);
    // IDs handed out for the former action's variables must not be resolved in the new action's
    // name space.
    ClearVariableIds();
    TKWAction* native = NativeAction(action);
    // An action that is no TKWAction still gets its script objects, but it has no name space and
    // an empty unit folder. GetUserVarID then finds no project variables for it.
    FVariableNameSpace = native ? native->GetVariableNameSpace() : nullptr;
    const std::string projectFile = native ? native->GetProjectFileName() : std::string();
    FScripter->SetUnitFolder(projectFile.empty() ? std::string()
                                                 : std::filesystem::path(projectFile).parent_path().string());
  } else {
    // Without an action the host objects, the current script and the name space are all dropped,
    // so the engine's own references do not keep the former action's data alive.
    for (const char* name : kActionItems) FScripter->RemoveItem(name);
    FCurrentScript.reset();
    FVariableNameSpace.reset();
    ClearVariableIds();
  }
}

bool TKWActiveScriptEngine::IsRunning() { return FScripter->IsRunning(); }

void TKWActiveScriptEngine::InterruptScript() {
  if (FScripter->IsRunning()) FScripter->InterruptScript();
}

void TKWActiveScriptEngine::EngineReleased() { FScripter->Reset(); }

void TKWActiveScriptEngine::EngineAllocated() {
  auto options = CurrentScriptOptions();
  // The option is read again here because it may have changed since the engine was constructed.
  // Without an options service, project variables stay out of the script's global scope.
  FGlobalVars = options && options->GetAddVariablesToGlobalScope();
}

void TKWActiveScriptEngine::AddItem(const std::string& name, const std::shared_ptr<IDispatch>& item, bool global) {
  // Items added this way are outside kActionItems, so SetAction with no action does not remove
  // them by name.
  FScripter->AddItem(name, item, global);
}

void TKWActiveScriptEngine::ScriptErrorHandler(const TExcepInfo& info, int32_t line, int32_t column) {
  // Source and description become two lines of one text; with only one of them present, that one
  // stands alone. Nothing is thrown from here: the method that started the run finds FErrorString
  // filled after the call and raises the exception itself.
  if (!info.bstrSource.empty()) FErrorString = info.bstrSource;
  if (!info.bstrDescription.empty()) {
    FErrorString = FErrorString.empty() ? info.bstrDescription : FErrorString + kLineBreak + info.bstrDescription;
  }
  FErrorLine = line;
  FErrorChar = column;
}

std::string TKWActiveScriptEngine::ProcessUseUnitLines(const std::string& text, const std::string& language) {
  // The comment token of the language marks a candidate line: two slashes for JavaScript, an
  // apostrophe otherwise.
  const std::string token = IsScriptLanguage(language, "JavaScript") ? "//" : "'";
  TKWAction* action = NativeAction(GetAction());
  std::string result;
  std::size_t start = 0;
  std::vector<std::string> lines;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Dropping the CR here lets CR LF and LF input both come out with the one line break that is
    // added below.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (end == std::string::npos) {
      // Text after the last break is a line only when it is not empty, so "a\n" stays one line and
      // gains no blank one. An extra line here would shift the section starts that error positions
      // are measured from.
      if (!line.empty()) lines.push_back(std::move(line));
      break;
    }
    lines.push_back(std::move(line));
    start = end + 1;
  }
  for (const std::string& line : lines) {
    const std::string trimmed = TrimControlAndBlanks(line);
    // The line must begin with the comment token after trimming and contain USEUNIT in any case,
    // so "  'UseUnit x" qualifies. Only such lines have their expressions expanded, and the
    // untrimmed line is what gets expanded. Without a native action they pass through unchanged.
    const bool unitLine = trimmed.compare(0, token.size(), token) == 0 &&
                          UpperAscii(trimmed).find("USEUNIT") != std::string::npos;
    result += (unitLine && action) ? action->ExpandExpression(line, true) : line;
    result += kLineBreak;
  }
  return result;
}

bool TKWActiveScriptEngine::ExecuteScript(const std::string& scriptName, TVariant& result,
                                          const std::string& globalScript, std::string& errorText) {
  TKWAction* action = NativeAction(GetAction());
  // Without a native action the script is null, which ExecuteActionScript answers with true and no
  // run.
  return ExecuteActionScript(action ? action->GetScriptByName(scriptName) : nullptr, result, globalScript, errorText);
}

bool TKWActiveScriptEngine::ExecuteActionScript(const std::shared_ptr<IKWActionScript>& script, TVariant& result,
                                                const std::string& globalScript, std::string& errorText) {
  // A failed run returns with its error text, position and parameter names still in these members.
  // Left in place, the old text would make the next good run throw, and GetUserVarID would still
  // answer for the old parameters.
  FErrorString.clear();
  FErrorLine = 0;
  FErrorChar = 0;
  FVarParamsList.clear();
  FVarParamsArray.clear();
  // Nothing to run counts as success, and result and errorText keep the values the caller gave
  // them.
  if (!script || IsBlankText(script->GetScript())) return true;
  const std::string language = script->GetScriptLanguage();
  const bool javaScript = IsJavaScript(language);
  auto params = script->GetParams();
  const int32_t count = params ? params->GetCount() : 0;
  std::vector<TVariant> args(static_cast<std::size_t>(count));
  std::vector<std::shared_ptr<TVariant>> holders(static_cast<std::size_t>(count));
  // The member lists are passed, not local ones, because the host's variable callbacks read and
  // write them while the script runs.
  PackArguments(params.get(), count, ptVar, javaScript, args, holders, FVarParamsList, FVarParamsArray);
  bool ok = true;
  int32_t boundary = -1;
  try {
    FScripter->SetLanguage(language);
    FScripter->SetOnError([this](const TExcepInfo& info, int32_t line, int32_t column) {
      ScriptErrorHandler(info, line, column);
    });
    FScripter->SetDisableDebugger(GetDisableDebugger());
    // GetBreakPoints reads the lines from this script during the call, so it has to be set before
    // DispatchMethod and is dropped when the call returns.
    FCurrentScript = script;
    std::string eventText;
    // VBScript accepts Option Explicit only ahead of the other statements, so it goes in before
    // the header. The line counts in reported positions, as does the header.
    if (IsScriptLanguage(language, "VBScript")) {
      auto options = CurrentScriptOptions();
      if (options && options->GetOptionExplicit()) eventText += std::string("Option Explicit") + kLineBreak;
    }
    auto helper = TCoreScripting::Helper();
    // The last argument disguises Var parameters for JavaScript only; VBScript receives them by
    // reference under their plain names.
    eventText += helper->GetScriptHeader(language, script->GetName(), params, javaScript) + kLineBreak;
    eventText += script->GetScript() + kLineBreak;
    eventText += helper->GetScriptFooter(language);
    TScriptLines lines;
    lines.Add(ProcessUseUnitLines(eventText, language));
    if (count > 0) {
      if (!globalScript.empty()) {
        lines.AddEmpty();
        boundary = lines.Count();
        lines.Add(ProcessUseUnitLines(globalScript, language));
      }
    } else {
      lines.Add(globalScript);
    }
    FScripter->SetScriptText(lines.Text());
    FScripter->SetScriptName("Kilnworks-" + script->GetName());
    TVariant callResult;
    FScripter->DispatchMethod(script->GetName(), args, callResult);
    result = callResult;
    FCurrentScript.reset();
    // Errors recorded by the callback take the same way out as exceptions from the host, through
    // the handler below, and leave the parameters unchanged.
    if (!FErrorString.empty()) throw Exception(FErrorString);
    // A run can also fail without leaving any error text. It then returns false, and the
    // parameters keep their old values.
    ok = !FScripter->RunFailed();
    if (ok) CopyBackArguments(params.get(), count, ptVar, holders, FVarParamsList, FVarParamsArray);
  } catch (const std::exception& error) {
    // Failures end here: the message goes to errorText and the log, and the caller sees false
    // rather than an exception.
    const std::string message = ExceptionMessage(error);
    errorText = message;
    SendLogMessage("Error Executing script : " + script->GetName(), TStatusTag::Error);
    SendLogMessage(message, TStatusTag::Error);
    if (count > 0) {
      std::string location;
      if (FErrorLine != 0) {
        // boundary stays at -1 when no global script was added behind the blank line, and the
        // position is then given in the whole text.
        location = (boundary < 0 || FErrorLine <= boundary)
                       ? "Line: " + std::to_string(FErrorLine)
                       : "In Project Global Script, Line: " + std::to_string(FErrorLine - boundary);
        if (FErrorChar != 0) location += std::string(kLineBreak) + "Char : " + std::to_string(FErrorChar);
      }
      if (!location.empty()) SendLogMessage(location, TStatusTag::Error);
    } else {
      if (FErrorLine != 0) SendLogMessage("Line : " + std::to_string(FErrorLine), TStatusTag::Error);
      if (FErrorChar != 0) SendLogMessage("Char : " + std::to_string(FErrorChar), TStatusTag::Error);
      FCurrentScript.reset();
    }
    return false;
  }
  FVarParamsList.clear();
  FVarParamsArray.clear();
  return ok;
}

bool TKWActiveScriptEngine::ExecuteScript(const std::shared_ptr<IKWUserScriptDef>& script, TVariant& result, bool,
                                          const std::string& actionCommonScript,
                                          const std::string& packageCommonScript) {
  // The same reset as in ExecuteActionScript, needed here because either kind of run can precede
  // this one on the same engine.
  FErrorString.clear();
  FErrorLine = 0;
  FErrorChar = 0;
  FVarParamsList.clear();
  FVarParamsArray.clear();
  if (!script) return true;
  // A definition runs in the language set on the engine, whereas an action script brings its own.
  const std::string language = GetLanguage();
  const bool javaScript = IsJavaScript(language);
  auto params = script->GetParams();
  const int32_t count = params ? params->GetCount() : 0;
  // The frame comes first in the run: a definition of no known kind fails before anything runs,
  // and is reported as every other failure of the script.
  auto frame = [&] {
    // JavaScript has one form for procedures and functions, so the script type is not looked at
    // and no type is refused in this branch.
    if (javaScript) {
      return "function " + script->GetName() + "(" + UserParamNames(params.get(), true) + ") {" + kLineBreak +
             script->GetScript() + kLineBreak + "}";
    }
    const TKWScriptType type = script->GetScriptType();
    std::string text;
    // VBScript needs the closing keyword to match the opening one, so the type picks both. In/out
    // names stay plain because these parameters go by reference.
    if (type == TKWScriptType::stProcedure) {
      text = "Sub " + script->GetName() + "(" + UserParamNames(params.get(), false) + ")";
    } else if (type == TKWScriptType::stFunction) {
      text = "Function " + script->GetName() + "(" + UserParamNames(params.get(), false) + ")";
    } else {
      throw Exception("Wrong scripttype");
    }
    return text + kLineBreak + script->GetScript() + kLineBreak +
           (type == TKWScriptType::stProcedure ? "End Sub" : "End Function");
  };
  std::vector<TVariant> args(static_cast<std::size_t>(count));
  std::vector<std::shared_ptr<TVariant>> holders(static_cast<std::size_t>(count));
  PackArguments(params.get(), count, ptInOut, javaScript, args, holders, FVarParamsList, FVarParamsArray);
  // Each mark holds the number of lines ahead of its section and stays at -1 while that section is
  // absent. location captures them by reference and so sees the values reached when the failure
  // came.
  int32_t actionCommonAt = -1;
  int32_t packageCommonAt = -1;
  int32_t globalAt = -1;
  auto location = [&]() {
    std::string where;
    if (FErrorLine == 0) return where;
    const int32_t line = FErrorLine;
    if (globalAt >= 0 && line > globalAt) {
      where = "In Project Global Script, Line: " + std::to_string(line - globalAt);
    } else if (packageCommonAt >= 0 && line > packageCommonAt) {
      where = "In Package Common Script, Line: " + std::to_string(line - packageCommonAt);
    } else if (actionCommonAt >= 0 && line > actionCommonAt) {
      where = "In Action CommonScript, Line: " + std::to_string(line - actionCommonAt);
    } else {
      where = "Line: " + std::to_string(line);
    }
    if (FErrorChar != 0) where += std::string(kLineBreak) + "Char : " + std::to_string(FErrorChar);
    return where;
  };
  try {
    // The lambda is called inside the try so that its exception reaches the handler below.
    const std::string text = frame();
    FScripter->SetLanguage(language);
    FScripter->SetOnError([this](const TExcepInfo& info, int32_t line, int32_t column) {
      ScriptErrorHandler(info, line, column);
    });
    FScripter->SetDisableDebugger(GetDisableDebugger());
    TScriptLines lines;
    lines.Add(ProcessUseUnitLines(text, language));
    if (!actionCommonScript.empty()) {
      lines.AddEmpty();
      actionCommonAt = lines.Count();
      lines.Add(ProcessUseUnitLines(actionCommonScript, language));
    }
    if (!packageCommonScript.empty()) {
      lines.AddEmpty();
      packageCommonAt = lines.Count();
      lines.Add(ProcessUseUnitLines(packageCommonScript, language));
    }
    lines.AddEmpty();
    // Used units follow here; with no unit a line past this point cannot occur.
    globalAt = lines.Count();
    FScripter->SetScriptText(lines.Text());
    FScripter->SetScriptName("Kilnworks-" + script->GetName());
    TVariant callResult;
    FScripter->DispatchMethod(script->GetName(), args, callResult);
    result = callResult;
    if (!FErrorString.empty()) throw Exception(FErrorString);
    // A failed run skips the copy back, so in/out parameters change only after a run that
    // succeeded.
    const bool ok = !FScripter->RunFailed();
    if (ok) CopyBackArguments(params.get(), count, ptInOut, holders, FVarParamsList, FVarParamsArray);
    FVarParamsList.clear();
    FVarParamsArray.clear();
    return ok;
  } catch (const std::exception& error) {
    const std::string message = ExceptionMessage(error);
    const std::string header = "Error Executing script : " + script->GetName();
    // With no action set, the failure is raised to the caller as one exception that carries
    // header, message and position. With an action, the same details go to the log and the caller
    // gets false, so callers have to be ready for both.
    if (!GetAction()) {
      if (count > 0) throw Exception(header + kLineBreak + message + kLineBreak + location());
      throw Exception(header + kLineBreak + message + kLineBreak + "Line : " + std::to_string(FErrorLine) +
                      kLineBreak + "Char : " + std::to_string(FErrorChar));
    }
    SendLogMessage(header, TStatusTag::Error);
    SendLogMessage(message, TStatusTag::Error);
    if (count > 0) {
      const std::string where = location();
      if (!where.empty()) SendLogMessage(where, TStatusTag::Error);
    } else {
      if (FErrorLine != 0) SendLogMessage("Line : " + std::to_string(FErrorLine), TStatusTag::Error);
      if (FErrorChar != 0) SendLogMessage("Char : " + std::to_string(FErrorChar), TStatusTag::Error);
    }
    return false;
  }
}

bool TKWActiveScriptEngine::Evaluate(const std::string& scriptName) {
  auto action = GetAction();
  // A missing action or script raises an exception instead of giving false, since false is a valid
  // answer of the expression. An action that is no TKWAction ends in the second exception.
  if (!action) throw Exception("No Action set in TKWActiveScriptEngine.Evaluate");
  TKWAction* native = NativeAction(action);
  auto script = native ? native->GetScriptByName(scriptName) : nullptr;
  if (!script) throw Exception("Script : " + scriptName + ": not found in action : " + action->GetDescription());
  return EvaluateText(scriptName, script->GetScript(), script->GetScriptLanguage());
}

bool TKWActiveScriptEngine::EvaluateScript(const std::string& scriptName, const std::string& script,
                                           const std::string& language) {
  return EvaluateText(scriptName, script, language);
}

bool TKWActiveScriptEngine::EvaluateText(const std::string& scriptName, const std::string& script,
                                         const std::string& language) {
  FErrorString.clear();
  FErrorLine = 0;
  FErrorChar = 0;
  // The program text of an earlier run is emptied first, so the expression is not evaluated with
  // that script loaded.
  FScripter->SetScriptText({});
  FScripter->SetLanguage(language);
  FScripter->SetScriptName("Kilnworks-" + scriptName);
  FScripter->SetOnError([this](const TExcepInfo& info, int32_t line, int32_t column) {
    ScriptErrorHandler(info, line, column);
  });
  const TVariant value = FScripter->Evaluate(script);
  // A recorded error must be raised before the conversion below, or a failed expression would pass
  // for an ordinary Boolean. The position is shown one higher than recorded, so a recorded 4 reads
  // "Character: 5".
  if (!FErrorString.empty()) {
    // The expression is parsed alone, so its column counts within the expression.
    throw Exception("Error In Expression:" + std::string(kLineBreak) + FErrorString + kLineBreak +
                    "Character: " + std::to_string(FErrorChar + 1));
  }
  return value.ToBoolean();
}

bool TKWActiveScriptEngine::CheckScriptSyntax(const std::string& script, int32_t& errorLine, int32_t& errorColumn,
                                              std::string& errorMessage, bool) {
  errorMessage.clear();
  FScripter->SetOnError([this](const TExcepInfo& info, int32_t line, int32_t column) {
    ScriptErrorHandler(info, line, column);
  });
  // A syntax check has no use for the debugger. The execute methods set this again from
  // GetDisableDebugger before their own runs.
  FScripter->SetDisableDebugger(true);
  FScripter->SetLanguage(GetLanguage());
  // The text is only parsed, never loaded as the engine's program, so nothing of it runs.
  FScripter->SetScriptText({});
  errorLine = -1;
  bool ok = false;
  try {
    ok = FScripter->CheckSyntax(script, errorLine, errorColumn, errorMessage);
  } catch (const std::exception& error) {
    errorMessage = "Could not check syntax: " + ExceptionMessage(error);
    return false;
  }
  // Both signs must agree: a check that returns true but leaves a message still counts as failed.
  return ok && errorMessage.empty();
}

int32_t TKWActiveScriptEngine::GetUserVarID(const std::string& name) {
  // Names are tried in a fixed order: parameters, property sets, file sets, project variables. A
  // parameter therefore hides a variable of the same name. The list has entries only for
  // JavaScript, and its second name gets 10001.
  for (std::size_t i = 0; i < FVarParamsList.size(); ++i) {
    if (SameText(FVarParamsList[i], name)) return kParamIdBase + static_cast<int32_t>(i);
  }
  if (TKWAction* action = NativeAction(GetAction())) {
    const int32_t propSet = action->GetPropSetID(name);
    if (propSet >= 0) return kPropSetIdBase + propSet;
    const int32_t fileSet = action->GetFileSetID(name);
    if (fileSet >= 0) return kFileSetIdBase + fileSet;
  }
  // Project variables are offered only when variables are not disabled, the option puts them in
  // the global scope and the name space defines the name. Otherwise -1 reports the name as
  // unknown.
  if (!GetDisableVariables() && FGlobalVars && FVariableNameSpace && FVariableNameSpace->IsVariableDefined(name)) {
    // The key is lower case, so Path and PATH share one ID. A name keeps its ID until
    // ClearVariableIds, which lets a later read or write by ID find the same variable.
    const std::string key = LowerAscii(name);
    if (auto known = FNameToIndex.find(key); known != FNameToIndex.end()) return known->second;
    // ID 10000 would be read as the first parameter, so numbering stops after 9999. Variables that
    // already have an ID go on working.
    if (FNextIndex > kLastVariableId) return -1;
    const int32_t id = FNextIndex++;
    FNameToIndex.emplace(key, id);
    FIndexToName.emplace(id, key);
    return id;
  }
  return -1;
}

TVariant TKWActiveScriptEngine::GetUserVar(const std::string& name, int32_t id) {
  TKWAction* action = NativeAction(GetAction());
  TVariant value;
  // The tests run from the highest base down because each one checks only a lower bound. ID 200003
  // is file set 3, 100002 is property set 2, 10001 is parameter 1, and 7 is looked up among the
  // mapped variables.
  if (action && id >= kFileSetIdBase) {
    action->GetFileSetValue(name, id - kFileSetIdBase, value);
    return value;
  }
  if (action && id >= kPropSetIdBase) {
    action->GetPropSetValue(name, id - kPropSetIdBase, value);
    return value;
  }
  if (id >= kParamIdBase) {
    const auto index = static_cast<std::size_t>(id - kParamIdBase);
    // A parameter ID past the current call's list gives an empty value instead of reading outside
    // the array.
    return index < FVarParamsArray.size() ? FVarParamsArray[index] : TVariant();
  }
  if (FGlobalVars && FVariableNameSpace) {
    if (auto mapped = FIndexToName.find(id); mapped != FIndexToName.end()) {
      std::shared_ptr<IVariable> variable;
      // Reading a variable that holds a secret sets the flag before the value is handed over, and
      // SetUserVar passes the flag along with later writes to project variables.
      if (FVariableNameSpace->TryResolveVariable(mapped->second, variable) && variable && variable->GetHoldsSecret()) {
        FSecretRead = true;
      }
      return FVariableNameSpace->GetVariableValue(mapped->second);
    }
  }
  return value;
}

int32_t TKWActiveScriptEngine::SetUserVar(const std::string&, int32_t id, const TVariant& value) {
  // Property sets and file sets are read-only to scripts; only the current call's in/out
  // parameters and mapped project variables take a value.
  if (id >= kPropSetIdBase) return DISP_E_MEMBERNOTFOUND;
  if (id >= kParamIdBase) {
    const auto index = static_cast<std::size_t>(id - kParamIdBase);
    if (index >= FVarParamsArray.size()) return DISP_E_MEMBERNOTFOUND;
    // The value stays here while the script runs; CopyBackArguments moves it to the parameter
    // after a successful call.
    FVarParamsArray[index] = value;
    return S_OK;
  }
  if (FGlobalVars && FVariableNameSpace) {
    if (auto mapped = FIndexToName.find(id); mapped != FIndexToName.end()) {
      FVariableNameSpace->SetVariableValue(mapped->second, value, FSecretRead);
      return S_OK;
    }
  }
  return DISP_E_MEMBERNOTFOUND;
}

std::vector<int32_t> TKWActiveScriptEngine::GetBreakPoints() {
  std::vector<int32_t> lines;
  if (!FCurrentScript) return lines;
  const int32_t count = FCurrentScript->GetBreakPointCount();
  // With the debugger disabled the result keeps its length but holds only zeros; it is empty when
  // no script is current or the script has no break points.
  lines.assign(static_cast<std::size_t>(count), 0);
  if (GetDisableDebugger()) return lines;
  for (int32_t i = 0; i < count; ++i) lines[static_cast<std::size_t>(i)] = FCurrentScript->GetBreakPoint(i);
  return lines;
}

// ---- Class-level texts.

std::string TKWActiveVBScriptEngine::GetScriptHeader(const std::string& procName,
                                                     const std::shared_ptr<IKWActionScriptParams>& params, bool) {
  // The flag is ignored because VBScript gets its Var parameters by reference and can use the
  // plain names.
  return "Sub " + procName + "(" + JoinParams(params, false) + ")";
}

std::string TKWActiveVBScriptEngine::GetActionDefScriptProcHeader(const std::string& procName,
                                                                  const std::string& methodPrefix,
                                                                  const TStringList& params) {
  // The prefix goes directly before the name with no separator, so prefix "A" and name "Run" start
  // the line with "Sub ARun(".
  return "Sub " + methodPrefix + procName + "(" + GenerateParameterString(params, ", ") + ")";
}

std::string TKWActiveVBScriptEngine::GetActionDefScriptFunctionHeader(const std::string& procName,
                                                                      const std::string& methodPrefix,
                                                                      const TStringList& params) {
  return "Function " + methodPrefix + procName + "(" + GenerateParameterString(params, ", ") + ")";
}

std::string TKWActiveJavaScriptEngine::GetScriptHeader(const std::string& procName,
                                                       const std::shared_ptr<IKWActionScriptParams>& params,
                                                       bool disguiseVarParams) {
  // The open brace is part of the header, so the text that follows the body has to close it.
  return "function " + procName + "(" + JoinParams(params, disguiseVarParams) + ") {";
}

std::string TKWActiveJavaScriptEngine::GetActionDefScriptProcHeader(const std::string& procName,
                                                                    const std::string& methodPrefix,
                                                                    const TStringList& params) {
  // JavaScript declares procedures and functions alike, so both kinds share one header.
  return GetActionDefScriptFunctionHeader(procName, methodPrefix, params);
}

std::string TKWActiveJavaScriptEngine::GetActionDefScriptFunctionHeader(const std::string& procName,
                                                                        const std::string& methodPrefix,
                                                                        const TStringList& params) {
  return "function " + methodPrefix + procName + "(" + GenerateParameterString(params, ", ") + ") {";
}

}  // namespace quillon
