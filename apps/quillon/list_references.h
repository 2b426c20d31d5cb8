// The references of a project to action lists it does not have: a list's dependency, or a Run
// Action List action, naming a list ID no list of the project bears. The engine meets such a
// reference only when the run reaches it, and then ends the run with an exception.
#pragma once

#include <string>
#include <vector>

namespace quillon {

class IKWProject;

struct TMissingListReference {
  int Line = 0;
  std::string Text;  // "FILE:LINE:COLUMN: ..." naming the list that holds it and the ID
};

// Whether any action list of the loaded project depends on a list it lacks; quick, from the
// project in memory.
bool HasMissingDependency(IKWProject& project);

// Reads the project file again for the place of each reference, in the order of the file;
// Run Action List actions only when asked.
std::vector<TMissingListReference> FindMissingListReferences(const std::string& projectFile, IKWProject& project,
                                                             bool withRunActionLists);

}  // namespace quillon
