#include "core/project/project.h"

#include "core/base/class_answer.h"
#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/trim.h"
#include "core/contracts/target_interface.h"
#include "core/ioc/core_ioc.h"
#include "core/project/formats/project_file_writer_install.h"
#include "core/project/project_debugging_info.h"
#include "core/project/project_global_script.h"
#include "core/project/project_info.h"
#include "core/project/project_object_list_impl.h"
#include "core/project/project_object_service.h"
#include "core/serialization/serialization_registry.h"
#include "core/variables/filesets/fileset_automation.h"
#include "core/variables/filesets/fileset_list.h"
#include "core/variables/propertysets/property_set_service.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWProject) {
  c.Property("CryptoLevel", &TKWProject::CryptoLevel, &TKWProject::SetCryptoLevel).Stored(&TKWProject::StoresCryptoLevel);
  c.Property("EncryptedEditPassword", &TKWProject::EncryptedEditPassword, &TKWProject::SetEncryptedEditPassword)
      .Stored(&TKWProject::StoresEncryptedEditPassword);
  c.Property("Name", &TKWProject::NameValue, &TKWProject::SetName);
  c.Property("ProjectAuthor", &TKWProject::AuthorValue, &TKWProject::SetProjectAuthor);
  c.Property("ProjectID", &TKWProject::IDValue, &TKWProject::SetProjectID);
  c.Property("ProjectNotes", &TKWProject::NotesValue, &TKWProject::SetProjectNotes);
}

TKWProject::TKWProject() {
  FActionLists = TCoreIoC::Resolve<ITargetCollection>();
  FVariables = TCoreIoC::Resolve<IVariableNameSpace>();
  FVariables->SetName("Project");
  FVariables->SetNameSpaceScope(TVariableScope::vtProject);
  FProjectInfo = std::make_unique<TKWProjectInfo>();
  FProjectID = GetObjectID();
  auto objects = std::make_shared<TKWProjectObjectList>();
  FProjObjList = objects;
  auto objectService = std::make_shared<TKWProjectObjectServiceImpl>(objects);
  FProjectObjectService = objectService;
  FPropertySetService = std::make_shared<TKWPropertySetServiceImpl>(objects);
  FFileSetService = std::make_shared<TKWFileSetServiceImpl>(objects, nullptr, objectService);
  ResetToNew();
  FRuntimeDefinedVariable = TCoreIoC::Resolve<IVariableNameSpace>();
}

TKWProject::~TKWProject() {
  try {
    if (FActionLists) FActionLists->SetProject(nullptr);
    if (FVariables) {
      FVariables->Clear();
      FVariables->SetParentNamespace(nullptr);
    }
  } catch (...) {  // tearing down never raises
  }
}

std::shared_ptr<TKWProject> TKWProject::New() {
  auto project = std::make_shared<TKWProject>();
  project->Bind();
  return project;
}

void TKWProject::Bind() {
  if (bound_) return;
  auto self = std::dynamic_pointer_cast<TKWProject>(weak_from_this().lock());
  if (!self) return;
  bound_ = true;
  FActionLists->SetProject(std::static_pointer_cast<IKWProject>(self));
  FVariables->SetProject(std::static_pointer_cast<IKWProject>(self));
}

void TKWProject::ReadingCreated(const std::shared_ptr<ISerializable>& parent, const std::string& originalClass) {
  TSerializableObject::ReadingCreated(parent, originalClass);
  Bind();
}

void TKWProject::ResetToNew() {
  FActionLists->Reset();
  FVariables->Clear();
  FProjObjList->Clear();
  FProjectAuthor.clear();
  FProjectNotes.clear();
  FFileName.clear();
  ResetID();
  FProjectID = GetObjectID();
  FModified = true;
  FProjectInfo->SetProjectFilename("");
  FProjectDebuggingInfo.reset();
}

// Serialization --------------------------------------------------------------------------------

void TKWProject::GetChildren(const TSerializeChildProc& proc) {
  Bind();
  for (int i = 0; i < FActionLists->GetCount(); ++i) proc(FActionLists->GetListByIndex(i));
  for (const auto& variable : FVariables->Variables()) {
    if (auto child = std::dynamic_pointer_cast<ISerializable>(variable)) proc(child);
  }
  for (const auto& script : FGlobalScripts) {
    if (IsBlankText(script->GetScript())) continue;
    if (auto child = std::dynamic_pointer_cast<ISerializable>(script)) proc(child);
  }
}

void TKWProject::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  Bind();
  // A project holds thousands of variables: the casts that sort its children are remembered
  // per class.
  if (ClassCast<ITarget>(child.get())) {
    FActionLists->AddChildObject(child);
  } else if (auto lists = ClassCast<ITargetCollection>(child)) {
    FActionLists = lists;
    if (auto self = std::dynamic_pointer_cast<IKWProject>(weak_from_this().lock())) FActionLists->SetProject(self);
  } else if (auto nameSpace = ClassCast<IVariableNameSpace>(child)) {
    FVariables->Clear();
    for (const auto& variable : nameSpace->Variables()) FVariables->AddVariable(variable);
  } else if (auto variable = ClassCast<IVariable>(child)) {
    FVariables->AddVariable(variable);
  } else if (auto script = ClassCast<IKWProjectGlobalScript>(child)) {
    FGlobalScripts.push_back(script);
  }
}

void TKWProject::Loaded() {
  Bind();
  // Text projects hold their lists directly, so the collection learns here that all are read.
  FActionLists->Loaded();
  FProjectInfo->SetProjectFilename(FFileName);
}

// Settings ------------------------------------------------------------------------------------

void TKWProject::SetFileName(const std::string& value) {
  FFileName = value;
  FProjectInfo->SetProjectFilename(value);
}

