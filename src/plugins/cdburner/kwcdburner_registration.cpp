/*
 * Two constant tables describe the package's action types and their property pages, and
 * RegisterKWCDburnerPackage walks them to fill the host's services. Action types, options and the
 * recorder hookup are registered in any host; the option page and property pages follow only in
 * the IDE. The tables hold function pointers, so building them creates no action class or page;
 * the registration loops make those calls.
 */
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
#include "plugins/cdburner/pages/burn_cd_frame.h"
#include "plugins/cdburner/pages/burn_iso_frame.h"
#include "plugins/cdburner/pages/cd_file_selection_frame.h"
#include "plugins/cdburner/pages/cd_options_frame.h"
#include "plugins/cdburner/pages/check_disc_frame.h"
#include "plugins/cdburner/pages/create_iso_frame.h"
#include "plugins/cdburner/pages/erase_cdrw_frame.h"

namespace quillon {

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid. Row order is registration order.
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

namespace {

// Pairs a page's class name with a factory for it. The lambda captures nothing, because the page
// type comes from the template argument, and every call makes a new page held by a shared_ptr to
// the interface.
template <class Page>
TPropertyPageClass DiscPageClass(const char* className) {
  return {className, [] { return std::shared_ptr<IPropertyPage>(std::make_shared<Page>()); }};
}

std::vector<TPropertyPageClass> BurnCDPages() {
  return {DiscPageClass<TBurnCDFrame>("TBurnCDFrame"), DiscPageClass<TCDFileSelectionFrame>("TCDFileSelectionFrame")};
}
std::vector<TPropertyPageClass> CreateISOPages() {
  return {DiscPageClass<TCreateISOFrame>("TCreateISOFrame"),
          DiscPageClass<TCDFileSelectionFrame>("TCDFileSelectionFrame")};
}
std::vector<TPropertyPageClass> BurnISOPages() { return {DiscPageClass<TBurnISOFrame>("TBurnISOFrame")}; }
std::vector<TPropertyPageClass> CheckReadyPages() { return {DiscPageClass<TCheckDiscFrame>("TCheckDiscFrame")}; }
std::vector<TPropertyPageClass> ErasePages() { return {DiscPageClass<TEraseCDRWFrame>("TEraseCDRWFrame")}; }

}  // namespace

// Names the same ActionClassOf functions as the action table, so pages attach to the types
// registered there; a new action with pages needs a row in both.
const std::vector<TKWCDburnerPageRow>& KWCDburnerPageRows() {
  static const std::vector<TKWCDburnerPageRow> rows = {
      {"TKWCDBurnCDAction", &ActionClassOf<TKWCDBurnCDAction>, &BurnCDPages},
      {"TKWCDCreateISOAction", &ActionClassOf<TKWCDCreateISOAction>, &CreateISOPages},
      {"TKWCDBurnISOAction", &ActionClassOf<TKWCDBurnISOAction>, &BurnISOPages},
      {"TKWCDCheckReadyAction", &ActionClassOf<TKWCDCheckReadyAction>, &CheckReadyPages},
      {"TKWCDEraseCDRWAction", &ActionClassOf<TKWCDEraseCDRWAction>, &ErasePages},
  };
  return rows;
}

// Action types go in before the property pages that refer to them, so the two loops should keep
// this order.
void RegisterKWCDburnerPackage(IPackageLoadContext& context) {
  for (const TKWCDburnerActionRow& row : KWCDburnerActionRows()) {
    // A row without a class is skipped, as calling the null pointer would crash.
    if (row.Class) ActionService()->RegisterActionType(kCDBurningCategory, row.Class(), row.IconResource);
  }
  cd_options::Register();
  // The recorder library is not started here: only the first device call starts it.
  InstallMachineRecorders();
  // Outside the IDE registration ends here, and none of the page lists are built.
  if (!context.GetIsIDE()) return;
  OptionsService()->RegisterOptionPages(OptionsClassOf<TKWCDOptions>(),
                                        {OptionPageClassOf<TCDOptionsFrame>("TCDOptionsFrame")});
  for (const TKWCDburnerPageRow& row : KWCDburnerPageRows()) {
    // Both pointers are called here, so both must be set; a row missing either one registers no
    // pages.
    if (row.Class && row.Pages) ActionService()->RegisterPropertyPages(*row.Class().Info, row.Pages());
  }
}

}  // namespace quillon
