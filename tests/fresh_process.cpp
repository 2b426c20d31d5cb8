/*
 * Puts process-wide state back between test suites. The listener's constructor records
 * environment, working folder and locale in a function-local static, and each later suite start
 * calls ResetToFreshProcess. That empties the registries, then the hooks, then sets the defaults
 * again, and restores the recorded environment last. State that a suite can change and that no
 * step here covers carries over into the suites after it.
 */
#include "fresh_process.h"

#include <time.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <map>
#include <string>

#include "core/actions/base_action.h"
#include "core/actions/core_action_service.h"
#include "core/actions/custom/package_key.h"
#include "core/actions/default_action_scripts.h"
#include "core/actions/ide/export_log_defaults.h"
#include "core/actions/ide/project_file_writer.h"
#include "core/actions/metrics/metrics_registry.h"
#include "core/actions/register_core_actions.h"
#include "core/actions/variables/set_variable_action.h"
#include "core/design/design_hooks.h"
#include "core/design/file_dialogs.h"
#include "core/design/wizard_service.h"
#include "core/dotnet/assembly_cache.h"
#include "core/dotnet/bridge/dotnet_wrapper_factory.h"
#include "core/dotnet/clr_host.h"
#include "core/dotnet/dotnet_framework.h"
#include "core/expr/expansion_budget.h"
#include "core/ioc/core_ioc.h"
#include "core/options/option_string_expand.h"
#include "core/options/options_list.h"
#include "core/options/options_object.h"
#include "core/options/settings_image.h"
#include "core/options/user_options_def.h"
#include "core/project/formats/archive_settings.h"
#include "core/project/formats/property_error_report.h"
#include "core/scriptengines/functions/script_host_hooks.h"
#include "core/scriptengines/host/script_site.h"
#include "core/scriptengines/managed/script_host_loader.h"
#include "core/scripting/dispatch_wrapper_data.h"
#include "core/scripting/host_hook.h"
#include "core/scripting/meridian/meridian_context.h"
#include "core/serialization/project_object_list.h"
#include "core/serialization/serialization_registry.h"
#include "core/serialization/serialization_registry_reset.h"
#include "core/stepping/engine_startup.h"
#include "core/stepping/stepper.h"
#include "core/utils/base_n.h"
#include "core/utils/crypto_utils.h"
#include "core/utils/encodings.h"
#include "core/utils/global_error.h"
#include "core/variables/expansion_hook.h"
#include "core/variables/triggerfiles/trigger_files.h"
#include "libs/cmdline/console.h"
#include "libs/cmdline/options_registry.h"
#include "platform/activescript/active_debug.h"
#include "platform/activescript/script_engine_registry.h"
#include "platform/clr/clr_runtime_binding.h"

// POSIX leaves the declaration of this variable to the program.
extern char** environ;

