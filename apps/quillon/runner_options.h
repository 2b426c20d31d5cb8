// The command line of the runner: the project to run, the packages to load, and -help.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quillon {

struct TRunnerOptions {
  std::string Project;
  // Unset when the user named no packages; an empty text loads none.
  std::optional<std::string> Packages;
  bool Help = false;
};

// Parses the arguments (without the program name). Answers the exit status when the program
// ends here: 0 after printing the usage for -help, 2 after printing the parser's errors and
// the usage to err. nullopt when the run goes on.
std::optional<int> ParseRunnerOptions(const std::vector<std::string>& arguments, TRunnerOptions& options,
                                      std::ostream& out, std::ostream& err);

}  // namespace quillon
