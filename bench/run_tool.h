// Runs a system tool for the benchmarks that time an action beside the tool doing the same
// work: by its words with no shell between, or as a shell command where a glob or a
// redirection is part of the work.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace quillon::bench {

// Runs a program found on the path, its standard output thrown away; true when it ended with 0.
inline bool RunTool(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const bool spawned = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return spawned && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs a command line through /bin/sh; output the command does not redirect is thrown away.
inline bool RunShell(const std::string& command) { return RunTool({"/bin/sh", "-c", command}); }

}  // namespace quillon::bench
