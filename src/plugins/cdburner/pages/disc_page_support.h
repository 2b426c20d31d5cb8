// What the disc actions' property pages share: the burner combo, filled with the aliases of
// the burning options and bound to CDBurner, and a pair of radio buttons that stand for one
// Boolean.
#pragma once

#include <string>
#include <vector>

#include "forms/pages/page_model.h"

namespace quillon {

inline constexpr const char* kBurnerNote = "Set up burner aliases in Tools->Options menu";

// The options' aliases in order; none while the package's options are not registered.
std::vector<std::string> BurnerAliasItems();
// Selects the action's alias when the list holds it (compared without case), else nothing, or
// with firstWhenUnknown the first alias; the combo's text is written back.
TPageConverter BurnerComboConverter(bool firstWhenUnknown = false);
// The checked radio stands for true; its partner shows the opposite.
TPageConverter DiscRadioPairConverter(TPageModel& page, std::string partner);

}  // namespace quillon
