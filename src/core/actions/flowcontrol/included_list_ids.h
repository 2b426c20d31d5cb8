// The temporary action-list IDs of an included project: for one run every list gets a fresh
// ID, so that its messages cannot be taken for the host's lists, and every reference inside
// the project (dependencies, calls) follows; Restore gives the project its own IDs back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/base/names.h"

namespace quillon {

class IKWProject;

class TIncludedListIDs {
 public:
  // parentInstanceID: the including action's instance; runInstance: its run count + 1.
  void Fixup(const std::shared_ptr<IKWProject>& project, const std::string& parentInstanceID, int32_t runInstance);
  // Nothing to do unless Fixup ran; runs once.
  void Restore();
  bool GetFixedUp() const { return project_ != nullptr; }

 private:
  // Every list's references (dependencies, actions that name a list) through the map; a
  // reference the map does not hold becomes empty.
  void Remap(const NameMap<std::string>& ids) const;

  std::shared_ptr<IKWProject> project_;
  NameMap<std::string> newToOld_;
  NameMap<std::string> oldToNew_;
  // The lists' object IDs before the run, by new target ID.
  NameMap<std::string> oldObjectIDs_;
};

}  // namespace quillon
