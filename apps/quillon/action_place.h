// Where an action stands in its project, for messages that must let a user find it: the
// action list's name and the action's number in it, counted through nested actions in the
// order a project file lists them.
#pragma once

#include <string>

namespace quillon {

class IKWProject;

// "action list "NAME", action N"; empty when no list holds an action of that ID (or a run's
// copy of one).
std::string ActionPlace(IKWProject& project, const std::string& actionID);

}  // namespace quillon
