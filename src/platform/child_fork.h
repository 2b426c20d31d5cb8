// Starts a child with vfork and exec, for what posix_spawn cannot give it: the signal Linux
// sends when the parent ends, so that a program the run waits for never outlives the runner.
#pragma once

#include <sys/types.h>

#include "platform/child_process.h"

namespace quillon {

// Starts the child as TChildProcess::Spawn would, on the calling thread, with SIGKILL as its
// parent-death signal. Linux sends that signal when the *thread* that started the child ends,
// so the caller must be a thread that lives as long as the process. Answers 0 or the errno
// of the failure; failure tells which step failed.
int ForkEndingWithParent(const TSpawnOptions& options, const std::string& path, pid_t& pid, TSpawnFailure& failure);

}  // namespace quillon
