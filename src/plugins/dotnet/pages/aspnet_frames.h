// The pages of the two ASP.NET actions: the IIS registration's working folder and option memo,
// and the precompiler's application path, target folder and strong-name pages with the rules
// that enable each control.
#pragma once

#include <string>

#include "forms/pages/page_model.h"
#include "plugins/dotnet/pages/dotnet_base_frame.h"

namespace quillon {

class TASPdotNetIISInstallFrame : public TDotNetToolBaseFrame {
 public:
  TASPdotNetIISInstallFrame();
  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  void BrowseStartDir();
};

class TASPNetCompilerFrame : public TDotNetToolBaseFrame {
 public:
  TASPNetCompilerFrame();
  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  // One of the radios btnUseVirtual, btnUseFullMetabase (the path kind) or btnNoPhysical,
  // btnUsePhysical (the physical folder) was chosen.
  void Choose(const std::string& radio);
  void BrowsePhysicalPath();
  void BrowseStartingDirectory();
};

class TASPNetTargetFrame : public TPageModel {
 public:
  TASPNetTargetFrame();
  void ReadActionData(IKWAction& action) override;
  // In place (false) or into the target folder (true).
  void ChooseTarget(bool targetFolder);
  void BrowseTargetDir();
};

class TASPNetStrongNameFrame : public TPageModel {
 public:
  TASPNetStrongNameFrame();
  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  // btnNoStrongName, btnUseKeyFile or btnUseKeyContainer.
  void Choose(const std::string& radio);
  void BrowseKeyFile();
};

}  // namespace quillon
