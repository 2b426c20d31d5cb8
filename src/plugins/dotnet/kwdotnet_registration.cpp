#include "plugins/dotnet/kwdotnet_registration.h"

#include <memory>

#include "core/actions/action_service.h"
#include "core/contracts/package_contract.h"
#include "plugins/dotnet/gac_actions.h"

namespace quillon {

const std::vector<TKWDotNetActionRow>& KWDotNetActionRows() {
  static const std::vector<TKWDotNetActionRow> rows = {
      {"TASPIISRegGeneric", "ASP.Net IIS Registration", "RUNASPNETREGIIS", nullptr, nullptr},
      {"TASPNetCompilerAction", "Precompile ASP.NET 2.0 Application", "ASPNETCOMPILER", nullptr, nullptr},
      {"TGACInstallAction", "GAC Install", "GACINSTALL", &ActionClassOf<TGACInstallAction>, nullptr},
      {"TGACUninstallAction", "GAC Uninstall", "GACUNINSTALL", &ActionClassOf<TGACUninstallAction>, nullptr},
      {"TGACListAction", "GAC Download Cache", "GACLIST", &ActionClassOf<TGACListAction>, nullptr},
      {"TKWRegasmAction", "Register Assembly in COM [REGASM]", "RUNREGASM", nullptr, nullptr},
      {"TRegsvcsAction", "Serviced Components Installation Tool  [REGSVCS]", "REGSVCS", nullptr, nullptr},
  };
  return rows;
}

void RegisterKWDotNetPackage(IPackageLoadContext& context) {
  for (const TKWDotNetActionRow& row : KWDotNetActionRows()) {
    if (!row.Class) continue;
    // The registry is resolved for each row, as a container singleton may be replaced.
    ActionService()->RegisterActionType(kDotNetToolsCategory, row.Class(), row.IconResource);
    if (row.Pages && context.GetIsIDE()) ActionService()->RegisterPropertyPages(*row.Class().Info, row.Pages());
  }
}

void RegisterCarriedDotNetTypes(IPackageLoadContext* /*context*/) {
  // Empty until the compiler and SDK-tool types arrive; each adds its rows here.
}

}  // namespace quillon
