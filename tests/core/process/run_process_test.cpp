/*
 * Calls RunProcess, which packs a whole run into one function: program, parameters, folder, output
 * list and cancel event go in, and a code comes out. Failures are reported through that code and a
 * line in the list, not through an exception.
 */
#include "core/process/run_process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "core/base/event.h"
#include "core/base/string_list.h"
#include "core/utils/temp_folder.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> Lines(const TStringList& list) { return std::vector<std::string>(list.begin(), list.end()); }

TEST(RunProcessTest, CollectsCombinedOutputAndTheExitCode) {
  testing::TempFolder folder;
  TStringList output;
  const uint32_t code = RunProcess("sh", "-c \"pwd; echo to-err >&2; exit 4\"", true, true, folder.Path(), &output, nullptr);
  EXPECT_EQ(code, 4u);
  // pwd may print the path with symbolic links resolved, so the expected folder is made canonical
  // too.
  EXPECT_EQ(Lines(output), (std::vector<std::string>{std::filesystem::canonical(folder.Path()).string(), "to-err"}));
}

TEST(RunProcessTest, AProgramThatCannotStartAddsTheFailure) {
  TStringList output;
  output.Add("kept");
  const uint32_t code = RunProcess("/nonexistent/tool", "x", true, true, "", &output, nullptr);
  EXPECT_EQ(code, static_cast<uint32_t>(ENOENT));
  // The message is appended, and what the caller had in the list stays.
  EXPECT_EQ(Lines(output), (std::vector<std::string>{"kept", "Failed to execute program. Error : No such file or directory"}));
  // The list may be null; the error number is then the only report.
  EXPECT_EQ(RunProcess("/nonexistent/tool", "", true, false, "", nullptr, nullptr), static_cast<uint32_t>(ENOENT));
}

TEST(RunProcessTest, TheCancelEventKillsTheProgramWith999) {
  TEvent cancel;
  TStringList output;
  std::thread canceller([&] {
    std::this_thread::sleep_for(100ms);
    cancel.SetEvent();
  });
  // The event fires after 100 ms, long before the 30 seconds are over.
  EXPECT_EQ(RunProcess("sleep", "30", true, true, "", &output, &cancel), 999u);
  canceller.join();
  EXPECT_EQ(Lines(output), (std::vector<std::string>{"Process Terminated!"}));
}

TEST(RunProcessTest, NotWaitingAnswersZero) {
  TStringList output;
  EXPECT_EQ(RunProcess("true", "", true, false, "", &output, nullptr), 0u);
  EXPECT_EQ(output.Count(), 0);
}

}  // namespace
}  // namespace quillon
