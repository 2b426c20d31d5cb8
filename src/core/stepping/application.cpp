/*
 * Ties a project to its variables, message channels and log, and lets an instance run alone or
 * inside a parent instance. SetParentApplication picks the mode: standing alone, the instance
 * makes its own channels, receiver and archive; included, it borrows the parent's receiver and
 * action channel and puts a proxy before its variable channel. Both modes then build the namespace
 * chain, in which project variables have the application variables as parent and those have the
 * environment. The channel has to exist before the chain is built, because each namespace is
 * handed it. Expansion goes through a hook, and text stays as written while none is installed.
 */
#include "core/stepping/application.h"

#include "core/actions/base_action.h"
#include "core/base/names.h"
#include "core/contracts/project_interface.h"
#include "core/expr/expansion_budget.h"
#include "core/ioc/core_ioc.h"
#include "core/logging/log_interfaces.h"
#include "core/logging/log_receiver.h"
#include "core/messaging/message_channel.h"
#include "core/messaging/message_channel_proxy.h"
#include "core/project/project_object_list_impl.h"
#include "core/serialization/project_object.h"
#include "core/serialization/project_object_list.h"
#include "core/stepping/engine_startup.h"
#include "core/stepping/project_log_files.h"
#include "core/variables/anti_recursion.h"
#include "core/variables/expansion_hook.h"
#include "core/variables/global_namespace_manager.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {
namespace {

std::shared_ptr<IGlobalVariableNameSpaceManager> GlobalNamespaces() {
  return TCoreGlobalVariableNamespaceManager::Service();
}

// Folder (without its trailing delimiter), file name, base name and extension of a path.
struct TPathParts {
  std::string Folder;
  std::string FileName;
  std::string Extension;
};

// Cuts at the last slash of either kind, then at the last dot of the file name, so a dot in a
// folder name is never taken for an extension. The extension keeps its dot: "/work/demo.tar.gz"
// gives "/work", "demo.tar.gz" and ".gz". A path without a slash has an empty folder, and a name
// without a dot an empty extension.
TPathParts SplitPath(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  TPathParts parts;
  parts.Folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
  parts.FileName = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto dot = parts.FileName.rfind('.');
  parts.Extension = dot == std::string::npos ? std::string() : parts.FileName.substr(dot);
  return parts;
}

}  // namespace

// The units are started before the instance is made. The constructor itself only records the flag;
// channels and namespaces come with SetParentApplication or NewProject.
std::shared_ptr<IKWApplicationInstance> NewApplicationInstance(bool useLogFile) {
  StartUpUnits();
  return std::make_shared<TKWApplication>(useLogFile);
}

TKWApplication::TKWApplication(bool useLogFile) : FUseLogFile(useLogFile) {}

TKWApplication::~TKWApplication() {
  try {
    CloseProject();
  } catch (...) {
    // A destructor never throws; closing only releases what the instance holds.
  }
  // An included instance holds its parent's receiver, which the parent still uses, so only an
  // instance without a parent closes it.
  if (auto receiver = std::dynamic_pointer_cast<TKWLogReceiver>(FLogReceiver); receiver && !FParentAppInstance) {
    receiver->Close();
  }
  FLogReceiver.reset();
  FLogFile.reset();
  FBuildHistory.reset();
  // CloseProject normally did this already, but it may have thrown before getting there. A second
  // call finds null pointers and does nothing.
  DropNamespaces();
  FActionMessageChannel.reset();
  FVariableMessageChannel.reset();
}

// Without a project the instance counts as unmodified, and setting the flag is ignored.
bool TKWApplication::GetModified() { return FProject && FProject->GetModified(); }

void TKWApplication::SetModified(bool value) {
  if (FProject) FProject->SetModified(value);
}

TProjectFileVersion TKWApplication::GetProjectFileVersion() { return ProjectFileVersionOf(FFileName); }

// The project's namespace comes first, as the innermost of the chain. The result is null when
// there is neither a project nor a namespace set-up, so callers have to check it.
std::shared_ptr<IVariableNameSpace> TKWApplication::GetVariableNameSpace() {
  return FProject ? FProject->GetVariables() : FApplicationVariables;
}

// The host says so at start-up.
bool TKWApplication::GetIsConsole() { return TKWAction::IsConsoleHost(); }

// ---- Attachment.

