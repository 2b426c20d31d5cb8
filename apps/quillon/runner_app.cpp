#include "quillon/runner_app.h"

#include <filesystem>
#include <mutex>

#include "core/actions/base_action.h"
#include "core/actions/custom/custom_action_services.h"
#include "core/actions/custom/user_action_def.h"
#include "core/actions/custom/user_package_def.h"
#include "core/base/event.h"
#include "core/base/exception.h"
#include "core/contracts/application_instance_interface.h"
#include "core/contracts/project_interface.h"
#include "core/dotnet/registration/clr_host_registration.h"
#include "core/logging/log_archive.h"
#include "core/logging/log_interfaces.h"
#include "core/logging/log_options.h"
#include "core/messaging/message_dispatcher_factory.h"
#include "core/messaging/message_interfaces.h"
#include "core/serialization/serialization_registry.h"
#include "core/stepping/application.h"
#include "core/stepping/engine_startup.h"
#include "core/stepping/package_loader_service.h"
#include "core/stepping/package_settings_list.h"
#include "core/stepping/return_codes.h"
#include "core/utils/global_error.h"
#include "core/utils/package_list.h"
#include "core/utils/path_utils.h"
#include "core/variables/global_namespace_manager.h"
#include "core/variables/variable_exceptions.h"
#include "platform/registry_store.h"
#include "quillon/console_message_box.h"
#include "quillon/console_output.h"
#include "quillon/dropped_value_warnings.h"
#include "quillon/list_references.h"
#include "quillon/list_selection.h"
#include "quillon/load_error_text.h"
#include "quillon/log_choice.h"
#include "quillon/package_selection.h"
#include "quillon/project_run.h"
#include "quillon/run_history.h"
#include "quillon/runner_options.h"
#include "quillon/signal_watch.h"
#include "quillon/unbound_actions.h"
#include "quillon/unknown_classes.h"
#include "quillon/validation_report.h"
#include "quillon/variable_assignments.h"

namespace quillon {

namespace {

std::string CurrentFolder() {
  std::error_code error;
  return std::filesystem::current_path(error).string();
}

std::vector<std::pair<std::string, bool>> SettingsPackages() {
  std::vector<std::pair<std::string, bool>> entries;
  auto settings = GetPackagesList();
  settings->LoadFromOptions();
  for (int i = 0; i < settings->GetCount(); ++i) entries.emplace_back(settings->GetFileName(i), settings->GetEnabled(i));
  return entries;
}

// The files a package list names; an empty list stands for the enabled packages of the settings.
std::vector<std::string> ListedFiles(const std::string& list,
                                     const std::vector<std::pair<std::string, bool>>& settings) {
  std::vector<std::string> files;
  if (list.empty()) {
    for (const auto& [file, enabled] : settings) {
      if (enabled) files.push_back(file);
    }
    return files;
  }
  // Read as the loader will read it.
  TPackageList parts;
  parts.LoadFromCommaDelimitedList(list);
  for (int i = 0; i < parts.Count(); ++i) files.push_back(parts.Name(i));
  return files;
}

// The global error sink, printing to a stream for as long as it lives.
class TGlobalErrorToStream {
 public:
  explicit TGlobalErrorToStream(std::ostream& stream) : stream_(stream) {
    AssignGlobalErrorReportingProcedure({&Print, this});
  }
  ~TGlobalErrorToStream() { RemoveGlobalErrorReportingProcedure({&Print, this}); }
  TGlobalErrorToStream(const TGlobalErrorToStream&) = delete;
  TGlobalErrorToStream& operator=(const TGlobalErrorToStream&) = delete;

 private:
  static void Print(void* data, const std::string& text) {
    auto* self = static_cast<TGlobalErrorToStream*>(data);
    std::lock_guard guard(self->lock_);
    self->stream_ << text << '\n';
    self->stream_.flush();
  }

