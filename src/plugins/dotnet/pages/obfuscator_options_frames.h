// The option pages of the obfuscators' locations: one path each for Dotfuscator and Demeanor,
// five paths and the default release for XenoCode.
#pragma once

#include <string>

#include "core/options/option_page.h"
#include "forms/pages/control_state.h"

namespace quillon {

class TDotfuscatorOptionsFrame : public IKWOptionPage {
 public:
  std::string GetPageName() const override { return "Dotfuscator"; }
  void InitPage(TObject*) override {}
  void OnPageActivate() override {}
  void ReadOptions(IKWOptionsObject& option) override;
  void WriteOptions(IKWOptionsObject& option) override;
  void BrowseLocation();

  TControlState Location = CaptionState("Dotfuscator location");
};

class TDemeanorOptionsFrame : public IKWOptionPage {
 public:
  std::string GetPageName() const override { return "Demeanor"; }
  void InitPage(TObject*) override {}
  void OnPageActivate() override {}
  void ReadOptions(IKWOptionsObject& option) override;
  void WriteOptions(IKWOptionsObject& option) override;
  void BrowseLocation();

  TControlState Location = CaptionState("Demeanor location");
};

class TXenoCodeOptionsFrame : public IKWOptionPage {
 public:
  TXenoCodeOptionsFrame();
  std::string GetPageName() const override { return "XenoCode"; }
  void InitPage(TObject*) override {}
  void OnPageActivate() override {}
  void ReadOptions(IKWOptionsObject& option) override;
  void WriteOptions(IKWOptionsObject& option) override;
  // The browse button of a release's edit (0 for 2004 ... 4 for 2008).
  void BrowseLocation(int release);

  TControlState Heading = CaptionState("XenoCode location");
  TControlState VersionHeading = CaptionState("Default XenoCode version");
  TControlState Locations[5];
  TControlState Versions[5];
};

}  // namespace quillon
