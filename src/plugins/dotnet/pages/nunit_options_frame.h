// The option page of the NUnit console runners' locations; the host titles it.
#pragma once

#include <string>

#include "core/options/option_page.h"
#include "forms/pages/control_state.h"

namespace quillon {

class TNUnitOptionsFrame : public IKWOptionPage {
 public:
  std::string GetPageName() const override { return ""; }
  void InitPage(TObject*) override {}
  void OnPageActivate() override {}
  // The 2.6 location as the option object answers it, detection included.
  void ReadOptions(IKWOptionsObject& option) override;
  void WriteOptions(IKWOptionsObject& option) override;
  // The browse buttons start at the edit's text as written.
  void BrowseNUnit26();
  void BrowseNUnit30();

  TControlState Heading = CaptionState("NUnit location");
  TControlState NUnit26Location = CaptionState("Version 2.6");
  TControlState NUnit30Location = CaptionState("Version 3.0");
};

}  // namespace quillon
