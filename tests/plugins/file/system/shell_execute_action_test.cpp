// Shell Execute over stub verb programs named by the machine settings: the file as one
// argument, the missing file and the refused wildcard, an unknown verb and the wait's time-out.
#include "plugins/file/system/shell_execute_action.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/base/fake_wait_clock.h"
#include "core/scripting/host_hook.h"
#include "core/utils/product_files.h"
#include "platform/special_folders_sandbox.h"
#include "plugins/file/file_action_fixture.h"
#include "plugins/file/system/shell_verbs.h"

namespace quillon::filetest {
namespace {

// Lets the action start small shell scripts in place of real programs, and checks what they were
// given and how long the action waits. SetUp writes the scripts and the settings that tie print
// and open to them; Shell builds the action for a verb and a file, and Recorded reads back the
// stub's arguments. The scripts run in real time while the waiting is measured on clock_, which a
// test may set to blocking.
class ShellExecuteTest : public FileActionTest {
 protected:
  void SetUp() override {
    FileActionTest::SetUp();
    // A stub for each verb that records its arguments, one a line.
    record_ = folder_.Path() + "/args.txt";
    // Quoting "$@" keeps each argument whole, so a name with a space gives one line, while a name
    // split on the way would give several.
    stub_ = Put("stub.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + record_ + "'; done\n");
    ::chmod(stub_.c_str(), 0755);
    // Two real seconds are enough for it to be still running when the fake clock passes its
    // minute.
    slow_ = Put("slow.sh", "#!/bin/sh\nsleep 2\n");
    ::chmod(slow_.c_str(), 0755);
    Settings("[ShellExecute]\nprint=" + stub_ + "\nopen=" + slow_ + "\n");
  }
  void TearDown() override {
    // The hook may hold references to a test's local variables, so it is cleared before the next
    // test.
    MessageBoxHook().Set(nullptr);
    FileActionTest::TearDown();
  }
  void Settings(const std::string& text) {
    const std::string file = GetProductIniFileName();
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file) << text;
  }
  std::vector<std::string> Recorded() {
    std::vector<std::string> lines;
    std::ifstream in(record_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::shared_ptr<TKWShellExecute> Shell(const std::string& verb, const std::string& file) {
    auto action = Make<TKWShellExecute>();
    action->SetAction(verb);
    action->SetFileSpec(file);
    action->SetWaitClock(clock_);
    return action;
  }

  SpecialFoldersSandbox sandbox_;
  std::shared_ptr<TFakeWaitClock> clock_ = std::make_shared<TFakeWaitClock>();
  std::string record_, stub_, slow_;
};

TEST_F(ShellExecuteTest, TheVerbsProgramGetsTheFileAsOneArgument) {
  // The space and the semicolon would split the name if it went through a shell command line
  // unquoted.
  const std::string file = Put("a b;c.txt");
  auto action = Shell("print", file);
  action->SetWaitForCompletion(true);
  // Without blocking, the fake minute could pass before the stub ends, and the run would time out
  // as in WaitingPastAMinuteFails.
  clock_->SetBlocking(true);
  EXPECT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(Recorded(), std::vector<std::string>{file});
}

TEST_F(ShellExecuteTest, AMissingFileFailsNamingTheUnexpandedSpec) {
  Define("Dir", btString, folder_.Path());
  auto action = Shell("print", "%Dir%/missing.txt");
  EXPECT_FALSE(Run(*action));
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "File does not exist: %Dir%/missing.txt")) << Log();
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(ShellExecuteTest, AWildcardFileSpecIsRefusedAndTheUserTold) {
  std::vector<std::string> shown;
  MessageBoxHook().Set([&](const std::string& text, const std::string&, int) {
    shown.push_back(text);
    return 1;
  });
  auto action = Shell("print", "/data/report.txt");
  action->SetFileSpec("C:\\*.txt");
  EXPECT_EQ(action->GetFileSpec(), "/data/report.txt");
  // One message for one refusal; the good path used to build the action showed none.
  EXPECT_EQ(shown, std::vector<std::string>{TKWShellExecute::kWildcardsRefused});
  action->SetFileSpec("/data/a?.txt");
  EXPECT_EQ(action->GetFileSpec(), "/data/report.txt");
}

TEST_F(ShellExecuteTest, AVerbWithoutAProgramIsNotSupported) {
  // The file exists, so it is the verb that makes the run fail.
  auto action = Shell("properties", Put("doc.txt"));
  EXPECT_FALSE(Run(*action));
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "ShellExecute Failed with error: Operation not supported")) << Log();
}

TEST_F(ShellExecuteTest, WaitingPastAMinuteFails) {
  const std::string file = Put("doc.txt");
  auto action = Shell("open", file);
  action->SetWaitForCompletion(true);
  EXPECT_FALSE(Run(*action));
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "Timed Out waiting to open " + file)) << Log();
  // The whole minute is asked for as a single slice.
  EXPECT_EQ(clock_->SliceMilliseconds(), std::vector<int64_t>{60000});
}

TEST(ShellVerbs, OpenEditAndExploreOpenTheFilePrintPrintsIt) {
  // This test writes no [ShellExecute] section, so the answers are the built-in programs. Edit
  // shows that case does not matter, and a verb without a program gives empty text.
  SpecialFoldersSandbox sandbox;
  EXPECT_EQ(ShellVerbProgram("open"), "xdg-open");
  EXPECT_EQ(ShellVerbProgram("Edit"), "xdg-open");
  EXPECT_EQ(ShellVerbProgram("explore"), "xdg-open");
  EXPECT_EQ(ShellVerbProgram("print"), "lp");
  EXPECT_EQ(ShellVerbProgram("find"), "");
}

}  // namespace
}  // namespace quillon::filetest
