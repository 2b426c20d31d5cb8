// The "Robocopy" page of the options dialog: where robocopy.exe lives, typed or browsed for.
#pragma once

#include <string>

#include "core/options/option_page.h"
#include "forms/pages/control_state.h"

namespace quillon {

class TRobocopyOptionsFrame : public IKWOptionPage {
 public:
  TRobocopyOptionsFrame();

  std::string GetPageName() const override { return "Robocopy"; }
  void InitPage(TObject*) override {}
  void OnPageActivate() override {}
  void ReadOptions(IKWOptionsObject& option) override;
  // Through the option's setter, so an unchanged text leaves the options unmodified.
  void WriteOptions(IKWOptionsObject& option) override;
  // The browse button: a file dialog with no action, so nothing is expanded.
  void BrowseLocation();

  TControlState Heading;
  TControlState RobocopyLocation;  // txtRobocopyLocation
  TControlState Note;
};

}  // namespace quillon
