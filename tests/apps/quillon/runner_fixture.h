// A test that runs the quillon program as a user would, on projects copied into its folder,
// with every settings folder in a sandbox and the output kept in files.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/logging/file_text.h"
#include "core/logging/log_db_fixture.h"
#include "core/logging/log_error_sink.h"
#include "test_paths.h"

extern char** environ;

namespace quillon::testing {

struct TRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};

class RunnerTest : public LogDbTest {
 protected:
  void SetUp() override {
    LogDbTest::SetUp();
    for (const char* folder : {"USER_SETTINGS", "MACHINE_SETTINGS", "USER_DATA", "MACHINE_DATA", "DOCUMENTS",
                               "COMMON_DOCUMENTS", "COMMON_FILES", "TEMP", "RUNTIME", "USER_REGISTRY",
                               "MACHINE_REGISTRY", "MACHINE_LOCKS"}) {
      environment_.push_back("QUILLON_" + std::string(folder) + "_DIR=" + Path("sandbox/") + folder);
    }
    for (char** variable = environ; *variable != nullptr; ++variable) {
      if (!std::string_view(*variable).starts_with("QUILLON_")) environment_.emplace_back(*variable);
    }
  }

  std::string Copy(const std::string& from, const std::string& name) {
    std::filesystem::copy_file(from + "/" + name, Path(name));
    return Path(name);
  }

  // Starts the runner on the project in the test's folder; output goes to files. A launcher
  // (a program and its first arguments) may start the runner in its place.
  pid_t Start(const std::string& project, const std::string& tag, std::vector<std::string> launcher = {}) {
    std::vector<std::string> argv = std::move(launcher);
    argv.push_back(RunnerProgram());
    argv.push_back(project);
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    std::vector<char*> env;
    for (std::string& variable : environment_) env.push_back(variable.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, Path(tag + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, Path(tag + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = -1;
    const int rc = posix_spawn(&child, args[0], &files, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&files);
    EXPECT_EQ(rc, 0);
    return child;
  }
  TRun Finish(pid_t child, const std::string& tag) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), ReadFile(Path(tag + ".out")),
            ReadFile(Path(tag + ".err"))};
  }
  // Sets launcher to start the runner as nobody, and opens the test's folder and its sandbox to
  // that user. Where that cannot be, the test is skipped: the caller returns when IsSkipped().
  void LaunchAsNobody(std::vector<std::string>& launcher) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can run the runner as another user";
    if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "setpriv is needed to run as another user";
    launcher = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    std::filesystem::create_directories(Path("sandbox"));
    std::filesystem::permissions(Path(""), std::filesystem::perms::all);
    std::filesystem::permissions(Path("sandbox"), std::filesystem::perms::all);
  }
  TRun Run(const std::string& project, const std::string& tag = "run", std::vector<std::string> launcher = {}) {
    return Finish(Start(project, tag, std::move(launcher)), tag);
  }
  void WaitForOutput(const std::string& tag, const std::string& text) {
    for (int i = 0; i < 600 && ReadFile(Path(tag + ".out")).find(text) == std::string::npos; ++i) ::usleep(50000);
    ASSERT_NE(ReadFile(Path(tag + ".out")).find(text), std::string::npos) << ReadFile(Path(tag + ".out"));
  }

  std::vector<std::string> environment_;
  TCollectingErrorSink sink_;
};

}  // namespace quillon::testing