void TKWApplication::SetParentApplication(const std::shared_ptr<IKWApplicationInstance>& parent, bool hookNamespace) {
  if (parent) {
    MakeIncluded(parent, parent->GetVariableNameSpace(), hookNamespace);
  } else {
    MakeStandAlone();
  }
}

// Can be called again on an instance that already stands alone: the two ownership flags keep its
// channels, so those who hold them stay connected, while the namespaces, archive, receiver and
// build history are made anew. After MakeIncluded both flags are false and new channels replace
// the borrowed ones.
void TKWApplication::MakeStandAlone() {
  FParentAppInstance.reset();
  FUseLogFile = true;
  if (!FOwnActionMessageChannel) {
    auto channel = std::make_shared<TQuillonMessageChannel>();
    channel->SetEnabled(true);
    FActionMessageChannel = channel;
    FOwnActionMessageChannel = true;
  }
  if (!FOwnVariableMessageChannel) {
    auto channel = std::make_shared<TQuillonMessageChannel>();
    channel->SetEnabled(true);
    FVariableMessageChannel = channel;
    FOwnVariableMessageChannel = true;
  }
  if (FProject) FVariableMessageChannel->SetOwnerID(FProject->GetProjectID());
  SetupVariableNameSpaces(nullptr);
  if (FUseLogFile) {
    FLogFile = TCoreIoC::Resolve<IKWLogArchive>();
    // The aliasing pointer shares ownership with the existing owner but points at this object as
    // its own type. It needs an instance already held by a shared_ptr, so this method cannot run
    // from the constructor.
    FLogReceiver = NewLogReceiver(std::static_pointer_cast<IKWApplicationInstance>(
        std::shared_ptr<TKWApplication>(shared_from_this(), this)));
    FLogReceiver->SetArchive(FLogFile);
    FBuildHistory = TCoreIoC::Resolve<IKWBuildHistoryCollection>();
    FBuildHistory->SetLogArchive(FLogFile);
  }
}

// The proxy is this instance's own, so the owner ID set on it is that of the included project and
// the parent's channel keeps its own. With hookNamespace false the parent's namespace is not
// passed on, and the instance gets its own clone of the environment variables.
void TKWApplication::MakeIncluded(const std::shared_ptr<IKWApplicationInstance>& parent,
                                  const std::shared_ptr<IVariableNameSpace>& parentNamespace, bool hookNamespace) {
  FParentAppInstance = parent;
  FLogReceiver = parent->GetLogReceiver();
  FOwnActionMessageChannel = false;
  FOwnVariableMessageChannel = false;
  FActionMessageChannel = parent->GetActionMessageChannel();
  auto proxy = std::make_shared<TQuillonMessageChannelProxy>(parent->GetVariableMessageChannel());
  if (FProject) proxy->SetOwnerID(FProject->GetProjectID());
  proxy->SetIncludeParentID(hookNamespace);
  FVariableMessageChannel = proxy;
  SetupVariableNameSpaces(hookNamespace ? parentNamespace : nullptr);
  FBuildHistory.reset();
}

// Unlinks the namespaces before releasing them, since someone else may still hold one and would
// otherwise keep the channel and the parent namespace alive through it.
void TKWApplication::DropNamespaces() {
  if (FEnvironmentVariables) FEnvironmentVariables->SetMessageChannel(nullptr);
  if (FApplicationVariables) {
    FApplicationVariables->SetMessageChannel(nullptr);
    FApplicationVariables->SetParentNamespace(nullptr);
  }
  FEnvironmentVariables.reset();
  FApplicationVariables.reset();
}

// With a parent namespace the environment is the parent's own object, so both instances see the
// same environment variables; without one it is a clone of the global namespace. The application
// variables are a clone in both cases, which keeps one instance's project paths out of another's.
void TKWApplication::SetupVariableNameSpaces(const std::shared_ptr<IVariableNameSpace>& parentNamespace) {
  DropNamespaces();
  FEnvironmentVariables = parentNamespace ? parentNamespace->ResolveNamespace(TVariableScope::vtEnvironment)
                                          : GlobalNamespaces()->GetEnvironmentVariableNamespace()->ThreadSafeClone();
  FEnvironmentVariables->SetMessageChannel(FVariableMessageChannel);
  FApplicationVariables = GlobalNamespaces()->GetSystemVariableNamespace()->ThreadSafeClone();
  FApplicationVariables->SetMessageChannel(FVariableMessageChannel);
  FApplicationVariables->SetParentNamespace(FEnvironmentVariables);
  if (FProject) {
    auto variables = FProject->GetVariables();
    variables->SetParentNamespace(FApplicationVariables);
    variables->SetMessageChannel(FApplicationVariables->GetMessageChannel());
    variables->SetProject(FProject);
    // The application namespace was just replaced by a new clone, so the project's path variables
    // have to be written into it again.
    SetProjectApplicationVars(FProject->GetFileName());
  }
}

