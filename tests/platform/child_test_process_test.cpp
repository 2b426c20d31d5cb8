// The entry of the child processes that tests start (see child_test_process.h). Run as part
// of the ordinary suite it has nothing to do.
#include <gtest/gtest.h>
#include <grp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/base/exception.h"
#include "core/options/options_store.h"
#include "core/stepping/instance_coordination_child.h"
#include "platform/child_test_process.h"
#include "platform/file_mutex.h"
#include "platform/special_folders.h"

namespace quillon {
namespace {

void Report(const std::string& text) {
  std::printf("@%s\n", text.c_str());
  std::fflush(stdout);
}

// Holds the lock of the file named by the argument, in the scope given, until killed.
void HoldLock(const std::string& fileName, TLockScope scope) {
  TFileMutex mutex;
  mutex.SetScope(scope);
  mutex.Acquire(fileName);
  Report("locked");
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

// "<runtime folder>|<file>": as another user where it can (running as root), with a runtime
// folder of its own as another user has, tries the machine-wide lock of the file: reports
// "busy" when it is held elsewhere, then waits for it and reports "locked".
void LockMachineWide(const std::string& argument) {
  const std::string runtime = argument.substr(0, argument.find('|'));
  const std::string fileName = argument.substr(argument.find('|') + 1);
  if (::geteuid() == 0) {
    constexpr uid_t kNobody = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      Report("cannot switch user");
      return;
    }
  }
  ::setenv(std::string(SpecialFolderVariable(TSpecialFolder::Runtime)).c_str(), runtime.c_str(), 1);
  TFileMutex mutex;
  mutex.SetScope(TLockScope::Machine);
  mutex.SetTimeout(100);
  try {
    mutex.Acquire(fileName);
    Report("free");
    return;
  } catch (const Exception& e) {
    if (e.Message().rfind("Timed out", 0) != 0) {
      Report(e.Message());
      return;
    }
  }
  Report("busy");
  mutex.SetTimeout(10000);
  try {
    mutex.Acquire(fileName);
    Report("locked");
  } catch (const Exception& e) {
    Report(e.Message());
  }
}

// "<prefix>:<count>": writes the keys <prefix>0.. of section "Shared" of the user settings
// file, committing after each one.
void WriteSettings(const std::string& argument) {
  const std::string prefix = argument.substr(0, argument.find(':'));
  const int count = std::stoi(argument.substr(argument.find(':') + 1));
  for (int i = 0; i < count; ++i) {
    auto writer = NewOptionsWriter(ktUser);
    writer->SetKey("Shared", false);
    writer->WriteInteger(prefix + std::to_string(i), i);
    writer->Commit();
  }
  Report("done");
}

TEST(ChildTestProcess, Entry) {
  const char* role = std::getenv(testing::kChildRoleVariable);
  if (role == nullptr) GTEST_SKIP() << "runs only as a child process of another test";
  const char* argument = std::getenv(testing::kChildArgumentVariable);
  const std::string text = argument != nullptr ? argument : "";
  const std::string name = role;
  if (name == "hold-lock") HoldLock(text, TLockScope::User);
  if (name == "hold-machine-lock") HoldLock(text, TLockScope::Machine);
  if (name == "write-settings") WriteSettings(text);
  if (name == "lock-machine-wide") LockMachineWide(text);
  testing::RunInstanceCoordinationChild(name, text);
}

}  // namespace
}  // namespace quillon