  std::ostream& stream_;
  std::mutex lock_;
};

// Subscribes the console to the instance's action messages for as long as it lives.
class TConsoleSubscription {
 public:
  TConsoleSubscription(const std::shared_ptr<IMessageChannel>& channel, TConsoleOutput& console)
      : dispatcher_(TMessageDispatcherFactory::CreateUIDispatcher()) {
    dispatcher_->SetTarget(&console);
    dispatcher_->SetChannel(channel);
  }
  ~TConsoleSubscription() {
    dispatcher_->SetChannel(nullptr);
    dispatcher_->SetTarget(nullptr);
  }
  TConsoleSubscription(const TConsoleSubscription&) = delete;
  TConsoleSubscription& operator=(const TConsoleSubscription&) = delete;

 private:
  std::shared_ptr<IMessageDispatcher> dispatcher_;
};

// While it lives, a signal also ends the reading of a registry store that no action reads: the
// engine's start and the project's load read the stores before a run could see the stop.
class TRegistryReadStop {
 public:
  explicit TRegistryReadStop(const TSignalWatch& signals) {
    SetDefaultRegistryStopCheck([&signals] { return signals.GetSignal() != 0; });
  }
  ~TRegistryReadStop() { SetDefaultRegistryStopCheck({}); }
  TRegistryReadStop(const TRegistryReadStop&) = delete;
  TRegistryReadStop& operator=(const TRegistryReadStop&) = delete;
};

// Scripts and conditions that ask how the project runs hear: from a console, started without
// anyone at the screen.
void DeclareConsoleRun() {
  auto system = TCoreGlobalVariableNamespaceManager::Service()->GetSystemVariableNamespace();
  system->SetVariableValue("ISCONSOLE", TVariant(true));
  system->SetVariableValue("ISAUTORUN", TVariant(true));
  system->SetVariableValue("ISINTERACTIVE", TVariant(false));
}

// A write of the run's log failed (the error went to standard error when it happened).
bool RunWentUnlogged(IKWApplicationInstance& instance) {
  const auto archive = std::dynamic_pointer_cast<TKWLogArchive>(instance.GetLogFile());
  return archive && archive->GetDBErrorCount() > 0;
}

// Requests that print what the project or its log holds and run nothing.
bool IsListing(const TRunnerOptions& options) { return options.ShowLists || options.History || options.Run; }

std::string WithLineFeeds(std::string text) {
  for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;) text.erase(at, 1);
  return text;
}

}  // namespace

int TRunnerApp::ResetVariables(IKWApplicationInstance& instance) {
  // Variables start the run at their default values; a default that cannot become its
  // variable's value stops the run before it starts.
  try {
    instance.ResetVariables();
    return rcOK;
  } catch (const EVariableResetException& e) {
    err_ << "Unable to set the variable " << e.VariableName() << ": " << WithLineFeeds(e.what()) << '\n';
  } catch (const std::exception& e) {
    err_ << "Unable to set the project's variables: " << WithLineFeeds(e.what()) << '\n';
  }
  return rcErrorSettingVariable;
}

int TRunnerApp::Main(const std::vector<std::string>& arguments) {
  TRunnerOptions options;
  const std::optional<int> parsed = ParseRunnerOptions(arguments, options, out_, err_);
  // The usage and the version are printed and done: no thread, no heap set up for a run.
  if (parsed && (options.Help || options.Version)) return *parsed;
  if (!parsed && prepareRun_ != nullptr) prepareRun_();
  // Auto-reset: each signal wakes the main thread once.
  TEvent wake(false);
  TSignalWatch signals(wake);
  TRegistryReadStop registryStop(signals);
  signals_ = &signals;
  struct TForget {
    const TSignalWatch*& Signals;
    ~TForget() { Signals = nullptr; }
  } forget{signals_};
  // No one is there to press a button: boxes print and answer their default.
  TConsoleMessageBox messageBoxes(err_);
  if (parsed) return Finish(*parsed, signals);
  const std::string projectFile =
      std::filesystem::absolute(std::filesystem::path(options.Project)).lexically_normal().string();
  std::error_code error;
  if (!std::filesystem::is_regular_file(projectFile, error)) {
    err_ << "File : " << options.Project << " - does not exist!\n";
    return Finish(rcFileNotFound, signals);
  }
  if (options.Export && !ExportFormatOf(*options.Export)) {
    err_ << "Unable to export to " << *options.Export << ": the name must end in .txt, .xml, .html or .htm\n";
    return Finish(rcInvalidArgs, signals);
  }
  const int status = RunWithEngine(projectFile, options, signals);
  // A listing is no run: it ends without a result line unless it failed.
  if (IsListing(options) && status == rcOK) return status;
  return Finish(status, signals);
}

