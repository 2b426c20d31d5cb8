// Starting a child the way the engine's process objects do: the command line that Windows
// would be given, split into argv by its rules; the environment block; the priority and
// processor mask; and the checks that refuse a start before anything runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/process/process_interfaces.h"
#include "platform/child_process.h"

namespace quillon {

class IEnvironmentBlock;

struct TLaunchRequest {
  // The whole command line: program (quoted when it holds blanks) and argument text.
  std::string CommandLine;
  std::string StartDir;
  TKWExecuteThreadPriority Priority = TKWExecuteThreadPriority::tpNormal;
  uint32_t ProcessorAffinity = 0;
  bool ImpersonateUser = false;
  IEnvironmentBlock* Environment = nullptr;  // nullptr: the parent's environment
};

// The program, in double quotes when it holds a blank (quotes around it removed first),
// then a blank and the parameters when there are any.
std::string BuildProcessCommandLine(std::string_view executable, std::string_view params);

// Fills options from the request and starts the child. Raises, before anything starts, for a
// run as another user ("Failed to execute program as user. The CreateProcessWithLogonW
// function is not available.") and for a processor mask with bits the machine does not have
// ("Process affinity mask <mask> is not valid on this system.").
TChildProcess::TSpawnResult StartChild(const TLaunchRequest& request, TSpawnOptions& options);

// The system's message for an error code, its first "%1" replaced by the program.
std::string SystemMessage(int errorCode, std::string_view program);

}  // namespace quillon
