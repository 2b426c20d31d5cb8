// The base of the .NET tool actions' property pages: the version panel through which the user
// follows the default framework or SDK version or picks one, and picks 32-bit or 64-bit tools.
// Each action type's page derives from it and binds its own controls around the panel.
#pragma once

#include <string>

#include "core/dotnet/dotnet_framework.h"
#include "forms/pages/page_model.h"

namespace quillon {

class IKWAction;
class TKWDotNetAction;

class TDotNetToolBaseFrame : public TPageModel {
 public:
  explicit TDotNetToolBaseFrame(std::string pageName);

  // The panel first, then the page's own bindings.
  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;

  // The user chose an item of the version list: that version is used from now on.
  void ChooseVersion(int index);

 protected:
  // Adapts the panel's captions to the tool type before it is filled.
  virtual void DoInitPage(TKWDotNetToolType type);
  TKWDotNetToolType ToolType() const { return toolType_; }

 private:
  void ReadVersionPanel(TKWDotNetAction& action);

  TKWDotNetToolType toolType_ = ttNone;
};

// The version panel as a page of its own, for action types whose main page is not a .NET
// tool page.
class TDotNetToolGenericVersionFrame : public TDotNetToolBaseFrame {
 public:
  TDotNetToolGenericVersionFrame();

  std::string PageName() const override { return pageName_; }
  void ReadActionData(IKWAction& action) override;

 private:
  std::string pageName_ = "Framework Version";
};

// The browse button of a file edit box: the action expands the box's text for the start, and a
// confirmed choice replaces the text. True when the user chose a file.
bool GetFile(IKWAction& action, std::string& editText, const std::string& filter);

}  // namespace quillon