bool TRunnerApp::LoadPackages(const std::optional<std::string>& named) {
  // A list of action packages only keeps the plug-ins a run without the option loads; an
  // empty list still loads none.
  const std::optional<std::string> packages =
      named && (named->empty() || ListNamesPlugins(*named)) ? named : std::nullopt;
  const auto settings = packages ? decltype(SettingsPackages()){} : SettingsPackages();
  const std::string pluginFolder = TPathUtils::GetAppPath();
  const std::optional<std::string> list = ChoosePackageList(packages, CurrentFolder(), pluginFolder, settings);
  if (!list) {
    // A program copied without its plug-ins would otherwise fail later, on the first action
    // type they provide, without saying where it looked.
    if (!packages) err_ << "No plug-in packages (libKW*.so) found; searched " << pluginFolder << '\n';
    return true;
  }
  auto loader = CorePackageLoaderService();
  loader->SetErrorCallback([this](TPackageErrorReason reason, const std::string& name, const std::string& text) {
    if (reason == erAlreadyLoaded) return true;
    err_ << "Package " << name << ": " << text << '\n';
    failedPackages_.push_back(name);
    return true;
  });
  if (packages) {
    loader->LoadPackages(false, true, nullptr, *list);
    return failedPackages_.empty();
  }
  // Most projects use none of the plug-ins, and binding one costs more than reading a small
  // project: they load when a project, a script or a listing first needs what they provide,
  // and report a failure then.
  if (OnlyProgramPlugins(ListedFiles(*list, settings), pluginFolder)) {
    loader->DeferPackages(false, true, nullptr, *list);
  } else {
    loader->LoadPackages(false, true, nullptr, *list);
  }
  return true;
}

bool TRunnerApp::LoadActionDefinitions(const std::optional<std::string>& packages) {
  std::string list;
  if (packages) {
    list = AbsolutePackageList(*packages, CurrentFolder());
    // A given empty list loads nothing.
    if (list.empty()) return true;
  }
  const size_t failedBefore = failedPackages_.size();
  auto services = TCoreCustomActions::Services();
  services->SetPackageErrorCallback([this](TPackageErrorReason reason, const std::string& name, const std::string& text) {
    // Warnings (a duplicate type, a missing file the saved list forgets) name the file themselves.
    if (reason == erCustomErrorMessage) {
      err_ << text << '\n';
      return true;
    }
    err_ << "Package " << name << ": " << text << '\n';
    failedPackages_.push_back(name);
    return true;
  });
  const std::string folder = (std::filesystem::path(TPathUtils::GetAppPath()) / "ActionDefs").string();
  services->LoadPackages(folder, false, true, list);
  services->SetPackageErrorCallback(nullptr);
  return !packages || failedPackages_.size() == failedBefore;
}

