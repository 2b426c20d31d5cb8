// The pages of the three global assembly cache actions: which assembly or list to install or
// remove, with the force and reference-count options (checked by the page before it closes),
// and the download cache's list-or-delete choice with a version list of its own.
#pragma once

#include <string>

#include "core/actions/property_pages.h"
#include "forms/pages/page_model.h"
#include "plugins/dotnet/pages/dotnet_base_frame.h"

namespace quillon {

// The install and uninstall pages, which differ in captions, filters and the assembly-name
// choice of the uninstall page.
class TGACAssemblyFrame : public TDotNetToolBaseFrame, public IPropertyPageValidation {
 public:
  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  // Stops at the first failing rule; the message is what the host shows in its error box.
  bool Validate() override;
  const std::string& ValidationMessage() const { return validationMessage_; }

  // A radio of the assembly group was chosen: the others clear.
  void ChooseAssemblySource(const std::string& radio);
  void BrowseAssemblyPath();
  void BrowseListFile();

 protected:
  TGACAssemblyFrame(std::string pageName, bool uninstall);

 private:
  bool Fails(bool failing, const char* message);

  const bool uninstall_;
  std::string validationMessage_;
};

class TGACInstallFrame : public TGACAssemblyFrame {
 public:
  TGACInstallFrame() : TGACAssemblyFrame("GAC Install", false) {}
};

class TGACUninstallFrame : public TGACAssemblyFrame {
 public:
  TGACUninstallFrame() : TGACAssemblyFrame("GAC Uninstall", true) {}
};

// The download cache: no version panel of the base, but a version group of its own listing every
// framework, without minimum, SDK filter or default shown, and without a 64-bit choice.
class TGACListFrame : public TPageModel {
 public:
  TGACListFrame();
  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
};

}  // namespace quillon
