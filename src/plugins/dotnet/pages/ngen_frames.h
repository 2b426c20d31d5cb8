// The native image generator's pages: which assembly (by cache name or file) and the options
// of install and uninstall, the queue and verbose choices of update.
#pragma once

#include "forms/pages/page_model.h"
#include "plugins/dotnet/pages/browse_buttons.h"
#include "plugins/dotnet/pages/sn_frames.h"

namespace quillon {

class TNGen20AssemblyFrame : public TSdkToolFrame {
 public:
  TNGen20AssemblyFrame();
  void ReadActionData(IKWAction& action) override;
};

class TNGen20OptionsFrame : public TBrowsingPage<TPageModel> {
 public:
  TNGen20OptionsFrame();
  // The priority is shown, and stored, only for the install command.
  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;

  // The two configuration boxes exclude each other; a file or folder chosen checks its box.
  void CheckExeConfig(bool checked);
  void CheckAppBase(bool checked);
  bool BrowseExeConfig();
  bool BrowseAppBase();
};

class TNGen20UpdateFrame : public TSdkToolFrame {
 public:
  TNGen20UpdateFrame();
};

}  // namespace quillon
