/*
 * Builds the two namespaces that the whole process shares and refills other namespaces with clones
 * of their variables. The constructor runs in a fixed order: it takes a snapshot of the process
 * environment, turns it into the environment namespace, then fills the system namespace, which
 * reads ProgramFiles from the first. Both namespaces get their scope before their variables,
 * because adding a variable depends on it. A reload locks and clears the caller's namespace before
 * filling it: the environment one starts from the stored snapshot, the system one from the
 * variables held at that moment.
 */
#include "core/variables/global_namespace_manager.h"

#include <unistd.h>

#include <array>
#include <filesystem>
#include <system_error>

#include "core/base/engine_version.h"
#include "core/base/names.h"
#include "core/ioc/core_ioc.h"
#include "core/utils/windows_utils.h"
#include "core/variables/namespace.h"
#include "platform/environment.h"

namespace quillon {

namespace {

// The folder of the running program with its trailing delimiter.
std::string ProgramFolder() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  // A program at /opt/app/run gives /opt/app/, and one at /run gives a single slash, because its
  // parent already ends with the delimiter. A failed read of the link gives an empty folder
  // instead of an exception.
  std::string folder = program.parent_path().string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string StartingFolder() {
  std::error_code error;
  auto folder = std::filesystem::current_path(error);
  // Unlike ProgramFolder this adds no trailing delimiter. A current directory that cannot be read,
  // for instance because it was deleted, gives an empty text.
  return error ? std::string() : folder.string();
}

bool BlankAfterTrim(std::string_view entry) {
  // An empty entry counts as blank too, since the search then also ends at npos.
  return entry.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Runs refill while the namespace is locked, so no reader sees it half filled.
template <class F>
void Refill(IVariableNameSpace& nameSpace, F refill) {
  nameSpace.Lock();
  try {
    nameSpace.Clear();
    refill();
  } catch (...) {
    // A throw from Clear or refill must still release the lock, or later users of the namespace
    // would wait for ever. What was added before the throw stays in place.
    nameSpace.Unlock();
    throw;
  }
  nameSpace.Unlock();
}

std::string EnvironmentValue(IVariableNameSpace& environment, std::string_view name) {
  // Only this namespace is asked, not a parent, and a name that is not there reads as an empty
  // text.
  auto variable = environment.GetVariable(name);
  return variable ? variable->GetAsString() : std::string();
}

}  // namespace

TGlobalVariablesNamespaceManager::TGlobalVariablesNamespaceManager() {
  auto environment = std::make_shared<TVariableNamespace>();
  // The scope has to be set before any variable is added: in the environment scope AddVariable
  // stores the raw text, in others it passes it through CreateDefaultValue.
  environment->SetNameSpaceScope(TVariableScope::vtEnvironment);
  environment->SetName("Environment");
  FEnvironmentVariables = environment;
  // The snapshot comes before the build, because the build writes to the process environment that
  // the snapshot reads.
  TakeSnapshot();
  BuildEnvironmentNamespace();

  auto system = std::make_shared<TVariableNamespace>();
  // AddSystemVariable looks for a namespace of system scope, beginning with this one. Without this
  // line it would find none, as no parent is set, and would throw.
  system->SetNameSpaceScope(TVariableScope::vtSystem);
  system->SetName("Application");
  FSystemVariables = system;

  AddSystemVariables();
}

TGlobalVariablesNamespaceManager::~TGlobalVariablesNamespaceManager() = default;

void TGlobalVariablesNamespaceManager::TakeSnapshot() {
  FEnvironmentStartValues.clear();
  for (auto& entry : TProcessEnvironment::Snapshot()) {
    if (BlankAfterTrim(entry) || entry == "=::=::\\") continue;
    FEnvironmentStartValues.push_back(std::move(entry));
  }
}

void TGlobalVariablesNamespaceManager::BuildEnvironmentNamespace() {
  auto& environment = *FEnvironmentVariables;
  Refill(environment, [&] {
    for (const auto& entry : FEnvironmentStartValues) {
      // The split is at the first equals sign, so OPTS=a=b gives the name OPTS and the value a=b.
      // An entry without one becomes a name with an empty value, and one that starts with it has
      // no name and is left out.
      const std::size_t equals = entry.find('=');
      const std::string name = entry.substr(0, equals);
      if (name.empty()) continue;
      const std::string value = equals == std::string::npos ? std::string() : entry.substr(equals + 1);
      // In the environment scope the value is the text itself, and adding it sets the process
      // environment variable back to it.
      environment.AddVariable(name, "Environment", TVariableType::btString, "", value, false, false, false, "", "");
    }
  });
}

void TGlobalVariablesNamespaceManager::ReloadEnvironmentVariables(
    const std::shared_ptr<IVariableNameSpace>& variableNameSpace) {
  Refill(*variableNameSpace, [&] {
    // The shared namespace is rebuilt first, from the stored start values and not from a new
    // snapshot, so variables added to it since are dropped. The clones then let the caller change
    // its own variables without touching the shared ones.
    BuildEnvironmentNamespace();
    for (const auto& variable : FEnvironmentVariables->Variables()) variableNameSpace->AddVariable(variable->Clone());
  });
}

void TGlobalVariablesNamespaceManager::ReloadSystemVariables(
    const std::shared_ptr<IVariableNameSpace>& variableNameSpace) {
  Refill(*variableNameSpace, [&] {
    // AddSystemVariables is not run again here: the clones carry whatever values the shared system
    // variables hold now.
    for (const auto& variable : FSystemVariables->Variables()) variableNameSpace->AddVariable(variable->Clone());
  });
}

void TGlobalVariablesNamespaceManager::AddSystemVariables() {
  auto& app = *FSystemVariables;
  auto& environment = *FEnvironmentVariables;
  // There is no Windows system folder here, so SYSDIR is left out as for an unreadable one,
  // and the command interpreter is the POSIX shell.
  app.AddSystemVariable("DOSCMD", "/bin/sh",
                        "The full path to the Windows Command Shell (DOS command interpreter). This is used "
                        "internally by Tessera");
  // A 32-bit build on a 64-bit system never happens here.
  app.AddSystemVariable("IS64BITOS", "False", "Boolean - True if Tessera is running on a 64bit OS");
  // The environment namespace must already be filled here. If ProgramFiles is not set, both
  // variables below are empty.
  const std::string programFiles = EnvironmentValue(environment, "ProgramFiles");
  app.AddSystemVariable("PROGRAMFILESX64", programFiles,
                        "String - the value of the 64bit Program files on 64bit OS, same as PROGRAMFILESX86 on 32bit "
                        "OS");
  app.AddSystemVariable("PROGRAMFILESX86", programFiles,
                        "String - the value of the 32bit Program files on 64bit OS, same as PROGRAMFILESX64 on 32bit "
                        "OS");
  app.AddSystemVariable("ISINCLUDEDPROJECT", "False",
                        "Boolean - True if the current project is being run as a child project via the \"Include "
                        "Tessera Project\" action");
  app.AddSystemVariable("TQCALLINGPROJECT", "",
                        "String - The name of the project which called this one. Blank if this is not an included "
                        "project.");
  app.AddSystemVariable("TQCALLINGTARGETID", "",
                        "String - The id of the calling target. Blank if this is not an included project.");
  app.AddSystemVariable("ISAUTORUN", "False",
                        "Boolean - True if the build is being run automatically from the /r IDE command line "
                        "parameter, or if the project is being run under TQCMD.EXE");
  app.AddSystemVariable("ISCONSOLE", "False", "Boolean - True if the build is being run from the console under TQCMD.EXE");
  app.AddSystemVariable("ISINTERACTIVE", "True", "Boolean - True if the build is being run under the Tessera IDE");
  app.AddSystemVariable("RUNTYPE", "0",
                        "When running in the IDE, specifies the type of run. Possible values are script constants "
                        "btFull [full run], btFromCurrent [run from current action], btSelected [only selected "
                        "actions] or btSelectedAndChilren [selected actions and child actions]");
  app.AddSystemVariable("TESSERADIR", ProgramFolder(), "The directory in which Tessera is installed");
  app.AddSystemVariable("PROJECTDIR", "", "The directory where the currently running Tessera project is located");
  app.AddSystemVariable("PROJECTEXT", "", "The extension of the currently running Tessera project.");
  app.AddSystemVariable("TQPROJECT", "", "The full path to the currently running Tessera project file");
  app.AddSystemVariable("IGNOREDERRORS", "0",
                        "Integer - The number of ignored actions in error for projects that share variable "
                        "namespaces");
  app.AddSystemVariable("ERRORCOUNT", "0",
                        "Integer - The number of actions in error for projects that share variable namespaces");
  app.AddSystemVariable("TQIGNOREDRUNERRORS", "0", "Integer - The number of ignored actions in error during the build");
  app.AddSystemVariable("TQRUNERRORS", "0", "Integer - The number of actions in error during the build");
  const std::string projectFile = "The file name, without extension, of the currently running Tessera project file";
  const std::string projectFileName = "The full file name of the currently running Tessera project file";
  app.AddSystemVariable("PROJECTFILE", "", projectFile);
  app.AddSystemVariable("PROJECTFILENAME", "", projectFileName);
  // Elevated here means running as root.
  app.AddSystemVariable("TQISELEVATED", TWindowsUtils::IsElevated() ? "-1" : "0", "Is Tessera running elevated.");
  // The folder is read once, while the manager is being constructed, so the manager has to be
  // built before anything changes the current directory.
  app.AddSystemVariable("TQSTARTINGDIR", StartingFolder(), "The current directory when Tessera was launched.");
  app.AddSystemVariable("TQPROJECTFILE", "", projectFile);
  app.AddSystemVariable("TQPROJECTFILENAME", "", projectFileName);
  app.AddSystemVariable("TQPROJECTDIR", "", "The directory where the currently running Tessera project is located");
  app.AddSystemVariable("TQPROJECTEXT", "", "The extension of the currently running Tessera project.");
  // Programs here carry no version resource: the engine's own version stands for the host's.
  app.AddSystemVariable("TQVERSION", EngineVersionText(), "The version of Tessera this project is running under");
}

std::shared_ptr<IGlobalVariableNameSpaceManager> TCoreGlobalVariableNamespaceManager::Service() {
  // RegisterGlobalNamespaceManager has to run before this, since the container can only resolve
  // what has been registered.
  return TCoreIoC::Resolve<IGlobalVariableNameSpaceManager>();
}

void RegisterGlobalNamespaceManager() {
  TCoreIoCRegister::RegisterType<IGlobalVariableNameSpaceManager, TGlobalVariablesNamespaceManager>(true);
}

bool IsProtectedVariable(std::string_view name) {
  static constexpr std::array<std::string_view, 11> kProtected = {
      "RUNTYPE", "TESSERADIR", "PROJECTDIR", "TQPROJECT", "PROJECTFILE", "PROJECTFILENAME",
      "IGNOREDERRORS", "ERRORCOUNT", "PROJECTEXT", "TQRUNERRORS", "TQIGNOREDRUNERRORS"};
  for (auto entry : kProtected) {
    // Whole names are compared, without regard to case, so projectdir is protected just as
    // PROJECTDIR is, while a longer name that merely contains a protected one is not.
    if (SameText(entry, name)) return true;
  }
  return false;
}

bool IsReservedWord(std::string_view name) {
  for (std::string_view entry : {"Environment", "Application", "Project", "Local"}) {
    // Namespaces are also looked up by name, from the inside outward, so a second namespace with
    // one of these names could hide the real one.
    if (SameText(entry, name)) return true;
  }
  return false;
}

}  // namespace quillon
