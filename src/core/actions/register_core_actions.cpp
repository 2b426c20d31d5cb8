/*
 * Runs a fixed table of registration steps, one after another, under a lock and at most once until
 * reset. Three steps call out through hooks that start-up code installs beforehand, because their
 * registration lives in layers above this one. A hook installed after RegisterCoreActions has
 * finished is stored but not run, unless the registration is reset and started again.
 */
#include "core/actions/register_core_actions.h"

#include <atomic>
#include <mutex>

#include "core/actions/credentials/credential_actions.h"
#include "core/actions/custom/custom_action_services.h"
#include "core/actions/flowcontrol/comment_action.h"
#include "core/actions/flowcontrol/delay_action.h"
#include "core/actions/flowcontrol/exit_action_list_actions.h"
#include "core/actions/flowcontrol/exit_loop_action.h"
#include "core/actions/flowcontrol/for_loop_action.h"
#include "core/actions/flowcontrol/group_action.h"
#include "core/actions/flowcontrol/if_then_action.h"
#include "core/actions/flowcontrol/include_project_action.h"
#include "core/actions/flowcontrol/parallel_group_action.h"
#include "core/actions/flowcontrol/run_action_list_action.h"
#include "core/actions/flowcontrol/switch_case_actions.h"
#include "core/actions/flowcontrol/try_except_finally_actions.h"
#include "core/actions/flowcontrol/while_action.h"
#include "core/actions/ide/export_log_action.h"
#include "core/actions/ide/register_ide_actions.h"
#include "core/actions/lists/list_base_action.h"
#include "core/actions/objects/fileset_actions.h"
#include "core/actions/objects/fileset_define_action.h"
#include "core/actions/objects/fileset_delete_action.h"
#include "core/actions/objects/list_define_action.h"
#include "core/actions/objects/list_iterator_action.h"
#include "core/actions/objects/property_set_store_actions.h"
#include "core/actions/objects/property_set_value_actions.h"
#include "core/actions/variables/register_variable_actions.h"
#include "core/variables/filesets/fileset_scripting.h"

