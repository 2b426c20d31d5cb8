// The options page of the disc package: the burner aliases, one line each as alias and burner
// string in brackets, the debug-capture switch and the default maximum image size. Adding and
// editing an alias go through the alias dialog, which the host shows.
#pragma once

#include <functional>
#include <string>

#include "core/options/option_page.h"
#include "forms/pages/control_state.h"

namespace quillon {

class TDefineAliasForm;

class TCDOptionsFrame : public IKWOptionPage {
 public:
  TCDOptionsFrame();

  std::string GetPageName() const override { return "CD/DVD Burning"; }
  void InitPage(TObject*) override {}
  void OnPageActivate() override { UpdateActions(); }
  void ReadOptions(IKWOptionsObject& option) override;
  void WriteOptions(IKWOptionsObject& option) override;

  // Shows the dialog modally; true when it closed with OK. The host installs it.
  std::function<bool(TDefineAliasForm&)> ShowAliasDialog;

  void AddAlias();
  void EditSelectedAlias();
  void DeleteAlias();
  // Edit and Delete are enabled only while a line is selected.
  void UpdateActions();

  TControlState Aliases;
  TControlState CaptureAllDebugMsgs;
  TControlState DefaultMaxImageSize;  // 1 to 10000 (MB), as text
  TControlState AddButton;
  TControlState EditButton;
  TControlState DeleteButton;

  // One line of the list, and the alias and burner string of a line.
  static std::string AliasLine(const std::string& alias, const std::string& burner);
  static void SplitAliasLine(const std::string& line, std::string& alias, std::string& burner);
};

}  // namespace quillon