bool TKWProject::GetModified() {
  return FModified || FProjectInfo->GetModified() || (FProjectDebuggingInfo && FProjectDebuggingInfo->GetModified());
}

void TKWProject::SetEditPassword(const std::string& value) {
  FEncryptedEditPassword = value.empty() ? std::string() : TCryptoUtils::EncryptString(FCryptoAlgorithm, value);
}

std::string TKWProject::GetEditPassword() {
  if (FEncryptedEditPassword.empty()) return {};
  return TCryptoUtils::DecryptString(FCryptoAlgorithm, FEncryptedEditPassword);
}

void TKWProject::SetProjectID(const std::string& value) {
  if (!value.empty()) FProjectID = value;
}

std::shared_ptr<IKWProjectGlobalScript> TKWProject::GetProjectGlobalScript(const std::string& scriptLanguage) {
  std::lock_guard guard(Monitor());
  for (const auto& script : FGlobalScripts) {
    if (SameText(script->GetScriptLanguage(), scriptLanguage)) return script;
  }
  auto script = std::make_shared<TKWProjectGlobalScript>();
  script->SetScriptLanguage(scriptLanguage);
  FGlobalScripts.push_back(script);
  return script;
}

std::shared_ptr<IKWProjectGlobalScript> TKWProject::GetProjectGlobalScript(int index) {
  if (index < 0 || index >= GetProjectGlobalScriptCount()) {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  }
  return FGlobalScripts[std::size_t(index)];
}

// Parts ---------------------------------------------------------------------------------------

std::shared_ptr<ITargetCollection> TKWProject::GetActionLists() {
  Bind();
  return FActionLists;
}

std::shared_ptr<IVariableNameSpace> TKWProject::GetVariables() {
  Bind();
  return FVariables;
}

std::shared_ptr<IProjectObjectList> TKWProject::GetProjectObjectList() {
  return std::dynamic_pointer_cast<IProjectObjectList>(FProjObjList);
}

std::shared_ptr<IKWFileSetService> TKWProject::GetFileSetAPI() {
  return std::dynamic_pointer_cast<IKWFileSetService>(weak_from_this().lock());
}

void TKWProject::ReloadAllCustomActionsFromPackageDefs() {
  for (int i = 0; i < FActionLists->GetCount(); ++i) FActionLists->GetListByIndex(i)->ReloadAllCustomActionsFromPackageDefs();
}

bool TKWProject::GetProjectHasActions() {
  auto start = FActionLists->GetStartActionList();
  return start && start->HasActions();
}

void TKWProject::ResetBuildStatus() {
  for (int i = 0; i < FActionLists->GetCount(); ++i) FActionLists->GetListByIndex(i)->Reset();
}

void TKWProject::ResetProjectObjects() { FProjObjList->ResetObjects(); }

void TKWProject::ResetLocalVariables() {
  for (int i = 0; i < FActionLists->GetCount(); ++i) FActionLists->GetListByIndex(i)->ResetLocalVariablesForDesignTime();
}

IProjectDebuggingInfo& TKWProject::ProjectDebuggingInfo() {
  if (!FProjectDebuggingInfo) FProjectDebuggingInfo = std::make_unique<TProjectDebuggingInfo>(FFileName);
  return *FProjectDebuggingInfo;
}

std::shared_ptr<IKWAction> TKWProject::FindActionByOriginalID(const std::string& originalID) {
  for (int i = 0; i < FActionLists->GetCount(); ++i) {
    if (auto found = FActionLists->GetListByIndex(i)->FindActionByOriginalID(originalID)) return found;
  }
  return nullptr;
}

void TKWProject::AddRuntimeDefinedVariable(const std::string& name, TVariableType type, const std::string& formatString,
                                           const std::string& defaultValue, bool makeEnvironment, bool isMacro,
                                           bool isPersistent) {
  if (!FIsIncluded) {
    throw Exception("AddRuntimeDefinedVariable should not be called on a project which is not include another project.");
  }
  FRuntimeDefinedVariable->AddVariable(name, "Runtime Defined", type, formatString, defaultValue, makeEnvironment,
                                       isMacro, isPersistent, "", "");
}

void TKWProject::AddRuntimeDefinedVariable(const std::shared_ptr<IVariable>& variable) {
  FRuntimeDefinedVariable->AddVariable(variable);
}

// File sets -----------------------------------------------------------------------------------

std::shared_ptr<IKWFileSetList> TKWProject::GetFileSetList() { return FileSetListOf(*GetProjectObjectList()); }

std::shared_ptr<IKWFileSet> TKWProject::GetFileSetByName(const std::string& name) {
  return std::dynamic_pointer_cast<IKWFileSet>(FProjObjList->GetObjectByName(name, std::string(kFileSetCategory)));
}

int TKWProject::GetFileSetIndex(const std::string& name) { return FileSetIndexIn(*GetProjectObjectList(), name); }

std::shared_ptr<IKWFileSet> TKWProject::GetFileSetByIndex(int index) {
  auto objects = GetProjectObjectList();
  if (index < 0 || index >= objects->Get_Count()) return nullptr;
  return std::dynamic_pointer_cast<IKWFileSet>(objects->ProjectObjects(index));
}

// Registration --------------------------------------------------------------------------------

void TKWProject::RegisterTypes() {
  TSerializationRegistry::RegisterClass<TKWProject>("project");
  TSerializationRegistry::RegisterClass<TKWProjectGlobalScript>("project.globalscript");
  TCoreIoCRegister::RegisterType<IKWProject>(false, [] { return std::shared_ptr<IInterface>(TKWProject::New()); });
  InstallProjectFileWriter();
}

}  // namespace quillon