namespace quillon {
namespace {

// The trigger-files iterator is not one of the engine's own types: its step registers nothing.
void RegisterNothing() {}

// Null until installed. They are atomic because the setters write them without taking the
// registration lock.
std::atomic<void (*)()> scriptEngines{nullptr};
std::atomic<void (*)()> actionScriptFunctions{nullptr};
std::atomic<void (*)()> stringListWrapper{nullptr};

void RegisterScriptEngines() {
  // Loads the pointer once, so the one tested is the one called even if a setter changes it in
  // between. With nothing installed the step does nothing.
  if (auto run = scriptEngines.load()) run();
}

void RegisterActionScriptFunctions() {
  if (auto run = actionScriptFunctions.load()) run();
}

void RegisterStringListWrapper() {
  if (auto run = stringListWrapper.load()) run();
}

// A function-local static is created on first use, so registration also works when called while
// other units' globals are still being initialised.
std::mutex& RegistrationLock() {
  static std::mutex lock;
  return lock;
}

// A plain bool without protection of its own: hold RegistrationLock while reading or writing it.
bool& Registered() {
  static bool registered = false;
  return registered;
}

}  // namespace

// Built on the first call and then constant, so the returned reference stays valid while the
// program runs. To add an action type, choose its row with care: the position sets when it
// registers relative to the others.
const std::vector<TCoreRegistrationStep>& CoreRegistrationSteps() {
  static const std::vector<TCoreRegistrationStep> steps = {
      {"script engines", &RegisterScriptEngines},
      {"implementation classes of package-defined actions", &InitCustomActionServices},
      {"Misc: comment", &RegisterCommentAction},
      {"Flow Control: group", &RegisterGroupAction},
      {"Flow Control: parallel group", &RegisterParallelGroupAction},
      {"Flow Control: while", &RegisterWhileAction},
      {"Flow Control: exit loop", &RegisterExitLoopAction},
      {"Flow Control: include project, with its project-file editor", &RegisterIncludeProjectAction},
      {"Flow Control: run action list, with its list editor and script method", &RegisterRunActionListAction},
      {"Flow Control: exit action list, stop build", &RegisterExitActionListActions},
      {"IDE: export log, with its log-file editor", &RegisterExportLogAction},
      {"Flow Control: try, catch, finally, end block, raise exception", &RegisterTryExceptFinallyActions},
      {"Flow Control: if-then, else, if previous failed", &RegisterIfThenActions},
      {"Flow Control: switch, case", &RegisterSwitchCaseActions},
      {"Flow Control: delay", &RegisterDelayAction},
      {"action script functions", &RegisterActionScriptFunctions},
      {"Variables: append to variable", &RegisterAppendToVariableAction},
      {"Variables: set variable", &RegisterSetVariableAction},
      {"Property Sets: define", &RegisterPropertySetDefineAction},
      {"Property Sets: load from ini, registry, data file", &RegisterPropertySetLoadActions},
      {"Property Sets: save to ini, registry, data file", &RegisterPropertySetSaveActions},
      {"Property Sets: increment", &RegisterPropertySetIncAction},
      {"Property Sets: log", &RegisterPropertySetLogAction},
      {"Property Sets: set values", &RegisterPropertySetSetValuesAction},
      {"Property Sets: to variable", &RegisterPropertySetToVariableAction},
      {"Flow Control: for loop", &RegisterForLoopAction},
      {"Variables: if variable defined", &RegisterIfVariableDefinedAction},
      {"Variables: reset variable", &RegisterResetVariableAction},
      {"Variables: define variable", &RegisterDefineVariableAction},
      {"IDE: save project", &RegisterSaveProjectAction},
      {"File Sets: define", &RegisterFileSetDefineAction},
      {"File Sets: to variable", &RegisterFileSetToVariableAction},
      {"File Sets: log files", &RegisterFileSetLogFilesAction},
      {"File Sets: refresh", &RegisterFileSetRefreshAction},
      {"File Sets: delete", &RegisterFileSetDeleteAction},
      {"file-set script constants", &RegisterFileSetScriptFunctions},
      {"IDE: total progress, build status message", &RegisterStatusAndProgressActions},
      {"Stacks & Queues: define list", &RegisterListDefineAction},
      {"Stacks & Queues: the nine list actions", &RegisterListActions},
      {"Stacks & Queues: list iterator", &RegisterStackQueueIteratorAction},
      {"trigger-files iterator", &RegisterNothing},
      {"Windows: credential read", &RegisterCredentialReadAction},
      {"Windows: credential write", &RegisterCredentialWriteAction},
      {"Windows: credential delete", &RegisterCredentialDeleteAction},
      {"string-list script wrapper", &RegisterStringListWrapper},
  };
  return steps;
}

void RegisterCoreActions() {
  // Held through all steps, so a second thread returns only after the first has registered
  // everything. The mutex is not recursive: no step may call RegisterCoreActions or
  // ResetRegistration.
  std::lock_guard guard(RegistrationLock());
  if (Registered()) return;
  for (const TCoreRegistrationStep& step : CoreRegistrationSteps()) {
    // Allows a row with a null Run, which keeps its place in the order but does nothing.
    if (step.Run) step.Run();
  }
  // Set only after the last step. If a step raises, the flag stays false and the next call starts
  // again from the first step, so steps that had already finished run a second time.
  Registered() = true;
}

// The setters only store the pointer; call them before RegisterCoreActions. Passing null removes a
// hook.
void SetScriptEnginesRegistration(void (*run)()) { scriptEngines = run; }
void SetActionScriptFunctionsRegistration(void (*run)()) { actionScriptFunctions = run; }
void SetStringListWrapperRegistration(void (*run)()) { stringListWrapper = run; }

namespace core_actions {
// Clears the flag alone: what the steps registered stays, and so do the installed hooks. The next
// RegisterCoreActions therefore runs each step again on top of the existing registrations.
void ResetRegistration() {
  std::lock_guard guard(RegistrationLock());
  Registered() = false;
}
}  // namespace core_actions

}  // namespace quillon
