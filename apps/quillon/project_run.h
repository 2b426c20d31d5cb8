// Runs a loaded project to its end on the runner's worker while the main thread waits for
// messages, replies and signals, and pumps them; answers the run's return code.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace quillon {

class IKWApplicationInstance;
class TConsoleOutput;
class TSignalWatch;

// listIDs: the action lists to run one after the other; none runs the start list.
int RunProject(const std::shared_ptr<IKWApplicationInstance>& instance, const std::vector<std::string>& listIDs,
               TConsoleOutput& console, TSignalWatch& signals, std::ostream& out, std::ostream& err);

}  // namespace quillon
