// The NAnt action's page "NAnt" (build file, framework, logging, properties, targets, log file)
// and the option page of the nant.exe location.
#pragma once

#include <string>

#include "core/options/option_page.h"
#include "forms/pages/control_state.h"
#include "forms/pages/page_model.h"
#include "plugins/dotnet/pages/name_value_grid.h"

namespace quillon {

class TNAntFrame : public TPageModel {
 public:
  TNAntFrame();
  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  void UpdateActions() override;

  TNameValueGrid& Grid() { return grid_; }
  void AddClicked();
  void DeleteClicked();
  void BrowseBuildFile();
  void BrowseLogFile();

 private:
  TNameValueGrid grid_;
};

class TNAntOptionsFrame : public IKWOptionPage {
 public:
  std::string GetPageName() const override { return "NAnt"; }
  void InitPage(TObject*) override {}
  void OnPageActivate() override {}
  void ReadOptions(IKWOptionsObject& option) override;
  void WriteOptions(IKWOptionsObject& option) override;
  void BrowseLocation();

  TControlState Location = CaptionState("NAnt location");
};

}  // namespace quillon
