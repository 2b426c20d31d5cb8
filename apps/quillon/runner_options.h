// The command line of the runner: the project and the action lists to run, the packages to
// load, variables to set, the run log's place, and the requests that run nothing.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace quillon {

struct TRunnerOptions {
  std::string Project;
  // The action lists to run in this order; none runs the start list.
  std::vector<std::string> Lists;
  // Unset when the user named no packages; an empty text loads none.
  std::optional<std::string> Packages;
  // NAME and VALUE of each -var:NAME=VALUE, in the order given.
  std::vector<std::pair<std::string, std::string>> Variables;
  // Unset: the project's own log; an empty text: no log.
  std::optional<std::string> Log;
  // Where -export writes a run, and which run of the history (-run:N, 1 the newest).
  std::optional<std::string> Export;
  std::optional<int> Run;
  bool History = false;
  bool Validate = false;
  bool Help = false;
  bool Version = false;
  bool ShowLists = false;
  bool Quiet = false;
};

// Parses the arguments (without the program name). Answers the exit status when the program
// ends here: 0 after printing the usage for -help or the version for -version; 2 after
// printing the parser's errors and the usage to err, 16 when a parameter file is missing and
// 17 when one cannot be read. nullopt when the program goes on.
std::optional<int> ParseRunnerOptions(const std::vector<std::string>& arguments, TRunnerOptions& options,
                                      std::ostream& out, std::ostream& err);

}  // namespace quillon
