// A child process started with posix_spawn and watched through a pidfd by a thread (one of the
// reusable threads), which reaps it as soon as it ends, whether or not anyone waits for it: no
// zombies stay.
// Each child leads a new process group, so killing it takes its descendants along.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

#include "core/base/event.h"

namespace quillon {

// What a standard stream of the child is, when not a descriptor of the parent (>= 0).
inline constexpr int kChildStreamInherit = -1;  // the parent's own stream
inline constexpr int kChildStreamNull = -2;     // /dev/null

struct TSpawnOptions {
  // A path (relative ones are taken from the parent's current folder) or a bare name that is
  // looked up in SearchPath, a list of folders separated by ":".
  std::string Program;
  std::string SearchPath;
  // argv, the program's own name first. Passed as they are: no shell sees them.
  std::vector<std::string> Arguments;
  // NAME=VALUE entries; without them the child gets the parent's environment.
  bool ReplaceEnvironment = false;
  std::vector<std::string> Environment;
  std::string WorkingFolder;  // empty: the parent's
  int StdIn = kChildStreamInherit;
  int StdOut = kChildStreamInherit;
  int StdErr = kChildStreamInherit;
  // A nice value for the child; a raise the system refuses is ignored.
  bool SetNice = false;
  int Nice = 0;
  // Processors the child may run on (bit n = processor n); 0 leaves them as the parent's.
  uint64_t AffinityMask = 0;
  // Killed (SIGKILL) when this process ends, however it ends: for a program the caller waits
  // for, which must not run on after the run. Its own children are not reached.
  bool EndWithParent = false;
};

// Why a start failed: the processor mask was refused (nothing was started), or the program
// could not be found or started.
enum class TSpawnFailure { sfNone, sfAffinity, sfStart };

class TChildProcess {
 public:
  struct TSpawnResult {
    std::shared_ptr<TChildProcess> Child;
    TSpawnFailure Failure = TSpawnFailure::sfNone;
    int Error = 0;  // errno's value
  };

  static TSpawnResult Spawn(const TSpawnOptions& options);

  ~TChildProcess();
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;

  pid_t Pid() const noexcept { return pid_; }
  // Signalled (manual reset) once the child has ended and been reaped.
  TEvent& Exited() noexcept { return exited_; }
  bool HasExited() const { return exited_.IsSet(); }
  // The exit status, or 128 + the signal's number for a child ended by a signal; -1 when the
  // status was taken by someone else. Meaningful once HasExited.
  int ExitCode() const;
  // Sends SIGKILL to the child's process group and to the child itself; nothing once the child
  // has been reaped, so a recycled process id is never hit.
  void KillTree();

 private:
  TChildProcess(pid_t pid, int pidfd) : pid_(pid), pidfd_(pidfd) {}
  static void Watch(std::shared_ptr<TChildProcess> self);

  const pid_t pid_;
  const int pidfd_;
  mutable std::mutex mutex_;  // orders reaping against KillTree
  bool reaped_ = false;
  int exitCode_ = 0;
  TEvent exited_{true, false};
};

// A copy of the environment a child would inherit, as NAME=VALUE entries.
std::vector<std::string> InheritedEnvironment();

// Searches the folders of searchPath (":"-separated; empty entries mean the current folder)
// for an executable file called name; answers its path, or empty.
std::string FindProgramOnPath(const std::string& name, const std::string& searchPath);

}  // namespace quillon
