/*
 * Brings the engine up by running two fixed lists of registration functions, first the units' own
 * and then InitCore's, and records the completion of each list in its own atomic flag. One mutex
 * serialises the runs, so a second thread waits until the first has finished and then finds the
 * flag set. A flag is set only after its whole list has run, so an exception from a step leaves it
 * false. A step must not call anything here that would take the lock again, because the mutex
 * isn't recursive.
 */
#include "core/stepping/engine_startup.h"

#include <atomic>
#include <mutex>

#include "core/actions/action_script.h"
#include "core/actions/action_service.h"
#include "core/actions/base_action.h"
#include "core/actions/custom/custom_action_services.h"
#include "core/actions/custom/register_custom_types.h"
#include "core/actions/lists/list_registry.h"
#include "core/actions/metrics/set_metrics_action.h"
#include "core/actions/output_monitor.h"
#include "core/actions/register_core_actions.h"
#include "core/actions/root_action.h"
#include "core/expr/expression_expander.h"
#include "core/logging/log_archive.h"
#include "core/logging/log_export_defaults_source.h"
#include "core/options/options_list.h"
#include "core/options/options_service.h"
#include "core/process/process.h"
#include "core/project/project.h"
#include "core/project/target_collection.h"
#include "core/project/target_dependency.h"
#include "core/project/validation_error_list.h"
#include "core/project/xml_object_registry.h"
#include "core/scriptengines/engine/active_script_engine.h"
#include "core/scriptengines/engine/script_engine_helper.h"
#include "core/scriptengines/engine/script_engine_provider.h"
#include "core/scriptengines/engine/variables_collection.h"
#include "core/scriptengines/functions/global_script_functions.h"
#include "core/scripting/class_info_cache.h"
#include "core/scripting/core_scripting_service.h"
#include "core/scripting/dispatch_wrapper_data.h"
#include "core/scripting/meridian/meridian_context.h"
#include "core/scripting/wrappers/options_api_wrapper.h"
#include "core/scripting/wrappers/strings_wrapper.h"
#include "core/stepping/package_loader_service.h"
#include "core/stepping/run_engine_factory.h"
#include "core/utils/anti_recursion_stack.h"
#include "core/variables/filesets/fileset_filter_list.h"
#include "core/variables/filesets/fileset_list.h"
#include "core/variables/filesets/fileset_object.h"
#include "core/variables/filesets/fileset_pattern.h"
#include "core/variables/filesets/fileset_scripting.h"
#include "core/variables/global_namespace_manager.h"
#include "core/variables/namespace.h"
#include "core/variables/option_string_expander.h"
#include "core/variables/propertysets/property_set_design.h"
#include "core/variables/propertysets/property_set_list.h"
#include "core/variables/propertysets/property_set_registry.h"
#include "core/variables/target_param_values.h"
#include "core/variables/variable.h"

