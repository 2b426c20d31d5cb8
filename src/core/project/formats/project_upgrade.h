// Brings the action lists of a project of versions 1 to 4 to the current model: the old pair
// "Main" (the list to run) and "OnFailure" (run when it fails) becomes the start list
// "Default".
#pragma once

#include <memory>

namespace quillon {

class IKWProject;

// Works in place and answers the same project. Without "Main" nothing changes, so a compact
// XML file of a current project reads back whole. Otherwise an old "Default" becomes
// "Default_", and "Main" becomes "Default" when there is no "OnFailure" or it holds no action
// (the empty "OnFailure" is dropped). With actions in "OnFailure" a new first list "Default"
// holds Try (run "Main"), Catch (run "OnFailure", Stop Run), End.
std::shared_ptr<IKWProject> UpgradeTo8(const std::shared_ptr<IKWProject>& project);

}  // namespace quillon
