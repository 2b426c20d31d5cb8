/*
 * Offers the disc actions a master that also knows the pseudo-drives found among the configured
 * burner strings, while leaving a factory the host set earlier in charge.
 */
#include "plugins/cdburner/machine_recorders.h"

#include <memory>
#include <utility>

#include "plugins/cdburner/burner_string.h"
#include "plugins/cdburner/cd_options.h"
#include "plugins/cdburner/disc/burn_disc_master.h"
#include "plugins/cdburner/disc/disc_master.h"

namespace quillon {

std::vector<std::string> PseudoDrivesOfAliases() {
  std::vector<std::string> drives;
  const std::shared_ptr<IKWCDOptions> options = cd_options::CDOptions();
  if (!options) return drives;
  const TStringList& burners = options->GetBurnerList();
  for (int i = 0; i < burners.Count(); ++i) {
    TBurnerString parsed;
    // Searching back from position 0 is a prefix test, so "stdio:/tmp/a.img" is kept and "D:" is
    // dropped.
    if (ParseBurnerString(burners[i], parsed) && parsed.Address.rfind("stdio:", 0) == 0) {
      drives.push_back(parsed.Address);
    }
  }
  return drives;
}

void InstallMachineRecorders() {
  // The aliases are read when a master is made, so an alias added later is found too.
  TDiscMasterFactory previous = SetDiscMasterFactory([] { return NewBurnDiscMaster(PseudoDrivesOfAliases()); });
  // Setting a factory hands back the one it replaced, so an earlier one is put straight back.
  if (previous) SetDiscMasterFactory(std::move(previous));
}

}  // namespace quillon
