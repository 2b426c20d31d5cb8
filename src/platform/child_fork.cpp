#include "platform/child_fork.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <vector>

#include "platform/environment.h"

namespace quillon {

namespace {

// What the child reports through its pipe when a step fails; nothing when exec succeeds.
struct TChildReport {
  TSpawnFailure Failure;
  int Error;
};

// Everything the child needs, made before the vfork: between vfork and exec the child may only
// make system calls.
struct TForkPlan {
  const char* Path = nullptr;
  std::vector<char*> Argv;
  std::vector<char*> Envp;
  int Streams[3] = {kChildStreamInherit, kChildStreamInherit, kChildStreamInherit};
  const char* WorkingFolder = nullptr;
  bool SetNice = false;
  int Nice = 0;
  bool SetAffinity = false;
  cpu_set_t Affinity;
  pid_t Parent = 0;
  int ReportFd = -1;
};

[[noreturn]] void Fail(const TForkPlan& plan, TSpawnFailure failure, int error) {
  const TChildReport report{failure, error};
  [[maybe_unused]] const ssize_t written = ::write(plan.ReportFd, &report, sizeof report);
  ::_exit(127);
}

// The child's side, from vfork to exec.
[[noreturn]] void BecomeChild(const TForkPlan& plan) {
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) Fail(plan, TSpawnFailure::sfStart, errno);
  // The parent may have ended before the signal was asked for.
  if (::getppid() != plan.Parent) ::_exit(127);
  ::setpgid(0, 0);
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) {
    if (signal != SIGKILL && signal != SIGSTOP) ::sigaction(signal, &standard, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  static constexpr int kOpenFlags[3] = {O_RDONLY, O_WRONLY, O_WRONLY};
  for (int target = 0; target < 3; ++target) {
    const int source = plan.Streams[target];
    if (source == kChildStreamInherit) continue;
    if (source == kChildStreamNull) {
      const int null = ::open("/dev/null", kOpenFlags[target]);
      if (null < 0) Fail(plan, TSpawnFailure::sfStart, errno);
      if (null != target) {
        if (::dup2(null, target) < 0) Fail(plan, TSpawnFailure::sfStart, errno);
        ::close(null);
      }
    } else if (source == target) {
      ::fcntl(target, F_SETFD, 0);
    } else if (::dup2(source, target) < 0) {
      Fail(plan, TSpawnFailure::sfStart, errno);
    }
  }
  // Nothing else the parent has open reaches the program; the report pipe closes with exec.
  if (plan.ReportFd > 3) ::close_range(3, static_cast<unsigned>(plan.ReportFd) - 1, 0);
  ::close_range(static_cast<unsigned>(plan.ReportFd) + 1, ~0U, 0);
  if (plan.WorkingFolder != nullptr && ::chdir(plan.WorkingFolder) != 0) Fail(plan, TSpawnFailure::sfStart, errno);
  if (plan.SetAffinity && ::sched_setaffinity(0, sizeof plan.Affinity, &plan.Affinity) != 0) {
    Fail(plan, TSpawnFailure::sfAffinity, errno);
  }
  // A raise the system refuses is ignored, as for every child.
  if (plan.SetNice) ::setpriority(PRIO_PROCESS, 0, plan.Nice);
  ::execve(plan.Path, plan.Argv.data(), plan.Envp.data());
  Fail(plan, TSpawnFailure::sfStart, errno);
}

}  // namespace

int ForkEndingWithParent(const TSpawnOptions& options, const std::string& path, pid_t& pid, TSpawnFailure& failure) {
  failure = TSpawnFailure::sfNone;
  TForkPlan plan;
  plan.Path = path.c_str();
  for (const std::string& argument : options.Arguments) plan.Argv.push_back(const_cast<char*>(argument.c_str()));
  if (plan.Argv.empty()) plan.Argv.push_back(const_cast<char*>(path.c_str()));
  plan.Argv.push_back(nullptr);
  const std::vector<std::string> inherited =
      options.ReplaceEnvironment ? std::vector<std::string>{} : TProcessEnvironment::Snapshot();
  const std::vector<std::string>& block = options.ReplaceEnvironment ? options.Environment : inherited;
  for (const std::string& entry : block) plan.Envp.push_back(const_cast<char*>(entry.c_str()));
  plan.Envp.push_back(nullptr);
  plan.Streams[0] = options.StdIn;
  plan.Streams[1] = options.StdOut;
  plan.Streams[2] = options.StdErr;
  if (!options.WorkingFolder.empty()) plan.WorkingFolder = options.WorkingFolder.c_str();
  plan.SetNice = options.SetNice;
  plan.Nice = options.Nice;
  plan.SetAffinity = options.AffinityMask != 0;
  CPU_ZERO(&plan.Affinity);
  for (int cpu = 0; cpu < 64; ++cpu) {
    if ((options.AffinityMask >> cpu) & 1u) CPU_SET(cpu, &plan.Affinity);
  }
  plan.Parent = ::getpid();

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    failure = TSpawnFailure::sfStart;
    return errno;
  }
  plan.ReportFd = report[1];
  // vfork, not fork: a fork copies the page tables of the whole process (and makes every page
  // the runner writes afterwards fault once), which in a large runner costs tens of
  // milliseconds a program; the child here only makes system calls until exec. No handler of
  // the runner may run in the child while it shares the runner's memory, so every signal is
  // held back until the child has reset them all.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  pid = ::vfork();
  if (pid == 0) BecomeChild(plan);
  const int forkError = errno;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  ::close(report[1]);
  if (pid < 0) {
    ::close(report[0]);
    failure = TSpawnFailure::sfStart;
    return forkError;
  }
  TChildReport childReport{};
  ssize_t got;
  while ((got = ::read(report[0], &childReport, sizeof childReport)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (got != static_cast<ssize_t>(sizeof childReport)) return 0;  // the pipe closed with exec
  // The child ended itself: it is reaped here, as a failed posix_spawn leaves nothing behind.
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  pid = -1;
  failure = childReport.Failure;
  return childReport.Error;
}

}  // namespace quillon
