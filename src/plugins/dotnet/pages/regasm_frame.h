// The page of Register Assembly in COM: the assembly, register or unregister, and the registry
// script or type library choices that map onto the action's one mode.
#pragma once

#include "plugins/dotnet/pages/dotnet_base_frame.h"

namespace quillon {

class TKWRegasmActionFrame : public TDotNetToolBaseFrame {
 public:
  TKWRegasmActionFrame();

  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  void UpdateActions() override;

  // The register (true) or unregister radio was chosen.
  void ChooseRegister(bool reg);
  // The registry-script and type-library boxes exclude each other.
  void CheckGenRegFile(bool checked);
  void CheckTlb(bool checked);
  void BrowseAssembly();
  void BrowseRegFile();
  void BrowseTlbFile();
};

}  // namespace quillon
