/*
 * Reports on a Linux process through a pidfd and its /proc files, and answers every window
 * question with nothing. OpenProcess obtains the pidfd and hands it to the process inspector,
 * which owns it and closes it on destruction. Liveness and killing go through the pidfd, which
 * stays bound to the process first opened even if its number is reused; CPU times and I/O counts
 * are read by number.
 */
#include "platform/dialog_inspector.h"

#include <csignal>
#include <poll.h>
#include <unistd.h>

// This C library's pidfd header lacks the C++ linkage wrapper.
extern "C" {
#include <sys/pidfd.h>
}

#include <fstream>
#include <sstream>

namespace quillon {

namespace {

class TProcProcessInspector final : public IProcessInspector {
 public:
  TProcProcessInspector(uint32_t processId, int pidfd) : processId_(processId), pidfd_(pidfd) {}
  ~TProcProcessInspector() override { close(pidfd_); }

  bool IsActive() override {
    pollfd fd{pidfd_, POLLIN, 0};
    const int ready = poll(&fd, 1, 0);
    // A pidfd turns readable when its process ends, so with a zero timeout 0 means still running,
    // 1 ended; an error (-1) also counts as not active.
    return ready == 0;
  }

  bool GetTimes(uint64_t& kernelTime, uint64_t& userTime) override {
    std::ifstream file(ProcPath("stat"));
    std::string text;
    if (!std::getline(file, text)) return false;
    // The command name in parentheses may hold blanks: count fields after its closing one.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return false;
    // For "7 (a) b) S 1" the last parenthesis leaves " S 1", so the first word read is field 3,
    // the state.
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    // Fields 3 to 13 come before utime (14) and stime (15).
    for (int i = 3; i <= 13; ++i) {
      if (!(fields >> field)) return false;
    }
    // The file gives user time before kernel time, the reverse of the parameters; both are in
    // clock ticks.
    return static_cast<bool>(fields >> userTime >> kernelTime);
  }

  // Counts read and write system calls, not bytes. others stays 0, and a file that cannot be read
  // gives false with all three zeroed.
  bool GetIoCounts(uint64_t& reads, uint64_t& writes, uint64_t& others) override {
    std::ifstream file(ProcPath("io"));
    std::string name;
    uint64_t value = 0;
    bool any = false;
    reads = writes = others = 0;
    while (file >> name >> value) {
      if (name == "syscr:") reads = value, any = true;
      if (name == "syscw:") writes = value, any = true;
    }
    return any;
  }

  bool AnyThreadIoPending() override { return false; }
  std::vector<TWindowHandle> TopLevelWindows() override { return {}; }
  TWindowFacts DescribeWindow(TWindowHandle) override { return {}; }
  std::vector<std::string> WindowTexts(TWindowHandle) override { return {}; }
  void PostClose(TWindowHandle) override {}
  void PostQuit(TWindowHandle) override {}
  // SIGKILL carries no exit code, so the argument is ignored.
  void Terminate(uint32_t) override { pidfd_send_signal(pidfd_, SIGKILL, nullptr, 0); }

 private:
  std::string ProcPath(const char* leaf) const { return "/proc/" + std::to_string(processId_) + "/" + leaf; }

  const uint32_t processId_;
  const int pidfd_;
};

class TProcDialogInspector final : public IDialogInspector {
 public:
  std::unique_ptr<IProcessInspector> OpenProcess(uint32_t processId) override {
    if (processId == 0) return nullptr;
    const int pidfd = pidfd_open(static_cast<pid_t>(processId), 0);
    // Covers a process that is already gone, and numbers above the pid_t range, which turn
    // negative and are refused by the kernel.
    if (pidfd < 0) return nullptr;
    return std::make_unique<TProcProcessInspector>(processId, pidfd);
  }
};

}  // namespace

std::shared_ptr<IDialogInspector> DefaultDialogInspector() {
  static const std::shared_ptr<IDialogInspector> inspector = std::make_shared<TProcDialogInspector>();
  return inspector;
}

}  // namespace quillon
