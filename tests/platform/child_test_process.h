// For tests that need a second process: the test program starts itself again, running only
// the child entry test with a role and an argument in its environment. The child reports on
// its standard output, which the parent reads line by line.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace quillon::testing {

constexpr const char* kChildRoleVariable = "QUILLON_TEST_CHILD_ROLE";
constexpr const char* kChildArgumentVariable = "QUILLON_TEST_CHILD_ARGUMENT";

class ChildTestProcess {
 public:
  ChildTestProcess(const std::string& role, const std::string& argument) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
    environment.push_back(std::string(kChildRoleVariable) + "=" + role);
    environment.push_back(std::string(kChildArgumentVariable) + "=" + argument);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=ChildTestProcess.Entry";
    char* argv[] = {program.data(), filter.data(), nullptr};
    const int error = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (error != 0) {
      ::close(fds[0]);
      throw std::runtime_error("posix_spawn failed");
    }
    out_ = fds[0];
  }

  ~ChildTestProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
    if (out_ >= 0) ::close(out_);
  }

  // The next line the child printed that starts with "@", without the mark; empty at its end.
  // gtest's own output is passed over.
  std::string ReadReport() {
    std::string line;
    for (;;) {
      char c;
      const ssize_t n = ::read(out_, &c, 1);
      if (n <= 0) return {};
      if (c != '\n') {
        line += c;
        continue;
      }
      if (!line.empty() && line[0] == '@') return line.substr(1);
      line.clear();
    }
  }

  void Kill() { ::kill(pid_, SIGKILL); }

  // The child's exit status as waitpid gives it.
  int Wait() {
    int status = 0;
    if (pid_ > 0) ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

}  // namespace quillon::testing
