// The one thread that starts the children meant to end with the process. Linux sends a child
// its parent-death signal when the thread that started it ends, not the process: a child
// started by an action's worker would be killed when that worker ends. This thread lives as
// long as the process, so the signal comes when the process ends, however it ends.
#pragma once

#include <functional>

namespace quillon {

// Runs job on the spawner thread (started at the first call) and waits for it; an exception
// of the job reaches the caller.
void RunOnSpawnerThread(const std::function<void()>& job);

}  // namespace quillon