namespace quillon::testing {
namespace {

using TEnvironment = std::map<std::string, std::string>;

// Copies the environment into a map, splitting each entry at its first equals sign: A=b=c becomes
// A with the value b=c. Entries without the sign are skipped, and a null environ gives an empty
// map.
TEnvironment CurrentEnvironment() {
  TEnvironment variables;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string text(*entry);
    const auto equals = text.find('=');
    if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  return variables;
}

// Filled by the listener's constructor and only read afterwards.
struct TFreshPicture {
  TEnvironment Environment;
  std::filesystem::path Folder;
  std::string Locale;
};

// One picture for the process, reachable from the free function ResetToFreshProcess without the
// listener. Until a listener is constructed it is empty, and a restore from it would unset every
// variable.
TFreshPicture& Fresh() {
  static TFreshPicture picture;
  return picture;
}

// Works in two passes: variables that a suite added are removed, then those it changed or removed
// are set again. Folder and locale follow.
void RestoreEnvironment() {
  const TEnvironment& fresh = Fresh().Environment;
  // Walks a copy, because unsetenv alters the environ array that CurrentEnvironment reads.
  for (const auto& [name, value] : CurrentEnvironment()) {
    if (!fresh.contains(name)) ::unsetenv(name.c_str());
  }
  for (const auto& [name, value] : fresh) {
    const char* now = ::getenv(name.c_str());
    // The null test comes first, since a std::string must not be compared with a null pointer. The
    // last argument lets setenv overwrite a changed value.
    if (!now || value != now) ::setenv(name.c_str(), value.c_str(), 1);
  }
  ::tzset();  // a suite may have pinned TZ
  // This overload reports failure through the error code instead of throwing; if the folder cannot
  // be entered, the process stays where it is and the locale is still restored.
  std::error_code ignored;
  std::filesystem::current_path(Fresh().Folder, ignored);
  std::setlocale(LC_ALL, Fresh().Locale.c_str());
}

// Hooks and single services that hosts and tests install; empty in a fresh process.
void ClearHooks() {
  SetClrRuntimeBinding(nullptr);
  SetCLRHost(nullptr);
  SetDotNetFrameWorkInfoService(nullptr);
  SetCoreAssemblyCache(nullptr);
  ReleaseWrapperFactory();
  SetCustomActionOptionDefs(nullptr);
  SetOptionStringExpandFactory({});
  TKWOptionsList::SetMachineFileWritableCheck({});
  SetDefaultActionScriptsFolder("");
  SetActionServiceHost({});
  SetProjectFileWriter({});
  SetExportLogDefaultsSource({});
  // These two accessors return an object that holds the method, so the method is emptied through
  // Set rather than by replacing the object.
  SetBuildStatusMethodEx().Set({});
  SetEstimatedProgressTotalMethod().Set({});
  // The host hooks are emptied one by one, so a hook added to TScriptHostHooks needs its own line
  // here.
  TScriptHostHooks& host = ScriptHostHooks();
  host.GetClipBoardText.Set({});
  host.CopyToClipBoard.Set({});
  host.SaveProject.Set({});
  host.SetCaption.Set({});
  host.SetBuildStatus.Set({});
  host.MessageBox.Set({});
  TScriptHostLoader::SetOpener({});
  SetScriptHostWindowHook({});
  SetFileDialogs(nullptr);
  SetWizardService(nullptr);
  SetKWShowActionPropertiesMethod({});
  SetEditTextFieldFunc({});
  SetPropertyErrorReporter({});
  SetStepperThreadHooks({});
  SetNamespaceExpansionHook({});
  SetKWProjectObjectDesignServices(nullptr);
  AssignGlobalErrorReportingProcedure({});
  AssignStackTraceProc(nullptr);
  SetClassNotFoundProc({});
  // Goes back to a named encoding, where the lines above pass null or empty values.
  SetFileEncoding("UTF-16");
}

// Settings a suite may change, back to their defaults.
void ResetSettings() {
  ResetProjectArchiveSettings();
  ResetActionPackageKey();
  ResetDefaultCryptoPasswords();
  ResetSetVariablePassPhrase();
  TKWOptionsObject::SetDefaultCryptoAlgorithm(TCryptoAlgorithm::Blowfish);
  TEncodingSettings::Reset();
  TExpansionBudget::Reset();
  CodeBaseXSetOrigBufferSize();
  TKWAction::SetConsoleHost(false);
  TSettingsImage::ResetAll();
  // LockTimeouts gives access to the stored value, so assigning a default-constructed object
  // restores each timeout to its initializer.
  TSettingsImage::LockTimeouts() = TSettingsLockTimeouts{};
  cmdline::TOptionsRegistry::Clear();
  // The separator and the tab repeat the values in the command-line tests' RegistryTest::Reset;
  // change both places together.
  cmdline::TOptionsRegistry::SetNameValueSeparator(":");
  cmdline::TOptionsRegistry::SetDescriptionTab(35);
  // Measured from the current standard output, whereas RegistryTest::Reset sets kNoConsoleWidth.
  cmdline::TOptionsRegistry::SetConsoleWidth(cmdline::GetConsoleWidth());
}

// The engine's registries: the script tables and objects first (they reach the container),
// then the container itself, then what start-up registered outside it.
void ResetRegistries() {
  TDispatchWrapperData::Cleanup();
  ShutDownMeridianContext();
  ShutDownTriggerFiles();
  ShutDownDebugApplication();
  ReleaseDefaultActionScriptProvider();
  ResetRegisteredOptionsList();
  TCoreIoC::ReleaseSingletons();
  ResetSerializationRegistryForTests();
  for (const std::string& progId : TScriptEngineRegistry::ProgIDs()) TScriptEngineRegistry::Unregister(progId);
  // The metrics' script constants went with the tables above; a fresh registry registers them
  // again with the standard metrics.
  if (auto metrics = std::dynamic_pointer_cast<TKWMetricsRegistry>(KWMetricsRegistry())) *metrics = TKWMetricsRegistry();
  // Start-up installs these registrations of the layers above the actions.
  SetScriptEnginesRegistration(nullptr);
  SetActionScriptFunctionsRegistration(nullptr);
  SetStringListWrapperRegistration(nullptr);
  core_actions::ResetRegistration();
  engine_startup::ResetForTests();
}

}  // namespace

// The registries go first, while the hooks and settings are still as the suite left them. The
// environment comes last, so whatever the earlier steps do to variables, folder or locale is
// undone too. Call it only after a FreshProcessBetweenSuites has been constructed.
void ResetToFreshProcess() {
  ResetRegistries();
  ClearHooks();
  ResetSettings();
  RestoreEnvironment();
}

FreshProcessBetweenSuites::FreshProcessBetweenSuites() {
  TFreshPicture& picture = Fresh();
  picture.Environment = CurrentEnvironment();
  std::error_code ignored;
  picture.Folder = std::filesystem::current_path(ignored);
  // A null locale name queries without changing anything. The result is copied because a later
  // setlocale call may overwrite the returned text.
  picture.Locale = std::setlocale(LC_ALL, nullptr);
}

// The first suite already has a fresh process, so it only sets the flag: with three suites the
// reset runs twice. The flag is never cleared, so when the tests are repeated in one process the
// first suite is reset as well.
void FreshProcessBetweenSuites::OnTestSuiteStart(const ::testing::TestSuite&) {
  if (suiteRan_) ResetToFreshProcess();
  suiteRan_ = true;
}

}  // namespace quillon::testing
