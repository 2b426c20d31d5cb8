#include "plugins/cdburner/kwcdburner_registration.h"

#include "core/actions/action_service.h"
#include "core/contracts/package_contract.h"
#include "core/options/options_service.h"
#include "plugins/cdburner/burn_cd_action.h"
#include "plugins/cdburner/burn_iso_action.h"
#include "plugins/cdburner/cd_options.h"
#include "plugins/cdburner/check_ready_action.h"
#include "plugins/cdburner/create_iso_action.h"
#include "plugins/cdburner/erase_action.h"
#include "plugins/cdburner/machine_recorders.h"
#include "plugins/cdburner/pages/cd_options_frame.h"

namespace quillon {

const std::vector<TKWCDburnerActionRow>& KWCDburnerActionRows() {
  static const std::vector<TKWCDburnerActionRow> rows = {
      {"TKWCDBurnCDAction", "Burn CD/DVD", "BURNCD", &ActionClassOf<TKWCDBurnCDAction>},
      {"TKWCDCreateISOAction", "Create ISO Image", "CREATEISO", &ActionClassOf<TKWCDCreateISOAction>},
      {"TKWCDBurnISOAction", "Burn ISO Image", "BURNISO", &ActionClassOf<TKWCDBurnISOAction>},
      {"TKWCDCheckReadyAction", "Check CD Ready", "CDREADY", &ActionClassOf<TKWCDCheckReadyAction>},
      {"TKWCDEraseCDRWAction", "Erase CD/DVD RW disc", "ERASECDRW", &ActionClassOf<TKWCDEraseCDRWAction>},
  };
  return rows;
}

const std::vector<TKWCDburnerPageRow>& KWCDburnerPageRows() {
  static const std::vector<TKWCDburnerPageRow> rows = {
      {"TKWCDBurnCDAction", nullptr, nullptr},     {"TKWCDCreateISOAction", nullptr, nullptr},
      {"TKWCDBurnISOAction", nullptr, nullptr},    {"TKWCDCheckReadyAction", nullptr, nullptr},
      {"TKWCDEraseCDRWAction", nullptr, nullptr},
  };
  return rows;
}

void RegisterKWCDburnerPackage(IPackageLoadContext& context) {
  for (const TKWCDburnerActionRow& row : KWCDburnerActionRows()) {
    if (row.Class) ActionService()->RegisterActionType(kCDBurningCategory, row.Class(), row.IconResource);
  }
  cd_options::Register();
  // The recorder library is not started here: only the first device call starts it.
  InstallMachineRecorders();
  if (!context.GetIsIDE()) return;
  OptionsService()->RegisterOptionPages(OptionsClassOf<TKWCDOptions>(),
                                        {OptionPageClassOf<TCDOptionsFrame>("TCDOptionsFrame")});
  for (const TKWCDburnerPageRow& row : KWCDburnerPageRows()) {
    if (row.Class && row.Pages) ActionService()->RegisterPropertyPages(*row.Class().Info, row.Pages());
  }
}

}  // namespace quillon
