/*
 * These tests run real programs through ScriptRunProcess and check its returned output, its
 * treatment of exit codes and start failures, and that parameters are passed on without a shell.
 */
#include "core/scriptengines/functions/process_functions.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/base/exception.h"

namespace quillon {
namespace {

// Programs such as echo end their output with a line break; only trailing ones are removed.
std::string WithoutLineBreaks(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

TEST(ScriptRunProcess, AFailingExitCodeRaisesWhenWaiting) {
  try {
    ScriptRunProcess("false", "", true, true, "");
    FAIL() << "no error raised";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Error running process, exit code: 1");
  }
  EXPECT_EQ(ScriptRunProcess("false", "", true, false, ""), "");
}

TEST(ScriptRunProcess, ParametersNeverReachAShell) {
  const auto folder = std::filesystem::temp_directory_path() / "quillon_script_run_process";
  std::filesystem::create_directories(folder);
  const std::string touched = (folder / "x").string();
  std::filesystem::remove(touched);
  const std::string params = "\"a; touch " + touched + "\"";
  EXPECT_EQ(WithoutLineBreaks(ScriptRunProcess("echo", params, true, true, folder.string())), "a; touch " + touched);
  // Unquoted, the text splits into several arguments that echo joins again with spaces, so the
  // output matches the quoted case. A shell would have run touch and created the file checked
  // next.
  EXPECT_EQ(WithoutLineBreaks(ScriptRunProcess("echo", "a; touch " + touched, true, true, "")), "a; touch " + touched);
  EXPECT_FALSE(std::filesystem::exists(touched));
  std::filesystem::remove_all(folder);
}

TEST(ScriptRunProcess, AProgramThatCannotStartRaises) {
  // A failed start raises whichever way the fourth argument is set; that flag only affects exit
  // codes.
  EXPECT_THROW(ScriptRunProcess("/nonexistent/quillon-no-program", "", true, false, ""), Exception);
  EXPECT_THROW(ScriptRunProcess("/nonexistent/quillon-no-program", "", true, true, ""), Exception);
}

}  // namespace
}  // namespace quillon
