/*
 * Checks the console width against a pipe and a pseudo-terminal, each put in place of standard
 * output for a moment, and the program's own name.
 */
#include "libs/cmdline/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace quillon::cmdline {
namespace {

// Points standard output at another descriptor for the lifetime of the object.
class RedirectedStdout {
 public:
  // The original descriptor is duplicated before dup2 replaces it, or it could not be restored.
  // The caller still owns fd.
  explicit RedirectedStdout(int fd) : saved_(dup(STDOUT_FILENO)) { dup2(fd, STDOUT_FILENO); }
  ~RedirectedStdout() {
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }

 private:
  int saved_;
};

TEST(CmdlineConsole, NoWrappingWhenStandardOutputIsAPipe) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  int32_t width;
  {
    // The inner scope restores standard output before the expectation runs, so a failure message
    // is not lost in the pipe.
    RedirectedStdout redirect(fds[1]);
    width = GetConsoleWidth();
  }
  close(fds[0]);
  close(fds[1]);
  EXPECT_EQ(width, kNoConsoleWidth);
}

TEST(CmdlineConsole, TerminalWidthWhenStandardOutputIsATerminal) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) GTEST_SKIP() << "no pseudo-terminals here";
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  // O_NOCTTY keeps the terminal from becoming the test process's controlling terminal.
  int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  winsize size{};
  size.ws_col = 97;
  size.ws_row = 30;
  ASSERT_EQ(ioctl(terminal, TIOCSWINSZ, &size), 0);
  int32_t width;
  {
    RedirectedStdout redirect(terminal);
    width = GetConsoleWidth();
  }
  close(terminal);
  close(master);
  EXPECT_EQ(width, 97);
}

TEST(CmdlineConsole, ProgramNameIsTheNameItWasStartedUnder) {
  // Tied to the test executable's file name; renaming it means changing this text.
  EXPECT_EQ(ProgramName(), "quillon_tests");
}

}  // namespace
}  // namespace quillon::cmdline
