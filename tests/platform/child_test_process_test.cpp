// The entry of the child processes that tests start (see child_test_process.h). Run as part
// of the ordinary suite it has nothing to do.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/options/options_store.h"
#include "platform/child_test_process.h"
#include "platform/file_mutex.h"

namespace quillon {
namespace {

void Report(const std::string& text) {
  std::printf("@%s\n", text.c_str());
  std::fflush(stdout);
}

// Holds the lock of the file named by the argument until killed.
void HoldLock(const std::string& fileName) {
  TFileMutex mutex;
  mutex.Acquire(fileName);
  Report("locked");
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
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
  if (name == "hold-lock") HoldLock(text);
  if (name == "write-settings") WriteSettings(text);
}

}  // namespace
}  // namespace quillon
