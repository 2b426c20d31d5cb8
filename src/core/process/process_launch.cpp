/*
 * Turns a launch request into spawn options and starts the child. StartChild first refuses what
 * cannot be honoured, then splits the command line into program and arguments, and last settles
 * priority, search path and environment, so a refused request starts nothing. The callers build
 * the command line beforehand and use SystemMessage to word a failed start.
 */
#include "core/process/process_launch.h"

#include <system_error>

#include "core/base/exception.h"
#include "core/process/environment_block.h"
#include "core/process/managed_launch.h"
#include "core/utils/string_quote.h"
#include "core/utils/system_utils.h"
#include "platform/command_line_split.h"

namespace quillon {

namespace {

// Nice values for the priority classes; raising above normal needs a privilege, and a
// refusal leaves the child at the parent's value.
bool NiceFor(TKWExecuteThreadPriority priority, int& nice) {
  switch (priority) {
    case TKWExecuteThreadPriority::tpAboveNormal: nice = -5; return true;
    case TKWExecuteThreadPriority::tpBelowNormal: nice = 5; return true;
    case TKWExecuteThreadPriority::tpIdle: nice = 19; return true;
    case TKWExecuteThreadPriority::tpNormal: break;
  }
  // For tpNormal nice is left untouched, and the false result keeps SetNice off.
  return false;
}

}  // namespace

std::string BuildProcessCommandLine(std::string_view executable, std::string_view params) {
  std::string commandLine = DoubleQuoteString(executable, true);
  if (!params.empty()) {
    commandLine += ' ';
    // Appended as given, so arguments with blanks must already carry their quotes.
    commandLine += params;
  }
  return commandLine;
}

TChildProcess::TSpawnResult StartChild(const TLaunchRequest& request, TSpawnOptions& options) {
  if (request.ImpersonateUser) {
    throw Exception("Failed to execute program as user. The CreateProcessWithLogonW function is not available.");
  }
  if (request.ProcessorAffinity != 0) {
    const uint64_t machine = TSystemUtils::GetSystemProcessorAffinity();
    // Finds requested bits the machine lacks: with processors 0 to 3 the machine mask is 15, so 5
    // & ~15 is 0 and passes, while 20 & ~15 is 16 and is refused.
    if ((request.ProcessorAffinity & ~machine) != 0) {
      throw Exception("Process affinity mask " + std::to_string(request.ProcessorAffinity) +
                      " is not valid on this system.");
    }
    options.AffinityMask = request.ProcessorAffinity;
  }
  options.Arguments = SplitCommandLine(request.CommandLine);
  // The split must yield at least one argument, as front() of an empty vector is undefined.
  options.Program = options.Arguments.front();
  RouteManagedExecutable(options);
  options.WorkingFolder = request.StartDir;
  options.SetNice = NiceFor(request.Priority, options.Nice);
  // The program is looked up on the parent's PATH, as the platform's own start does.
  const std::vector<std::string> inherited = InheritedEnvironment();
  for (const std::string& entry : inherited) {
    // Skips the five characters of "PATH=". A PATH in the request's own environment does not
    // affect where the program is looked up.
    if (entry.compare(0, 5, "PATH=") == 0) options.SearchPath = entry.substr(5);
  }
  if (options.SearchPath.empty()) options.SearchPath = "/usr/local/bin:/usr/bin:/bin";
  options.ReplaceEnvironment = true;
  // A block from the request is used as the complete environment; otherwise the inherited entries
  // are passed on unchanged.
  options.Environment = request.Environment != nullptr ? request.Environment->GetEnvironmentBlock() : inherited;
  return TChildProcess::Spawn(options);
}

std::string SystemMessage(int errorCode, std::string_view program) {
  std::string message = std::system_category().message(errorCode);
  const std::size_t marker = message.find("%1");
  // A message without the marker is returned as it is.
  if (marker != std::string::npos) message.replace(marker, 2, program);
  return message;
}

}  // namespace quillon
