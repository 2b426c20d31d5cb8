// Children started to end with the process: started on a thread of their own, they survive the
// thread that asked for them, and get what every child gets.
#include "platform/child_process.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/utils/temp_folder.h"

namespace quillon {
namespace {

TSpawnOptions Shell(const std::string& script) {
  TSpawnOptions options;
  options.Program = "/bin/sh";
  options.Arguments = {"sh", "-c", script};
  options.EndWithParent = true;
  return options;
}

// Linux sends the parent-death signal when the thread that started the child ends.
TEST(ChildEndingWithTheProcessTest, OutlivesTheThreadThatAskedForIt) {
  std::shared_ptr<TChildProcess> child;
  std::thread asker([&] { child = TChildProcess::Spawn(Shell("sleep 5")).Child; });
  asker.join();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->Exited().WaitFor(500), wrTimeout);
  child->KillTree();
  ASSERT_EQ(child->Exited().WaitFor(5000), wrSignaled);
  EXPECT_EQ(child->ExitCode(), 128 + SIGKILL);
}

TEST(ChildEndingWithTheProcessTest, GetsItsStreamsFolderAndExitCode) {
  testing::TempFolder folder;
  const std::string output = folder.Path() + "/out.txt";
  const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  TSpawnOptions options = Shell("pwd; echo to-error >&2; read line || echo no-input; exit 3");
  options.StdIn = kChildStreamNull;
  options.StdOut = fd;
  options.StdErr = fd;
  options.WorkingFolder = folder.Path();
  auto started = TChildProcess::Spawn(options);
  ::close(fd);
  ASSERT_NE(started.Child, nullptr) << started.Error;
  ASSERT_EQ(started.Child->Exited().WaitFor(10000), wrSignaled);
  EXPECT_EQ(started.Child->ExitCode(), 3);
  std::ifstream in(output);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), std::filesystem::canonical(folder.Path()).string() + "\nto-error\nno-input\n");
}

struct TFailedStart {
  const char* Name;
  const char* Program;
  const char* WorkingFolder;
  int Error;
};

class ChildEndingWithTheProcessFailureTest : public ::testing::TestWithParam<TFailedStart> {};

// A step that fails in the child reports its error as a failed posix_spawn would, and no
// process is left.
TEST_P(ChildEndingWithTheProcessFailureTest, ReportsTheStepsError) {
  TSpawnOptions options;
  options.Program = GetParam().Program;
  options.WorkingFolder = GetParam().WorkingFolder;
  options.EndWithParent = true;
  const auto started = TChildProcess::Spawn(options);
  EXPECT_EQ(started.Child, nullptr);
  EXPECT_EQ(started.Failure, TSpawnFailure::sfStart);
  EXPECT_EQ(started.Error, GetParam().Error);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChildEndingWithTheProcessFailureTest,
                         ::testing::Values(TFailedStart{"NotAProgram", "/proc/self/status", "", EACCES},
                                           TFailedStart{"NoSuchFolder", "/bin/true", "/no/such/folder", ENOENT}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace quillon
