/*
 * Starts real programs such as sh, printf, sleep and cat through TKWProcess and checks what comes
 * back: output lines, exit codes, exceptions and the state of the child. Most tests set
 * properties, run Execute or ExecuteToOutput, which block until the run is over, and then read the
 * results. A callback receives the two output streams separately, while ExecuteToOutput gathers
 * both in one list. Where something must happen during a run, a second thread does it and polls
 * until the process is up. Process ids are probed afterwards to see whether children were killed
 * and reaped.
 */
#include "core/process/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "core/base/event.h"
#include "core/base/exception.h"
#include "core/ioc/core_ioc.h"
#include "core/process/error_dialog_monitor.h"
#include "core/utils/encodings.h"
#include "core/utils/system_utils.h"
#include "core/utils/temp_folder.h"
#include "platform/environment.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Keeps the batches exactly as they were delivered, one vector entry per call, so that tests can
// check the grouping as well as the text.
class RecordingCallback final : public IStdIOCallback {
 public:
  bool RequiresSync() override { return false; }
  void OnStdOutData(IProcess&, const std::string& text) override { Add(out_, text); }
  void OnStdErrData(IProcess&, const std::string& text) override { Add(err_, text); }

  std::vector<std::string> OutBatches() { return Get(out_); }
  std::vector<std::string> ErrBatches() { return Get(err_); }
  // Undoes the batching: "a\r\nb" gives "a" and "b". The text after the last separator is added
  // too, so a batch ending in CR LF would yield an extra empty line, and an empty batch yields one
  // empty line.
  static std::vector<std::string> Lines(const std::vector<std::string>& batches) {
    std::vector<std::string> lines;
    for (const std::string& batch : batches) {
      std::size_t start = 0;
      for (;;) {
        const std::size_t end = batch.find("\r\n", start);
        lines.push_back(batch.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 2;
      }
    }
    return lines;
  }

 private:
  void Add(std::vector<std::string>& to, const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    to.push_back(text);
  }
  // Returns a copy made under the lock, so the caller can examine it while further output is still
  // being added.
  std::vector<std::string> Get(const std::vector<std::string>& from) {
    std::lock_guard<std::mutex> lock(mutex_);
    return from;
  }
  // Guards both vectors, since output may be delivered on another thread than the one that reads
  // the results.
  std::mutex mutex_;
  std::vector<std::string> out_;
  std::vector<std::string> err_;
};

// Whether a process is gone: no such process, or a zombie nobody here will reap.
bool ProcessGone(pid_t pid) {
  // Signal 0 delivers nothing and only tests whether the process can be addressed.
  if (::kill(pid, 0) != 0) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  // The program name stands in parentheses and may itself contain blanks or a closing one, so the
  // search runs from the end. In "123 (sleep) Z 1" the state letter is two characters after the
  // parenthesis. If the file has vanished meanwhile, the text is empty and the answer is false; a
  // polling caller then asks again.
  const std::size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

// Polls every 5 ms and tests the condition before the clock, so a condition that already holds
// succeeds whatever the limit. The result tells whether it came true in time, which makes it
// usable inside EXPECT_TRUE.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s) {
  const auto deadline = Clock::now() + limit;
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// Copies the list into a vector, which EXPECT_EQ can compare with a literal and print on failure.
std::vector<std::string> RunToOutput(TKWProcess& process, uint32_t& exitCode) {
  TStringList output;
  exitCode = process.ExecuteToOutput(output);
  return std::vector<std::string>(output.begin(), output.end());
}

// Uses a fresh process for the run, so no setting carries over from an earlier one. Callers that
// do not care about the exit code leave the pointer null.
std::vector<std::string> RunProgram(const std::string& executable, const std::string& params, uint32_t* exitCode = nullptr) {
  TKWProcess process;
  process.SetExecutable(executable);
  process.SetParams(params);
  uint32_t code = 0;
  auto lines = RunToOutput(process, code);
  if (exitCode != nullptr) *exitCode = code;
  return lines;
}

TEST(ProcessTest, ArgumentsReachTheProgramAsTheWindowsRulesSplitThem) {
  struct Case {
    const char* params;
    std::vector<std::string> lines;
  };
  // Shell characters such as ; | $( and backquotes must arrive as plain text, because no shell
  // takes part. A quoted part with blanks stays one argument, and \" gives a literal quote.
  const Case cases[] = {
      {R"(a "b c" d\"e)", {"a", "b c", "d\"e"}},
      {";rm -rf x", {";rm", "-rf", "x"}},
      {R"("$(touch pwned); `id`" | cat)", {"$(touch pwned); `id`", "|", "cat"}},
      {"é €", {"é", "€"}},
  };
  // printf repeats its format until the arguments are used up, so every argument comes out on a
  // line of its own and the lines show where the splitting happened.
  for (const Case& c : cases) EXPECT_EQ(RunProgram("printf", std::string("%s\\n ") + c.params), c.lines) << c.params;
  // This file would appear in the working directory if the $(touch pwned) argument had been run as
  // a command.
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(ProcessTest, AProgramPathWithBlanksIsQuotedOnce) {
  testing::TempFolder folder;
  std::filesystem::create_directory(folder / "my tools");
  // The script prints its arguments in brackets, so a path or argument split at the wrong blank
  // shows up as an extra pair.
  const std::string script = folder.Write("my tools/list args", "#!/bin/sh\nprintf '[%s]\\n' \"$@\"\n");
  ::chmod(script.c_str(), 0755);
  // The path is given once bare and once already in quotes. Both forms must read back as the bare
  // path and start the same script.
  for (const std::string& executable : {script, "\"" + script + "\""}) {
    TKWProcess process;
    process.SetExecutable(executable);
    EXPECT_EQ(process.GetExecutable(), script);
    process.SetParams("one \"two three\"");
    // Starts at a value the run should not return, so the check for 0 cannot pass on a variable
    // that was never set.
    uint32_t code = 1;
    EXPECT_EQ(RunToOutput(process, code), (std::vector<std::string>{"[one]", "[two three]"}));
    EXPECT_EQ(code, 0u);
  }
}

TEST(ProcessTest, OutputArrivesInBatchesOfEightAfterTheFirstLine) {
  std::string params = "%s\\n";
  for (int i = 1; i <= 20; ++i) params += " l" + std::to_string(i);
  TKWProcess process;
  auto callback = std::make_shared<RecordingCallback>();
  process.SetCallBack(callback);
  process.SetExecutable("printf");
  process.SetParams(params);  // one write of all 20 lines
  EXPECT_EQ(process.Execute(), 0u);
  const std::vector<std::string> batches = callback->OutBatches();
  // The 20 lines fall into 1 + 8 + 8 + 3: l1 alone, l2 to l9, l10 to l17, and the remaining l18 to
  // l20.
  ASSERT_EQ(batches.size(), 4u);
  EXPECT_EQ(batches[0], "l1");
  EXPECT_EQ(batches[1], "l2\r\nl3\r\nl4\r\nl5\r\nl6\r\nl7\r\nl8\r\nl9");
  EXPECT_EQ(batches[3], "l18\r\nl19\r\nl20");  // left in the cache until the teardown
  EXPECT_TRUE(callback->ErrBatches().empty());
}

TEST(ProcessTest, StandardErrorIsSeparateOrCombinedInArrivalOrder) {
  // The pauses give the order of arrival a clear meaning, since the streams would otherwise be
  // written almost together. The last text has no line break and must still be delivered. The
  // script contains no double quote, so it can be wrapped in a pair of them as one argument.
  const std::string script = "echo out1; sleep 0.2; echo err1 >&2; sleep 0.2; echo out2; sleep 0.2; printf err2 >&2";
  {
    TKWProcess process;
    auto callback = std::make_shared<RecordingCallback>();
    process.SetCallBack(callback);
    process.SetExecutable("sh");
    process.SetParams("-c \"" + script + "\"");
    EXPECT_EQ(process.Execute(), 0u);
    EXPECT_EQ(RecordingCallback::Lines(callback->OutBatches()), (std::vector<std::string>{"out1", "out2"}));
    EXPECT_EQ(RecordingCallback::Lines(callback->ErrBatches()), (std::vector<std::string>{"err1", "err2"}));
  }
  uint32_t code = 1;
  // The same script without a callback: both streams end up in one list, in the order in which
  // they were written.
  EXPECT_EQ(RunProgram("sh", "-c \"" + script + "\"", &code), (std::vector<std::string>{"out1", "err1", "out2", "err2"}));
  EXPECT_EQ(code, 0u);
}

TEST(ProcessTest, StandardInputFromTheWriterOrAFile) {
  TKWProcess process;
  process.SetExecutable("sh");
  process.SetParams("-c \"read a; read b; echo got:$a:$b\"");
  process.SetRedirectStdIn(true);
  // Nothing is running yet, so there is no input to write to and the call answers false.
  EXPECT_FALSE(process.WriteLn("too early"));
  // ExecuteToOutput blocks this thread while the script waits for two lines, so the input has to
  // come from another thread. It repeats the first write until the process accepts it; after that
  // the second needs no polling.
  std::thread feeder([&] {
    ASSERT_TRUE(WaitUntil([&] { return process.WriteString("first\n"); }));
    EXPECT_TRUE(process.WriteLn("sécond"));
  });
  uint32_t code = 1;
  EXPECT_EQ(RunToOutput(process, code), (std::vector<std::string>{"got:first:sécond"}));
  feeder.join();

  testing::TempFolder folder;
  TKWProcess fromFile;
  fromFile.SetExecutable("cat");
  fromFile.SetInputFile(folder.Write("input.txt", "line 1\nline 2\n"));
  EXPECT_EQ(RunToOutput(fromFile, code), (std::vector<std::string>{"line 1", "line 2"}));

  // Without redirection the child sees the end of its input at once.
  TKWProcess noInput;
  noInput.SetExecutable("cat");
  EXPECT_TRUE(RunToOutput(noInput, code).empty());
  EXPECT_EQ(code, 0u);

  TKWProcess missing;
  missing.SetExecutable("cat");
  missing.SetInputFile(folder / "missing.txt");
  TStringList output;
  EXPECT_THROW(
      {
        try {
          // The message is checked here and the exception thrown on, so that EXPECT_THROW still
          // sees it.
          missing.ExecuteToOutput(output);
        } catch (const Exception& e) {
          EXPECT_EQ(e.Message(), "IProcess - InputFile not found!");
          throw;
        }
      },
      Exception);
}

TEST(ProcessTest, EnvironmentLinesAddToOrReplaceTheParentsVariables) {
  std::string error;
  // Changes the environment of the test program itself, which the child inherits. The variable is
  // removed at the end so that later tests do not see it.
  ASSERT_TRUE(TProcessEnvironment::TrySet("QUILLON_PROCESS_TEST", "inherited", error)) << error;
  TKWProcess process;
  process.SetExecutable("sh");
  // The shell prints "none" for a variable that is unset or empty, and "path" in place of the real
  // PATH value. The missing QUILLON_ADDED leaves nothing between two slashes, hence
  // "inherited//none/path".
  process.SetParams("-c \"echo $QUILLON_PROCESS_TEST/$QUILLON_ADDED/${quillon_process_test:-none}/${PATH:+path}\"");
  uint32_t code = 1;
  EXPECT_EQ(RunToOutput(process, code), (std::vector<std::string>{"inherited//none/path"}));
  // Names match with case: the lower-case line is a variable of its own.
  process.GetEnvironmentVariables().Add("QUILLON_PROCESS_TEST=replaced");
  process.GetEnvironmentVariables().Add("quillon_process_test=lower");
  process.GetEnvironmentVariables().Add("QUILLON_ADDED=a b");
  // A line without an equals sign names no variable; the run goes ahead and the other lines still
  // take effect.
  process.GetEnvironmentVariables().Add("without separator");
  EXPECT_EQ(RunToOutput(process, code), (std::vector<std::string>{"replaced/a b/lower/path"}));
  TProcessEnvironment::TryUnset("QUILLON_PROCESS_TEST", error);
}

TEST(ProcessTest, TimeOutKillsTheProgramAndItsChildren) {
  TKWProcess process;
  process.SetExecutable("sh");
  // The shell prints the id of its background sleep through $!, then stays busy with a second one.
  // The test thus learns the id of a grandchild that it did not start itself.
  process.SetParams("-c \"sleep 30 & echo $!; sleep 30\"");
  process.SetTimeout(500);
  uint32_t code = 0;
  const std::vector<std::string> lines = RunToOutput(process, code);
  EXPECT_EQ(code, kProcessKilledExitCode);
  EXPECT_TRUE(process.GetTimedOut());
  // A timeout leaves 1001 here, unlike the 999 a new process starts with, while the exit code is
  // the general one for a killed process.
  EXPECT_EQ(process.GetTerminateReturnCode(), 1001);
  ASSERT_EQ(lines.size(), 1u);
  const pid_t grandchild = std::stoi(lines[0]);
  EXPECT_TRUE(ProcessGone(static_cast<pid_t>(process.GetProcessID())));
  // The grandchild is not this program's child, so its end cannot be waited for directly and may
  // show a little later. ProcessGone also accepts a zombie.
  EXPECT_TRUE(WaitUntil([&] { return ProcessGone(grandchild); }));
}

TEST(ProcessTest, TimeOutWithoutTerminateLeavesTheProgramRunning) {
  TKWProcess process;
  process.SetExecutable("sleep");
  process.SetParams("30");
  process.SetTimeout(200);
  process.SetTerminateOnTimeout(false);
  // The run ends after 200 ms with the code for a process that is still active, and the test must
  // kill the child itself.
  EXPECT_EQ(process.Execute(), kProcessStillActive);
  EXPECT_TRUE(process.GetTimedOut());
  const pid_t pid = static_cast<pid_t>(process.GetProcessID());
  EXPECT_FALSE(ProcessGone(pid));
  ::kill(pid, SIGKILL);
  // Asks kill directly rather than ProcessGone, which would accept a zombie, because the point
  // here is that the child is reaped.
  EXPECT_TRUE(WaitUntil([&] { return ::kill(pid, 0) != 0; })) << "the killed child was not reaped";
}

TEST(ProcessTest, TheTerminateEventEndsTheRunAtOnce) {
  // Runs once with a callback and once without, so that the event is seen to end the run whether
  // or not output is being collected.
  for (bool redirected : {true, false}) {
    TKWProcess process;
    TEvent cancel;
    process.SetTerminateEvent(&cancel);
    process.SetExecutable("sleep");
    process.SetParams("30");
    if (redirected) process.SetCallBack(std::make_shared<RecordingCallback>());
    std::thread canceller([&] {
      // The pause after the process id appears lets Execute settle into waiting, so the event
      // arrives in the middle of the run.
      WaitUntil([&] { return process.GetProcessID() != 0; });
      std::this_thread::sleep_for(100ms);
      cancel.SetEvent();
    });
    const auto start = Clock::now();
    EXPECT_EQ(process.Execute(), kProcessKilledExitCode);
    // The program would sleep for 30 seconds, so finishing within 10 shows that it was the event
    // that ended the run.
    EXPECT_LT(Clock::now() - start, 10s);
    canceller.join();
    EXPECT_FALSE(process.GetTimedOut());
    EXPECT_TRUE(ProcessGone(static_cast<pid_t>(process.GetProcessID())));
  }
}

TEST(ProcessTest, TerminateFromAnotherThreadReportsTheKill) {
  TKWProcess process;
  process.SetExecutable("sleep");
  process.SetParams("30");
  process.SetCallBack(std::make_shared<RecordingCallback>());
  process.Terminate();  // not running: nothing happens
  std::thread killer([&] {
    WaitUntil([&] { return process.GetProcessID() != 0; });
    // Comes as soon as the process id is visible, with no pause, so the kill may reach Execute at
    // an early stage of the run.
    process.Terminate();
  });
  EXPECT_EQ(process.Execute(), kProcessKilledExitCode);
  killer.join();
}

TEST(ProcessTest, ExitCodesOfPlainAndRedirectedRuns) {
  struct Case {
    const char* script;
    bool redirected;
    uint32_t code;
  };
  // The third script sends SIGTERM to its own shell. A death by signal is reported as 128 plus the
  // signal number, here 128 + 15 = 143.
  const Case cases[] = {
      {"exit 3", false, 3},
      {"exit 3", true, 3},
      {"kill -TERM $$", true, 128 + SIGTERM},
      {"printf no-break", true, 0},
  };
  for (const Case& c : cases) {
    TKWProcess process;
    process.SetExecutable("sh");
    process.SetParams(std::string("-c \"") + c.script + "\"");
    auto callback = std::make_shared<RecordingCallback>();
    if (c.redirected) process.SetCallBack(callback);
    EXPECT_EQ(process.Execute(), c.code) << c.script;
    EXPECT_EQ(process.GetLastReturn(), c.code);
  }
  TKWProcess process;
  auto callback = std::make_shared<RecordingCallback>();
  process.SetCallBack(callback);
  process.SetExecutable("printf");
  process.SetParams("no-break");
  process.Execute();
  // Text that never gets a line break still reaches the callback, as one batch and without an
  // added break.
  EXPECT_EQ(callback->OutBatches(), (std::vector<std::string>{"no-break"}));
}

TEST(ProcessTest, StartFailuresRaiseTheirOwnTexts) {
  struct Case {
    const char* executable;
    std::string message;
    uint32_t lastReturn;
  };
  // The first two names fail alike, one as a path and one as a bare name. An empty name stands for
  // the data file written below, which exists but may not be executed. The blank name is refused
  // before a start is tried, so the last return stays 0 instead of an error number.
  const Case cases[] = {
      {"/nonexistent/program", "Failed to execute program. Error : No such file or directory", ENOENT},
      {"quillon-no-such-program", "Failed to execute program. Error : No such file or directory", ENOENT},
      {"", "Failed to execute program. Error : Permission denied", EACCES},  // not executable
      {"  ", "IProcess - Executable property not set", 0},
  };
  testing::TempFolder folder;
  const std::string notExecutable = folder.Write("data.txt", "text");
  for (const Case& c : cases) {
    TKWProcess process;
    process.SetExecutable(*c.executable != 0 ? std::string(c.executable) : notExecutable);
    try {
      process.Execute();
      // Without this line a program that started after all would let the case pass, because the
      // checks on the message are inside the catch block.
      ADD_FAILURE() << c.executable << " started";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_EQ(process.GetLastReturn(), c.lastReturn) << c.executable;
  }
  TKWProcess asUser;
  asUser.SetExecutable("true");
  // The program itself could run; the request for another user alone makes Execute fail.
  asUser.SetImpersonateUser(true);
  try {
    asUser.Execute();
    ADD_FAILURE() << "ran as another user";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Failed to execute program as user. The CreateProcessWithLogonW function is not available.");
  }
}

TEST(ProcessTest, AProgramNotWaitedForIsStillReaped) {
  TKWProcess process;
  process.SetExecutable("sleep");
  process.SetParams("0.1");
  process.SetWaitForCompletion(false);
  EXPECT_EQ(process.Execute(), kProcessStillActive);
  const pid_t pid = static_cast<pid_t>(process.GetProcessID());
  // With an id of 0, kill would address the caller's own process group and go on succeeding, so
  // the poll below would be meaningless.
  ASSERT_NE(pid, 0);
  // A zombie would keep answering kill(pid, 0); a reaped child does not.
  EXPECT_TRUE(WaitUntil([&] { return ::kill(pid, 0) != 0; }));
}

TEST(ProcessTest, NoDescriptorOfTheParentLeaksIntoTheChild) {
  const int leaky = ::open("/dev/null", O_RDONLY);  // deliberately without close-on-exec
  ASSERT_GE(leaky, 0);
  uint32_t code = 1;
  // $$ is the id of the shell that was started directly, so the listing shows what was handed to
  // the child. Only the three standard streams may be there; the descriptor opened above would
  // appear as a further number.
  const std::vector<std::string> fds = RunProgram("sh", "-c \"ls /proc/$$/fd\"", &code);
  ::close(leaky);
  EXPECT_EQ(fds, (std::vector<std::string>{"0", "1", "2"}));
}

TEST(ProcessTest, PriorityAndProcessorMask) {
  TKWProcess process;
  process.SetExecutable("sh");
  // nice without arguments prints the current niceness, and grep reads its own status, which
  // carries the processor mask inherited from the shell.
  process.SetParams("-c \"nice; grep Cpus_allowed_list /proc/self/status\"");
  process.SetThreadPriority(TKWExecuteThreadPriority::tpIdle);
  // Bit 0 stands for processor 0, so the mask 1 must show up as the list "0".
  process.SetProcessorAffinity(1);
  uint32_t code = 1;
  EXPECT_EQ(RunToOutput(process, code), (std::vector<std::string>{"19", "Cpus_allowed_list:\t0"}));

  const uint64_t machine = TSystemUtils::GetSystemProcessorAffinity();
  // The mask 0x80000000 is bit 31 alone, 2147483648 in the message. It is invalid only where the
  // machine lacks that processor, so elsewhere this part is skipped.
  if ((machine & 0x80000000u) == 0) {
    TKWProcess invalid;
    invalid.SetExecutable("true");
    invalid.SetProcessorAffinity(0x80000000u);
    try {
      invalid.Execute();
      ADD_FAILURE() << "an invalid mask was accepted";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Process affinity mask 2147483648 is not valid on this system.");
    }
    EXPECT_EQ(invalid.GetProcessID(), 0u);  // refused before anything started
  }
}

TEST(ProcessTest, PropertiesKeepTheirDefaultsAndForms) {
  TKWProcess process;
  EXPECT_TRUE(process.GetHideWindow());
  EXPECT_TRUE(process.GetRedirectStdOut());
  EXPECT_TRUE(process.GetRedirectStdErr());
  EXPECT_FALSE(process.GetRedirectStdIn());
  EXPECT_TRUE(process.GetWaitForCompletion());
  EXPECT_TRUE(process.GetTerminateOnTimeout());
  EXPECT_EQ(process.GetTerminateReturnCode(), 999);
  EXPECT_EQ(&process.GetEncoding(), &TEncoding::Oem());
  // Null does not leave the process without an encoding; GetEncoding returns a reference and still
  // answers the OEM one.
  process.SetEncoding(nullptr);
  EXPECT_EQ(&process.GetEncoding(), &TEncoding::Oem());
  process.SetImpersonateUserName("CORP\\alice");
  EXPECT_EQ(process.GetImpersonateUserName(), "alice@CORP");
  process.SetImpersonateUserName("bob");
  EXPECT_EQ(process.GetImpersonateUserName(), "bob");
  EXPECT_EQ(process.GetErrorDialogMonitor(), nullptr);
}

TEST(ProcessTest, TheDialogMonitorWatchesTheChild) {
  TKWProcess process;
  process.SetExecutable("true");
  process.SetUseDialogMonitor(true);
  EXPECT_EQ(process.Execute(), 0u);
  // The monitor can still be asked for after the run has ended. Without SetUseDialogMonitor, as in
  // the test of the defaults, the getter answers null.
  auto monitor = process.GetErrorDialogMonitor();
  ASSERT_NE(monitor, nullptr);
  EXPECT_EQ(monitor->GetDialogState(), TKWDialogState::dsNoDialog);
}

TEST(ProcessTest, TheContainerGivesANewProcessEachTime) {
  TCoreIoC::ReleaseSingletons();
  // The types are registered before the first NewProcess call. The singletons are released before
  // and after, to keep this test apart from others that use the container.
  process_impl::RegisterTypes();
  auto first = TProcess::NewProcess();
  auto second = TProcess::NewProcess();
  ASSERT_NE(first, nullptr);
  // Two callers must not share one object, or the executable and parameters set by one would
  // change the run of the other.
  EXPECT_NE(first, second);
  first->SetExecutable("true");
  EXPECT_EQ(first->Execute(), 0u);
  EXPECT_GE(first->GetRefCount(), 1);
  TCoreIoC::ReleaseSingletons();
}

}  // namespace
}  // namespace quillon
