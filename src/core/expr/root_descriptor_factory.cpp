/*
 * Fills a fresh root descriptor with the objects an expression can name at its start. The order of
 * registration decides who wins a name, so moving a step changes what an expression finds. The
 * steps after the first ask HasMember before registering, and so add names without replacing one.
 */
#include "core/expr/root_descriptor_factory.h"

#include "core/contracts/project_interface.h"
#include "core/expr/fileset_descriptor.h"
#include "core/expr/project_descriptor.h"
#include "core/expr/propertyset_descriptor.h"
#include "core/expr/root_descriptor.h"
#include "core/expr/trigger_files_descriptor.h"
#include "core/variables/filesets/fileset_interfaces.h"
#include "core/variables/propertysets/property_set_interfaces.h"
#include "core/variables/propertysets/property_set_service_interfaces.h"
#include "core/variables/triggerfiles/trigger_files.h"

namespace quillon {
namespace {

// Every property set of the project, whatever its type.
void RegisterPropertySets(TRootDescriptor& root, IKWProject& project) {
  const auto service = project.GetPropertySetService();
  const auto list = service ? service->GetPropertySetList("") : nullptr;
  // A project without the service, or a service without a list, contributes no names.
  if (list == nullptr) return;
  const int count = list->Count();
  for (int i = 0; i < count; ++i) {
    auto propertySet = list->PropertySets(i);
    if (propertySet == nullptr) continue;
    // The name is copied out first, because the pointer is moved into the descriptor below.
    const std::string name = propertySet->Get_Name();
    if (!root.HasMember(name))
      root.RegisterMember(name, std::make_shared<TPropertySetDescriptor>(std::move(propertySet)));
  }
}

void RegisterFileSets(TRootDescriptor& root, IKWProject& project) {
  const auto service = project.GetFileSetAPI();
  const auto list = service ? service->GetFileSetList() : nullptr;
  if (list == nullptr) return;
  const int count = list->GetCount();
  for (int i = 0; i < count; ++i) {
    auto fileSet = list->GetFileSet(i);
    if (fileSet == nullptr) continue;
    const std::string name = fileSet->Get_Name();
    // A file set that shares its name with a property set gets no entry, since property sets were
    // registered before.
    if (!root.HasMember(name)) root.RegisterMember(name, std::make_shared<TFileSetDescriptor>(std::move(fileSet)));
  }
}

}  // namespace

std::shared_ptr<IRootDescriptor> TRootDescriptorFactory::For_Runtime(const std::shared_ptr<IKWProject>& project) {
  auto root = std::make_shared<TRootDescriptor>();
  if (project == nullptr) return root;
  // Needs no HasMember test: nothing has been registered yet.
  root->RegisterMember("TQ", std::make_shared<TProjectDescriptor>(project));
  RegisterPropertySets(*root, *project);
  RegisterFileSets(*root, *project);
  if (!root->HasMember("KWTriggerFiles"))
    root->RegisterMember("KWTriggerFiles", std::make_shared<TTriggerFilesDescriptor>(TriggerFiles()));
  return root;
}

}  // namespace quillon
