// The NUnit action's pages: the input files, result file and CI import choices on "NUnit Files";
// the runner version with the options each version knows on "NUnit Options".
#pragma once

#include "forms/pages/page_model.h"
#include "plugins/dotnet/pages/browse_buttons.h"

namespace quillon {

class TNUnitActionFrame : public TBrowsingPage<TPageModel> {
 public:
  TNUnitActionFrame();
  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  // The accept button: the edit's text becomes a new line of the assembly memo.
  void AcceptAssembly();
};

class TNUnitActionOptionFrame : public TPageModel {
 public:
  TNUnitActionOptionFrame();
  // Fills the framework list from the framework information service.
  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  // Version: the category controls, "No threads" and "Display XML in output" for 2.6, the where
  // clause for 3.0. Categories: the mask edit for Include and Exclude.
  void UpdateActions() override;
  void ChooseCategoryMask(const std::string& radio);
};

}  // namespace quillon
