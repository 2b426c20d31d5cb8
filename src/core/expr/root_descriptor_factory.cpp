#include "core/expr/root_descriptor_factory.h"

#include "core/expr/project_descriptor.h"
#include "core/expr/root_descriptor.h"
#include "core/expr/trigger_files_descriptor.h"
#include "core/project/project_interface.h"
#include "core/variables/triggerfiles/trigger_files.h"

namespace quillon {

std::shared_ptr<IRootDescriptor> TRootDescriptorFactory::For_Runtime(const std::shared_ptr<IKWProject>& project) {
  auto root = std::make_shared<TRootDescriptor>();
  if (project == nullptr) return root;
  root->RegisterMember("TQ", std::make_shared<TProjectDescriptor>(project));
  if (!root->HasMember("KWTriggerFiles"))
    root->RegisterMember("KWTriggerFiles", std::make_shared<TTriggerFilesDescriptor>(TriggerFiles()));
  return root;
}

}  // namespace quillon