int TRunnerApp::LoadFailureStatus(const std::string& projectFile, const std::string& message) {
  if (unboundActionFound_) return UnboundActionStatus(projectFile, message);
  if (!missingClasses_.empty() && !failedPackages_.empty()) {
    err_ << PlacedLoadError(projectFile, message);
    err_ << "The action type " << missingClasses_.front() << " needs a package that did not load:";
    for (const std::string& name : failedPackages_) err_ << ' ' << name;
    err_ << '\n';
    return rcRequiredPackageNotLoaded;
  }
  err_ << PlacedLoadError(projectFile, message);
  // A package's .NET action is known but has no class while the runtime is absent: say so,
  // rather than leave the user with a type that seems not to exist.
  for (const std::string& name : missingClasses_) {
    auto action = TCoreCustomActions::Services()->FindUnavailableAction(name);
    if (!action || action->GetActionImplType() != atDotNet) continue;
    auto package = TCoreCustomActions::Services()->FindActionPackage(action->GetActionID());
    err_ << "The action type " << name << " is a .NET action" << (package ? " of " + package->GetFileName() : "")
         << ": the .NET runtime is not available here, so it cannot run.\n";
    break;
  }
  return rcProjectLoadError;
}

int TRunnerApp::UnboundActionStatus(const std::string& projectFile, const std::string& message) {
  std::vector<TUnboundAction> actions;
  try {
    actions = FindUnboundActions(projectFile);
  } catch (const std::exception&) {
    // The engine's own words below say what it met.
  }
  if (actions.empty()) err_ << LoadErrorLines(projectFile, message);
  const std::vector<std::string> packages = TCoreCustomActions::Services()->GetPackageFiles();
  for (const TUnboundAction& action : actions) err_ << UnboundActionText(projectFile, action, packages) << '\n';
  if (failedPackages_.empty()) return rcProjectLoadError;
  const std::string type = actions.empty() ? std::string("of the action")
                           : !actions.front().TypeID.empty() ? actions.front().TypeID
                                                             : actions.front().StoredName;
  err_ << "The action type " << type << " may need a package that did not load:";
  for (const std::string& name : failedPackages_) err_ << ' ' << name;
  err_ << '\n';
  return rcRequiredPackageNotLoaded;
}

int TRunnerApp::RunWithEngine(const std::string& projectFile, const TRunnerOptions& options, TSignalWatch& signals) {
  try {
    InitCore();
  } catch (const std::exception& e) {
    err_ << "Unable to initialise the engine: " << e.what() << '\n';
    return rcInitError;
  }
  try {
    // Without a managed runtime .NET assemblies do not run, and everything else does.
    RegisterCLRHost();
  } catch (const std::exception&) {
    // Nor when the runtime started and what runs on it could not register.
  }
  int result = rcOK;
  try {
    result = LoadAndRun(projectFile, options, signals);
  } catch (const std::exception& e) {
    err_ << "The engine raised an exception: " << WithLineFeeds(e.what()) << '\n';
    result = rcUnhandledException;
  } catch (...) {
    err_ << "The engine raised an exception of an unknown kind\n";
    result = rcUnhandledException;
  }
  ShutDownCore();
  return result;
}

