// Save Tessera Project: writes the running project to its own file, or a copy of it to
// another project file.
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/base_action.h"

namespace quillon {

class TKWSaveProjectAction : public TKWAction {
  QUILLON_ACTION(TKWSaveProjectAction, TKWAction)

 public:
  static std::string GetActionName() { return "Save Tessera Project"; }
  int32_t GetHelpTopicID() override { return 5200; }
  std::string GetQuickHelpFilename() override { return "SaveProject.html"; }
  bool CanRunUnderAsync() override { return false; }
  std::string GetFormattedDescription() override;

  bool SaveAs = false;
  std::string TargetPath;

 protected:
  bool Execute() override;
};

}  // namespace quillon
