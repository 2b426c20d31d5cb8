// Builds the root descriptor of one expansion: the first names an object expression may use,
// taken from the project at that moment.
#pragma once

#include <memory>

namespace quillon {

class IKWProject;
class IRootDescriptor;

class TRootDescriptorFactory {
 public:
  TRootDescriptorFactory() = delete;

  // Registers "TQ" (the project), then each property set and each file set under its name,
  // then "KWTriggerFiles" (the process-wide trigger-file list); a name already taken, in any
  // letter case, keeps its first object. Without a project the root has no members.
  static std::shared_ptr<IRootDescriptor> For_Runtime(const std::shared_ptr<IKWProject>& project);
};

}  // namespace quillon
