/*
 * Runs a program in a single call, without pipes or reader threads. When output is wanted, the
 * child writes both streams into a temporary file, which is read into the caller's list after the
 * child has ended and is then deleted. The wait ends with the child or with the cancel event,
 * which kills the process tree. A failed start is reported through the return value and the list.
 */
#include "core/process/run_process.h"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <span>
#include <string>

#include "core/base/event.h"
#include "core/base/string_list.h"
#include "core/process/process_launch.h"
#include "core/utils/encodings.h"
#include "platform/atomic_file.h"
#include "platform/special_folders.h"

namespace quillon {

namespace {

// Differs from the 1001 that process objects report for a kill.
constexpr uint32_t kCancelledExitCode = 999;

// A new temporary file for the child's output, open for writing; -1 when none can be made.
int CreateOutputFile(std::string& path) {
  std::string pattern = SpecialFolderPath(TSpecialFolder::Temporary) + "/kwoXXXXXX";
  // mkostemp writes the chosen name over the six X's in place, so pattern holds the real path
  // afterwards. On failure path stays empty.
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd >= 0) path = pattern;
  return fd;
}

void AddOutputLines(const std::string& path, TStringList& output) {
  try {
    std::string bytes;
    if (!ReadFileIfExists(path, bytes)) return;
    TStringList lines;
    lines.SetText(TEncoding::Oem().Decode(bytes));
    output.AddStrings(lines);
  } catch (...) {
    // Output that cannot be read is left out; the exit code still tells the result.
  }
}

}  // namespace

uint32_t RunProcess(std::string_view program, std::string_view parameters, bool hideWindow, bool wait,
                    std::string_view startFolder, TStringList* output, TEvent* cancelEvent) {
  // Without waiting there is no moment at which the file would be complete, so nothing is
  // captured.
  const bool capture = output != nullptr && wait;
  std::string outputPath;
  int outputFile = -1;
  TSpawnOptions options;
  options.StdIn = kChildStreamNull;
  options.StdOut = hideWindow ? kChildStreamNull : kChildStreamInherit;
  if (capture) {
    outputFile = CreateOutputFile(outputPath);
    // If no file could be made, the program still runs, with the stream chosen above.
    if (outputFile >= 0) options.StdOut = outputFile;
  }
  // Both streams share one target, so error text lands in the same file as normal output.
  options.StdErr = options.StdOut;
  // A program waited for ends with the runner; one left running does not.
  options.EndWithParent = wait;

  TLaunchRequest request;
  // Quotes are added only to a program with a space and no quotes of its own: /opt/my tool becomes
  // "/opt/my tool", while text already quoted passes unchanged.
  const bool quote = program.find(' ') != std::string_view::npos && program.find('"') == std::string_view::npos &&
                     program.find('\'') == std::string_view::npos;
  request.CommandLine = quote ? "\"" + std::string(program) + "\"" : std::string(program);
  request.CommandLine += ' ';
  request.CommandLine += parameters;
  request.StartDir = startFolder;
  TChildProcess::TSpawnResult started = StartChild(request, options);
  // The child has its own copy, and the file is read back later by its path.
  if (outputFile >= 0) close(outputFile);
  if (started.Child == nullptr) {
    if (!outputPath.empty()) unlink(outputPath.c_str());
    // Added even when the caller did not ask to wait.
    if (output != nullptr) output->Add("Failed to execute program. Error : " + SystemMessage(started.Error, program));
    return static_cast<uint32_t>(started.Error);
  }
  if (!wait) return 0;

  uint32_t result = 0;
  TChildProcess& child = *started.Child;
  std::array<TEvent*, 2> events = {&child.Exited(), cancelEvent};
  std::size_t index = 0;
  // The span leaves out the second slot when cancelEvent is null, so index stays 0 and the exit
  // code is taken.
  WaitForAny(std::span<TEvent* const>(events.data(), cancelEvent != nullptr ? 2 : 1), INFINITE, &index);
  if (index == 1) {
    child.KillTree();
    // No time limit here: the call returns only once the killed child is gone.
    child.Exited().WaitFor(INFINITE);
    result = kCancelledExitCode;
  } else {
    result = static_cast<uint32_t>(child.ExitCode());
  }
  if (capture && !outputPath.empty()) {
    if (result == kCancelledExitCode) {
      output->Add("Process Terminated!");
    } else {
      AddOutputLines(outputPath, *output);
    }
    // Removed only after its lines have been read.
    unlink(outputPath.c_str());
  }
  return result;
}

}  // namespace quillon