// ---- Application variables.

void TKWApplication::SetApplicationVariableAndDefault(const std::string& name, const std::string& value) {
  SetApplicationVariableDefaultValue(name, value);
  SetApplicationVariable(name, value);
}

void TKWApplication::SetProjectApplicationVars(const std::string& fileName) {
  const TPathParts parts = SplitPath(fileName);
  std::string baseName = parts.FileName;
  if (!parts.Extension.empty()) {
    const auto at = baseName.find(parts.Extension);
    if (at != std::string::npos) baseName.erase(at, parts.Extension.size());
  }
  // Each part is stored under a plain and a prefixed name. For "/work/demo.tqp", PROJECTDIR and
  // TQPROJECTDIR become "/work", PROJECTFILENAME "demo.tqp", PROJECTFILE "demo" and PROJECTEXT
  // ".tqp"; the full path has the one name TQPROJECT.
  for (const std::string prefix : {"", "TQ"}) {
    SetApplicationVariableAndDefault(prefix + "PROJECTDIR", parts.Folder);
    SetApplicationVariableAndDefault("TQPROJECT", fileName);
    SetApplicationVariableAndDefault(prefix + "PROJECTFILENAME", parts.FileName);
    SetApplicationVariableAndDefault(prefix + "PROJECTFILE", baseName);
    SetApplicationVariableAndDefault(prefix + "PROJECTEXT", parts.Extension);
  }
}

void TKWApplication::SetApplicationVariable(const std::string& name, const std::string& value) {
  if (FApplicationVariables) FApplicationVariables->SetVariableValue(name, TVariant(value));
}

void TKWApplication::SetApplicationVariableDefaultValue(const std::string& name, const std::string& value) {
  if (!FApplicationVariables) return;
  std::shared_ptr<IVariable> variable;
  // Only a variable that resolves gets a default; none is created here.
  if (FApplicationVariables->TryResolveVariable(name, variable) && variable) variable->SetDefaultValue(value);
}

std::string TKWApplication::GetVariableDefaultValue(const std::string& name) {
  std::shared_ptr<IVariable> variable;
  if (FApplicationVariables && FApplicationVariables->TryResolveVariable(name, variable) && variable) {
    return variable->GetDefaultValue();
  }
  return {};
}

// Expands against the namespace the caller gives and passes true as the hook's first argument; the
// overload below passes false and uses the instance's current namespace. Each call starts with a
// new recursion guard.
std::string TKWApplication::ExpandExpression(const std::string& value,
                                             const std::shared_ptr<IVariableNameSpace>& variableNamespace,
                                             bool raiseExceptions) {
  auto hook = GetNamespaceExpansionHook();
  if (!hook || !*hook) return value;
  return (*hook)(true, FProject, variableNamespace, TVariableAntiRecursion::Create(), value, raiseExceptions);
}

std::string TKWApplication::ExpandExpression(const std::string& value, bool raiseExceptions) {
  auto hook = GetNamespaceExpansionHook();
  if (!hook || !*hook) return value;
  return (*hook)(false, FProject, GetVariableNameSpace(), TVariableAntiRecursion::Create(), value, raiseExceptions);
}

void TKWApplication::ReloadSystemVariables() {
  if (FApplicationVariables) GlobalNamespaces()->ReloadSystemVariables(FApplicationVariables);
}

// The returned function holds its own reference to the current project and none to this instance,
// so it keeps expanding against that project even after another one is opened.
TVariableExpanderFunc TKWApplication::ExpandExpressionFunc() {
  return [project = FProject](bool useDefault, const std::shared_ptr<IVariableNameSpace>& nameSpace,
                              const TAntiRecursionPtr& guard, const std::string& value, bool raise) {
    // Most variables have no default: a reset of every variable at the start of a run must not
    // cost an expansion each for nothing (the expansion of an empty text in a namespace is empty).
    if (value.empty() && (useDefault || nameSpace)) return value;
    auto hook = GetNamespaceExpansionHook();
    if (!hook || !*hook) return value;
    // Raising off forgives a reference that cannot be expanded, not a text past the expansion
    // budget: that default would start the run empty without a word.
    const TExpansionBudget::Scope budget;
    std::string text = (*hook)(useDefault, project, nameSpace, guard, value, raise);
    if (std::string overrun = budget.Overrun(); !overrun.empty()) throw Exception(std::move(overrun));
    return text;
  };
}

