// Runs a check where file permissions apply: the suite often runs as root, which reads and
// writes everything, so the check then runs in a child process that has become "nobody".
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace quillon::testing {

// Answers what check answers: empty text when it held, else what went wrong.
inline std::string RunWherePermissionsApply(const std::function<std::string()>& check) {
  if (::geteuid() != 0) return check();
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child < 0) return "fork failed";
  if (child == 0) {
    ::close(pipeFds[0]);
    std::string result;
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
      result = "cannot become nobody";
    } else {
      try {
        result = check();
      } catch (...) {
        result = "unexpected exception";
      }
    }
    if (!result.empty()) (void)!::write(pipeFds[1], result.data(), result.size());
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string result;
  char buffer[256];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) result.append(buffer, std::size_t(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return "the check's process crashed";
  return result;
}

}  // namespace quillon::testing