int TRunnerApp::LoadAndRun(const std::string& projectFile, const TRunnerOptions& options, TSignalWatch& signals) {
  if (!LoadPackages(options.Packages) || !LoadActionDefinitions(options.Packages)) {
    err_ << "A package named by -packages did not load; nothing ran.\n";
    return rcPackageError;
  }
  TKWAction::SetConsoleHost(true);
  DeclareConsoleRun();
  // A project naming an action type no loaded package provides must not run without it.
  SetClassNotFoundProc([this](const std::string& className, bool& raiseException) {
    missingClasses_.push_back(className);
    raiseException = true;
  });

  RegisterLogOptions();
  // Recovery of a broken run log reports here; nothing else would show it.
  TGlobalErrorToStream errorSink(err_);
  // Listing or validating a project writes no run; -log: with no file runs without a log.
  const bool runLog = !options.ShowLists && !options.Validate && !(options.Log && options.Log->empty());
  std::string chosenLog;
  if (runLog && options.Log) {
    chosenLog = std::filesystem::absolute(std::filesystem::path(*options.Log)).lexically_normal().string();
    if (const int status = PrepareChosenLog(chosenLog, err_); status != rcOK) return status;
  }
  if (!runLog && (options.History || options.Export)) {
    err_ << "-history and -export read the run log, which this run does not keep\n";
    return rcInvalidArgs;
  }
  std::shared_ptr<IKWApplicationInstance> instance = NewApplicationInstance(runLog);
  instance->SetDisableSaveLogtoArchive(!runLog);
  auto* application = dynamic_cast<TKWApplication*>(instance.get());
  if (application && !chosenLog.empty()) application->SetLogFileName(chosenLog);
  // A past run is read beside a runner that may be writing the log now.
  if (application && (options.History || options.Run)) application->SetReadLogOnly(true);
  // A package action whose type no loaded package defines stops the load, and so the run:
  // the engine would otherwise leave the action out unseen. -validate loads on and names each
  // one; reading a past run from the log needs none of the actions.
  const bool readsLogOnly = options.History || options.Run;
  if (!options.Validate && !readsLogOnly) {
    instance->SetKWAPDefnNotFoundProc([this](const std::string&, bool& abort) {
      unboundActionFound_ = true;
      abort = true;
    });
  }
  // The project closes however the run ends.
  struct TCloseProject {
    IKWApplicationInstance& Instance;
    ~TCloseProject() {
      try {
        Instance.CloseProject();
      } catch (const std::exception&) {
        // Nothing is left to save: the run is over.
      }
    }
  } closeProject{*instance};
  try {
    // -validate names the values the load drops itself, with the project's other problems.
    std::optional<TDroppedValueWarnings> warnings;
    if (!options.Validate) warnings.emplace(projectFile, err_);
    // The run log lies beside the project, or where its ".tqlcfg" says.
    instance->LoadProject(projectFile, runLog ? TProjectLogMode::UseConfig : TProjectLogMode::DontLoad, nullptr,
                          false, nullptr);
    if (auto log = instance->GetLogFile(); log && log->GetIsOpen()) {
      if (auto logOptions = LogOptions()) log->SetMaxEntries(logOptions->GetLogHistoryCount());
    }
  } catch (const std::exception& e) {
    // The project was read and the log the user chose was not: the log is at fault.
    if (!chosenLog.empty() && instance->GetProjectLoaded()) {
      err_ << WithLineFeeds(e.what()) << '\n';
      return rcLogFileProblem;
    }
    const int status = LoadFailureStatus(projectFile, e.what());
    // A project that cannot be read is what a validation is there to find.
    return options.Validate && status == rcProjectLoadError ? rcValidationError : status;
  }
  auto project = instance->GetProject();
  if (options.ShowLists) {
    PrintActionLists(*project, out_);
    return rcOK;
  }
  if (options.Validate) return ReportValidation(instance, projectFile, err_) > 0 ? rcValidationError : rcOK;
  if (options.History || options.Run) return ReadHistory(*instance, options);
  std::string unknownList;
  const auto listIDs = ListIDsByName(*project, options.Lists, unknownList);
  if (!listIDs) {
    err_ << "The project has no action list named \"" << unknownList << "\"; -lists prints those it has.\n";
    return rcInvalidArgs;
  }
  if (options.Lists.empty() && !project->GetProjectHasActions()) {
    err_ << "The project's main action list holds no action to run.\n";
    return rcEmptyMainActionList;
  }
  if (!options.Lists.empty() && !AnyListHasActions(*project, *listIDs)) {
    err_ << "The action lists named hold no action to run.\n";
    return rcEmptyMainActionList;
  }
  // The engine would meet a dependency on a list the project lacks only as the run reaches it.
  if (HasMissingDependency(*project)) return MissingDependencyStatus(projectFile, *project);
  if (const int status = ResetVariables(*instance); status != rcOK) return status;
  if (const int status = AssignVariables(*instance->GetVariableNameSpace(), options.Variables, err_); status != rcOK) {
    return status;
  }
  // A signal while the engine started or the project loaded ends the runner before the run.
  if (signals.GetSignal() != 0) return rcTerminated;
  // With the log off, its receiver would only take every message to write nothing.
  if (!runLog) instance->SetLogReceiver(nullptr);
  // The loaded project's instance owns the channel its run posts to.
  TConsoleOutput console(out_, options.Quiet);
  TConsoleSubscription subscription(instance->GetActionMessageChannel(), console);
  const int status = RunProject(instance, *listIDs, console, signals, out_, err_);
  const int sideFileStatus = SaveSideFile(*instance);
  const int exportStatus = options.Export ? ExportRun(*instance, {}, *options.Export) : rcOK;
  if (status != rcOK) return status;
  if (RunWentUnlogged(*instance)) return rcLogFileProblem;
  return exportStatus != rcOK ? exportStatus : sideFileStatus;
}

