// Base of the actions that work on a named file set of the project: holds the set exclusively
// for the operation and reports any failure inside it in one form.
#pragma once

#include <memory>
#include <string>

#include "core/actions/base_action.h"

namespace quillon {

class IKWFileSet;

class TFileSetBaseAction : public TKWAction {
  QUILLON_ACTION(TFileSetBaseAction, TKWAction)

 public:
  std::string GetFileSetName() const { return FFileSetName; }
  void SetFileSetName(const std::string& value) { FFileSetName = value; }

  std::string GetFormattedDescription() override;
  std::string GetQuickHelpFilename() override { return "FileSets.html"; }

  // The named set without taking its lock, for descriptions and editors; none when unknown.
  std::shared_ptr<IKWFileSet> GetFileSet();

 protected:
  bool Execute() override;
  // The operation on the held set; true on success.
  virtual bool DoFileSetOperation(IKWFileSet& set) = 0;

  std::string FFileSetName;
};

}  // namespace quillon
