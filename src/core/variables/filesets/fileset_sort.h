// The orders a file set's list can be sorted in after a refresh.
#pragma once

#include <vector>

#include "core/variables/filesets/fileset_types.h"
#include "core/variables/filesets/fileset_walker.h"

namespace quillon {

// fsNone restores discovery order whatever the direction; the other keys follow ascending.
// Files with equal keys come out in no defined order.
void SortFileSetEntries(std::vector<TFileSetEntry>& entries, TFileSetSorting sortBy, bool ascending);

}  // namespace quillon