int TRunnerApp::MissingDependencyStatus(const std::string& projectFile, IKWProject& project) {
  std::vector<TMissingListReference> references;
  try {
    references = FindMissingListReferences(projectFile, project, false);
  } catch (const std::exception&) {
    // The project was read once; the line below still says what is wrong.
  }
  for (const TMissingListReference& reference : references) err_ << reference.Text << '\n';
  if (references.empty()) err_ << "Unable to load project " << projectFile << ": an action list depends on an action list the project does not have\n";
  return rcProjectLoadError;
}

int TRunnerApp::ExportRun(IKWApplicationInstance& instance, const std::string& buildID, const std::string& file) {
  auto* application = dynamic_cast<TKWApplication*>(&instance);
  // As for the log: the folder the file is to go in is made.
  if (const std::filesystem::path folder = std::filesystem::path(file).parent_path(); !folder.empty()) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
      err_ << "Unable to make the folder " << folder.string() << " for the export: " << error.message() << '\n';
      return rcLogFileProblem;
    }
  }
  const TSignalWatch* signals = signals_;
  auto stopRequested = [signals] { return signals != nullptr && signals->GetSignal() != 0; };
  try {
    if (application && ExportRunToFile(*application, buildID, file, *ExportFormatOf(file), stopRequested)) return rcOK;
    err_ << "Unable to export the run to " << file << '\n';
  } catch (const EExportStopped&) {
    err_ << "The export to " << file << " was stopped; nothing was written\n";
  } catch (const std::exception& e) {
    err_ << "Unable to export the run to " << file << ": " << WithLineFeeds(e.what()) << '\n';
  }
  return rcLogFileProblem;
}

int TRunnerApp::ReadHistory(IKWApplicationInstance& instance, const TRunnerOptions& options) {
  auto log = instance.GetLogFile();
  if (!log || !log->GetIsOpen()) {
    err_ << "The project has no run log to read\n";
    return rcLogFileProblem;
  }
  try {
    if (options.History) PrintRunHistory(*log, out_);
    if (!options.Run) return rcOK;
    const std::string runID = RunIDByNumber(*log, *options.Run);
    if (runID.empty()) {
      err_ << "The log holds no run " << *options.Run << "; -history lists those it holds\n";
      return rcInvalidArgs;
    }
    return ExportRun(instance, runID, *options.Export);
  } catch (const std::exception& e) {
    err_ << "Unable to read the run log: " << WithLineFeeds(e.what()) << '\n';
    return rcLogFileProblem;
  }
}

int TRunnerApp::SaveSideFile(IKWApplicationInstance& instance) {
  // The side file keeps the last run's outcome and the persistent variables for the next run.
  try {
    auto project = instance.GetProject();
    project->ProjectInfoSavePersistentVariables(project->GetVariables());
    instance.SaveProjectInfo();
    return rcOK;
  } catch (const std::exception& e) {
    err_ << WithLineFeeds(e.what()) << '\n';
    return rcProjectInfoReadOnly;
  }
}

int TRunnerApp::Finish(int returnCode, const TSignalWatch& signals) {
  const int signal = signals.GetSignal();
  if (signal != 0) returnCode = rcTerminated;
  out_ << "Run result: " << ReturnCodeToText(returnCode) << '\n';
  out_.flush();
  // A status has 8 bits: a stop by signal reads as the shell's 128 + signal.
  return signal != 0 ? 128 + signal : returnCode;
}

}  // namespace quillon
