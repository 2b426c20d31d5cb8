// The action lists a user names on the command line: found in the loaded project by name,
// and listed for -lists.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quillon {

class IKWProject;

// The TargetIDs of the named lists in the order given. nullopt with unknown set to the
// first name that names no list.
std::optional<std::vector<std::string>> ListIDsByName(IKWProject& project, const std::vector<std::string>& names,
                                                      std::string& unknown);

// Whether any of the lists (by TargetID) holds an action.
bool AnyListHasActions(IKWProject& project, const std::vector<std::string>& listIDs);

// Each list's name, then a tab and its description when it has one, a line each, in the
// project's order.
void PrintActionLists(IKWProject& project, std::ostream& out);

}  // namespace quillon