namespace quillon {
namespace {

void RegisterAntiRecursionStack() { TAntiRecursionStack::RegisterTypes(); }
void RegisterProjectTypes() { TKWProject::RegisterTypes(); }
void RegisterValidationErrorList() { TKWActionValidateErrorList::RegisterTypes(); }

// A function-local static is built on first use, so the lock is ready even if start-up is called
// while other files' globals are still being constructed.
std::mutex& StartUpLock() {
  static std::mutex lock;
  return lock;
}

// Written under the lock; read without it by IsCoreInitialised.
std::atomic<bool> unitsStarted{false};
std::atomic<bool> coreInitialised{false};

// The action registration's first step registers the script engines, which live above it.
void RegisterBuiltInActions() {
  // The hooks go in before RegisterCoreActions runs, as its first step already calls for the
  // script engines; a hook set afterwards would come too late for it.
  SetScriptEnginesRegistration(&RegScriptEngines);
  InstallLogExportDefaultsSource();
  SetActionScriptFunctionsRegistration(&RegisterScriptFunctions);
  SetStringListWrapperRegistration(&RegisterWrappers);
  RegisterCoreActions();
}

// An entry with a null Run is passed over. An exception leaves the loop at once, and the steps
// already done run again on the next attempt, so each registration has to bear being repeated.
void RunSteps(const std::vector<TStartUpStep>& steps) {
  for (const TStartUpStep& step : steps) {
    if (step.Run) step.Run();
  }
}

}  // namespace

const std::vector<TStartUpStep>& UnitStartUpSteps() {
  // The position in the list is the order of execution, so a new step belongs after those whose
  // registrations it uses. The list is built on the first call, and callers share that one vector.
  static const std::vector<TStartUpStep> steps = {
      {"options service", &RegisterOptionsService},
      {"scripting service", &RegisterCoreScriptingService},
      {"class information cache", &class_info::RegisterClassInfoCache},
      {"global variable namespaces", &RegisterGlobalNamespaceManager},
      {"option-text expander", &RegisterOptionStringExpand},
      {"expression expander of the namespaces", &RegisterExpressionExpander},
      {"file-set patterns", &RegisterFileSetPatternTypes},
      {"file sets", &RegisterFileSetObjectTypes},
      {"file-set lists", &RegisterFileSetListTypes},
      {"property-set lists", &RegisterPropertySetListType},
      {"base action", &RegisterBaseAction},
      {"root action", &RegisterRootAction},
      {"action scripts", &RegisterActionScriptTypes},
      {"stack/queue list objects", &RegisterListObjectTypes},
      {"action-list dependencies", &RegisterTargetDependencyTypes},
      {"XML object registry and design services", &RegisterXMLObjectServices},
      {"plug-in package loader", &RegisterPackageLoaderService},
      {"custom action services", &RegisterCustomActionServices},
      {"run-log archive and run history", &RegisterLogArchiveTypes},
  };
  return steps;
}

const std::vector<TStartUpStep>& InitCoreSteps() {
  // These run after the unit steps, so they may build on the services registered there. Order
  // counts within the list as well: the script engine provider precedes the built-in actions,
  // whose registration brings in the script engines.
  static const std::vector<TStartUpStep> steps = {
      {"process", &process_impl::RegisterTypes},
      {"action service", &action_service::RegisterTypes},
      {"variables", &RegisterVariableTypes},
      {"action-list parameter values", &RegisterTargetParamValueTypes},
      {"variable namespaces", &RegisterNamespaceTypes},
      {"script engine provider", &RegisterScriptEngineProviderTypes},
      {"script engine helper", &RegisterScriptEngineHelperTypes},
      {"variables script object", &RegisterVariablesScriptObjectTypes},
      {"anti-recursion stack", &RegisterAntiRecursionStack},
      {"file-set filters", &RegisterFileSetFilterTypes},
      {"property-set registry", &RegisterPropertySetRegistryTypes},
      {"property-set design service", &RegisterPropertySetDesignTypes},
      {"action lists and their parameters", &RegisterTargetTypes},
      {"project", &RegisterProjectTypes},
      {"custom-action definition types", &custom_types::RegisterTypes},
      {"output monitors", &output_monitor_impl::RegisterTypes},
      {"validation error list", &RegisterValidationErrorList},
      {"XML object types", &RegisterXMLObjectTypes},
      {"file-set filter classes", &RegisterFileSetFilterClasses},
      {"file-set filter script methods", &RegisterFileSetFilterScriptFunctions},
      {"file-set pattern script methods", &RegisterFileSetPatternScriptFunctions},
      {"options script object", &InitOptionsService},
      {"custom-action implementation classes", &InitCustomActionServices},
      {"run-engine factory of the actions", &RegisterRunEngineFactory},
      {"built-in actions", &RegisterBuiltInActions},
      {"standard metrics and Set Metrics", &RegisterMetricsAndSetMetricsAction},
      {"version property-set types", &RegisterPropertySetTypes},
      {"CI-server context script object", &RegisterMeridianContext},
  };
  return steps;
}

void StartUpUnits() {
  // The unlocked test spares later calls the mutex. It also lets a step of InitCore, which runs
  // with the lock held, call this function without blocking on itself.
  if (unitsStarted.load()) return;
  std::lock_guard guard(StartUpLock());
  // Tested again because another thread may have finished the steps while this one waited for the
  // lock.
  if (unitsStarted.load()) return;
  RunSteps(UnitStartUpSteps());
  unitsStarted = true;
}

void InitCore() {
  // Must come before the guard: StartUpUnits may lock the same mutex, which one thread can't take
  // twice.
  StartUpUnits();
  std::lock_guard guard(StartUpLock());
  if (coreInitialised.load()) return;
  RunSteps(InitCoreSteps());
  coreInitialised = true;
}

void ShutDownCore() {
  std::lock_guard guard(StartUpLock());
  // Without a complete InitCore the call does nothing. The flag isn't cleared below, so a second
  // shutdown runs both clean-ups again.
  if (!coreInitialised.load()) return;
  TDispatchWrapperData::Cleanup();
  ShutDownOptionsService();
}

// Turns true only when the last step has returned, so a step that asks during InitCore gets false,
// and gets it without touching the held lock.
bool IsCoreInitialised() { return coreInitialised.load(); }

namespace engine_startup {
void ResetForTests() {
  std::lock_guard guard(StartUpLock());
  // Only the flags change; the next start-up runs its full lists again on top of whatever is still
  // registered.
  unitsStarted = false;
  coreInitialised = false;
}

void MarkUnitsStartedForTests() {
  std::lock_guard guard(StartUpLock());
  // InitCore then skips the unit steps and goes straight to its own list.
  unitsStarted = true;
}
}  // namespace engine_startup

}  // namespace quillon