void TKWApplication::ResetVariables() {
  auto nameSpace = GetVariableNameSpace();
  if (!nameSpace) return;
  nameSpace->ResetVariables(ExpandExpressionFunc(), TVariableAntiRecursion::Create(), false, {}, false);
  if (!FProject) return;
  // Persistent values are loaded after the reset, which would otherwise overwrite them with the
  // defaults. Without a project only the application's namespace is reset.
  FProject->ProjectInfoLoadPersistentVariables(FProject->GetVariables());
  FProject->ResetProjectObjects();
  FProject->ResetLocalVariables();
}

void TKWApplication::ResetNonProxyVariables() {
  auto nameSpace = GetVariableNameSpace();
  if (!nameSpace) return;
  // Unlike ResetVariables, this passes the environment scope along and leaves the project's local
  // variables as they are.
  nameSpace->ResetNonProxyVariables(ExpandExpressionFunc(), TVariableAntiRecursion::Create(), true,
                                    TVariableScopes{TVariableScope::vtEnvironment}, false);
  if (!FProject) return;
  FProject->ProjectInfoLoadPersistentVariables(FProject->GetVariables());
  FProject->ResetProjectObjects();
}

// ---- Project objects.

std::shared_ptr<IProjectObjectList> TKWApplication::GetObjectList(const std::string& category) {
  // Builds a new list on each call, so adding to it does not change the project's list, though the
  // objects in it are the same ones. It is empty, not null, when there is no project or no match.
  auto list = std::make_shared<TKWProjectObjectList>();
  auto objects = FProject ? FProject->GetProjectObjectList() : nullptr;
  for (int i = 0; objects && i < objects->Get_Count(); ++i) {
    auto object = objects->ProjectObjects(i);
    if (object && SameText(object->Get_Category(), category)) list->AddObject(object);
  }
  return list;
}

std::shared_ptr<IProjectObject> TKWApplication::GetRegisteredObject(const std::string& name,
                                                                    const std::string& category) {
  if (!FProject || !FProject->GetProjectObjectService()) return nullptr;
  return FProject->GetProjectObjectService()->GetRegisteredObject(name, category);
}

// ---- New and closed projects.

void TKWApplication::NewProject() {
  FProjectLoaded = false;
  // The new project has to be in place before MakeStandAlone, which links the project's variables
  // into the chain and gives the channel its ID.
  FProject = TCoreIoC::Resolve<IKWProject>();
  MakeStandAlone();
  FFileName.clear();
  FProject->SetFileName("");
  for (const char* name : {"TQPROJECT", "PROJECTDIR", "PROJECTEXT"}) SetApplicationVariable(name, "");
  FProjectIsReadOnly = false;
  FLogIsReadOnly = false;
  FWatchList.Clear();
  if (FUseLogFile) {
    DeleteTemporaryLogFile();
    if (FLogFile && FLogFile->GetIsOpen()) FLogFile->Close();
    FLogFile = TCoreIoC::Resolve<IKWLogArchive>();
    // The receiver and the build history still refer to the previous archive, so both are given
    // the new one before the temporary log is opened.
    if (FLogReceiver) FLogReceiver->SetArchive(FLogFile);
    if (FBuildHistory) FBuildHistory->SetLogArchive(FLogFile);
    OpenNewTemporaryLogFile();
  }
  // Comes last, so that nothing done during the set-up leaves a new project marked as modified.
  FProject->SetModified(false);
}

// The archive is closed before its temporary file is deleted. The project's variables are unlinked
// from the application's, as others may still hold them. Afterwards GetVariableNameSpace returns
// null until the namespaces are set up again.
void TKWApplication::CloseProject() {
  FFileName.clear();
  if (FLogFile && FLogFile->GetIsOpen()) FLogFile->Close();
  DeleteTemporaryLogFile();
  if (FProject) {
    if (auto variables = FProject->GetVariables()) variables->SetParentNamespace(nullptr);
  }
  FProject.reset();
  FProjectLoaded = false;
  DropNamespaces();
}

}  // namespace quillon
