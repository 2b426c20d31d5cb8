#include "core/process/managed_launch.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "core/versioninfo/managed_image.h"
#include "platform/command_line_split.h"

namespace quillon {

namespace {

bool IsManagedFile(const std::string& program) {
  // A bare name is looked up along PATH by the start itself; only a path is looked at here.
  if (program.find('/') == std::string::npos) return false;
  const auto source = OpenFileByteSource(program);
  return source && IsManagedImage(*source);
}

std::vector<std::string> HostCommand() {
  const char* host = std::getenv(kManagedHostVariable);
  if (host != nullptr && *host != '\0') {
    std::vector<std::string> command = SplitCommandLine(host);
    if (!command.empty()) return command;
  }
  return {"mono"};
}

}  // namespace

void RouteManagedExecutable(TSpawnOptions& options) {
  if (!IsManagedFile(options.Program)) return;
  std::vector<std::string> arguments = HostCommand();
  arguments.push_back(options.Program);
  if (!options.Arguments.empty()) arguments.insert(arguments.end(), options.Arguments.begin() + 1, options.Arguments.end());
  options.Program = arguments.front();
  options.Arguments = std::move(arguments);
}

}  // namespace quillon
