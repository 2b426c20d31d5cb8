/*
 * Makes the host engine of the Python language and builds the "def" headings for its scripts, then
 * registers both managed languages. TKWDLRScriptEngine opens the library and creates the engine by
 * the names its derived class supplies, and sets the library folder before any script can run.
 * TKWIronPythonScriptEngine gives those names and starts the work from its constructor.
 */
#include "core/scriptengines/managed/python_script_engine.h"

#include "core/actions/action_script_interfaces.h"
#include "core/base/exception.h"
#include "core/base/string_list.h"
#include "core/options/general_options.h"
#include "core/scriptengines/managed/powershell_script_engine.h"
#include "core/scriptengines/managed/script_host_loader.h"

namespace quillon {
namespace {

constexpr const char* kPythonNotInstalled = "Dynamic Language Runtime is not installed or is not accessible.";

// None when no options service runs.
std::shared_ptr<IKWScriptOptions> CurrentScriptOptions() {
  // The options are a convenience here: a missing service must not keep the engine from being
  // made, so the exception becomes null and the caller skips the library folder.
  try {
    return ScriptOptions();
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace

bool TKWDLRScriptEngine::IsInstalled() const { return TScriptHostLoader::IsInstalled(HostAssemblyName()); }

std::shared_ptr<IQLScriptEngine> TKWDLRScriptEngine::CreateScriptEngine() {
  std::string error;
  auto library = TScriptHostLoader::Open(HostAssemblyName(), error);
  // The loader's reason is part of the message, unlike in the PowerShell engine.
  if (!library) throw Exception("Error loading script engine host assembly " + HostAssemblyName() + "\n" + error);
  std::shared_ptr<IQLScriptEngine> engine;
  try {
    engine = library->CreateEngine(HostTypeName());
  } catch (const std::exception& failure) {
    throw Exception(std::string(kPythonNotInstalled) + "\n" + ExceptionMessage(failure));
  }
  if (!engine) throw Exception("QLPSHost and the interface definitions are out of sync!");
  if (auto options = CurrentScriptOptions()) engine->SetLibraryFolder(options->GetPythonLibraryDir());
  return engine;
}

TKWIronPythonScriptEngine::TKWIronPythonScriptEngine(TKWScriptEngineClassRef engineClass)
    : TKWDLRScriptEngine(std::move(engineClass)) {
  // Must be called from this class: in the constructor of TKWDLRScriptEngine the two host names
  // would still be pure virtual.
  Initialize();
}

// Only text handed in directly is refused; Evaluate still works on a script of the bound action,
// as it calls EvaluateText itself.
bool TKWIronPythonScriptEngine::EvaluateScript(const std::string&, const std::string&, const std::string&) {
  throw Exception("EvaluateScript not implemented on this script engine");
}

std::string TKWIronPythonScriptEngine::GetScriptHeader(const std::string& procName,
                                                       const std::shared_ptr<IKWActionScriptParams>& params, bool) {
  std::string names;
  const int32_t count = params ? params->GetCount() : 0;
  // Parameters Result and Action of a procedure Run give "def Run(Result, Action):" before the
  // note.
  for (int32_t i = 0; i < count; ++i) names += (i == 0 ? "" : ", ") + params->GetParam(i)->GetName();
  return "def " + procName + "(" + names +
         "): #NOTE : Iron Python causes memory leaks, we recommend not using Python until further notice";
}

std::string TKWIronPythonScriptEngine::GetActionDefScriptProcHeader(const std::string& procName,
                                                                    const std::string& methodPrefix,
                                                                    const TStringList& params) {
  // The prefix is joined without a separator, so it must bring its own: "My_" and "Run" give "def
  // My_Run(".
  return "def " + methodPrefix + procName + "(" + GenerateParameterString(params, ", ") + "):";
}

std::string TKWIronPythonScriptEngine::GetActionDefScriptFunctionHeader(const std::string& procName,
                                                                        const std::string& methodPrefix,
                                                                        const TStringList& params) {
  // Python writes procedures and functions with the same "def", so one heading serves both.
  return GetActionDefScriptProcHeader(procName, methodPrefix, params);
}

void RegisterManagedScriptEngines() {
  auto provider = TCoreScripting::Provider();
  provider->RegisterEngineClass(ScriptEngineClassOf<TKWPowerShellScriptEngine>());
  provider->RegisterEngineClass(ScriptEngineClassOf<TKWIronPythonScriptEngine>());
}

}  // namespace quillon
