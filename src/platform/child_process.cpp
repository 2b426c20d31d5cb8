#include "platform/child_process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// This C library's pidfd header lacks the C++ linkage wrapper.
extern "C" {
#include <sys/pidfd.h>
}

#include <climits>
#include <thread>

#include "core/base/reusable_threads.h"
#include "platform/child_fork.h"
#include "platform/environment.h"
#include "platform/spawner_thread.h"

namespace quillon {

namespace {

// posix_spawn's structures, freed on every path out.
class TSpawnSetup {
 public:
  TSpawnSetup() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
  }
  ~TSpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  TSpawnSetup(const TSpawnSetup&) = delete;
  TSpawnSetup& operator=(const TSpawnSetup&) = delete;

  int Prepare(const TSpawnOptions& options) {
    // The child starts with default signal handling and nothing blocked, whatever the thread
    // that starts it had (a host may ignore SIGPIPE; a writer thread blocks it).
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    int rc = posix_spawnattr_setsigdefault(&attributes_, &all);
    if (rc == 0) rc = posix_spawnattr_setsigmask(&attributes_, &none);
    if (rc == 0) rc = posix_spawnattr_setpgroup(&attributes_, 0);
    if (rc == 0) {
      rc = posix_spawnattr_setflags(&attributes_,
                                    POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
    }
    if (rc == 0) rc = AddStream(options.StdIn, STDIN_FILENO, O_RDONLY);
    if (rc == 0) rc = AddStream(options.StdOut, STDOUT_FILENO, O_WRONLY);
    if (rc == 0) rc = AddStream(options.StdErr, STDERR_FILENO, O_WRONLY);
    // Whatever else the parent has open (descriptors made without close-on-exec by other
    // code or libraries) stays out of the child.
    if (rc == 0) rc = posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
    if (rc == 0 && !options.WorkingFolder.empty()) {
      rc = posix_spawn_file_actions_addchdir_np(&actions_, options.WorkingFolder.c_str());
    }
    return rc;
  }

  const posix_spawn_file_actions_t* Actions() const { return &actions_; }
  const posix_spawnattr_t* Attributes() const { return &attributes_; }

 private:
  int AddStream(int source, int target, int openFlags) {
    if (source == kChildStreamInherit) return 0;
    if (source == kChildStreamNull) return posix_spawn_file_actions_addopen(&actions_, target, "/dev/null", openFlags, 0);
    return posix_spawn_file_actions_adddup2(&actions_, source, target);
  }

  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

bool IsExecutableFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string CurrentFolder() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

// The program as the child will exec it: independent of the child's working folder.
int ResolveProgram(const TSpawnOptions& options, std::string& path) {
  if (options.Program.empty()) return ENOENT;
  if (options.Program.find('/') == std::string::npos) {
    path = FindProgramOnPath(options.Program, options.SearchPath);
    return path.empty() ? ENOENT : 0;
  }
  path = options.Program;
  if (path.front() != '/') path = CurrentFolder() + "/" + path;
  return 0;
}

int SpawnOnThisThread(const TSpawnOptions& options, const std::string& path, pid_t& pid) {
  TSpawnSetup setup;
  int rc = setup.Prepare(options);
  if (rc != 0) return rc;
  std::vector<char*> argv;
  argv.reserve(options.Arguments.size() + 1);
  for (const std::string& argument : options.Arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  if (argv.empty()) argv.push_back(const_cast<char*>(path.c_str()));
  argv.push_back(nullptr);
  // Always an explicit block: the live table may change under another thread's setenv while
  // the child is being made.
  const std::vector<std::string> inherited =
      options.ReplaceEnvironment ? std::vector<std::string>{} : TProcessEnvironment::Snapshot();
  const std::vector<std::string>& block = options.ReplaceEnvironment ? options.Environment : inherited;
  std::vector<char*> envp;
  envp.reserve(block.size() + 1);
  for (const std::string& entry : block) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  return posix_spawn(&pid, path.c_str(), setup.Actions(), setup.Attributes(), argv.data(), envp.data());
}

}  // namespace

std::vector<std::string> InheritedEnvironment() { return TProcessEnvironment::Snapshot(); }

std::string FindProgramOnPath(const std::string& name, const std::string& searchPath) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = searchPath.find(':', start);
    std::string folder = searchPath.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (folder.empty()) folder = CurrentFolder();
    std::string candidate = folder + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
    if (end == std::string::npos) return {};
    start = end + 1;
  }
}

TChildProcess::TSpawnResult TChildProcess::Spawn(const TSpawnOptions& options) {
  TSpawnResult result;
  std::string path;
  if (int rc = ResolveProgram(options, path); rc != 0) {
    result.Failure = TSpawnFailure::sfStart;
    result.Error = rc;
    return result;
  }

  pid_t pid = -1;
  int rc = 0;
  if (options.EndWithParent) {
    // The child sets its nice value and processors itself, after the fork.
    TSpawnFailure failure = TSpawnFailure::sfNone;
    RunOnSpawnerThread([&] { rc = ForkEndingWithParent(options, path, pid, failure); });
    if (failure == TSpawnFailure::sfAffinity) {
      result.Failure = failure;
      result.Error = rc;
      return result;
    }
  } else if (options.SetNice || options.AffinityMask != 0) {
    // Nice values and processor masks belong to a thread on Linux, and a spawned child takes
    // those of the thread that starts it. A short-lived thread carries them, so the caller's
    // own thread keeps its settings (a lowered priority could not be raised back).
    std::thread starter([&] {
      if (options.AffinityMask != 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int cpu = 0; cpu < 64; ++cpu) {
          if ((options.AffinityMask >> cpu) & 1u) CPU_SET(cpu, &set);
        }
        if (sched_setaffinity(0, sizeof set, &set) != 0) {
          result.Failure = TSpawnFailure::sfAffinity;
          result.Error = errno;
          return;
        }
      }
      if (options.SetNice) setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), options.Nice);
      rc = SpawnOnThisThread(options, path, pid);
    });
    starter.join();
    if (result.Failure == TSpawnFailure::sfAffinity) return result;
  } else {
    rc = SpawnOnThisThread(options, path, pid);
  }
  if (rc != 0) {
    result.Failure = TSpawnFailure::sfStart;
    result.Error = rc;
    return result;
  }

  // The child cannot be reaped before this (only its parent reaps it), so the pid is its own.
  const int pidfd = pidfd_open(pid, 0);
  if (pidfd < 0) {
    const int error = errno;
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    result.Failure = TSpawnFailure::sfStart;
    result.Error = error;
    return result;
  }
  result.Child.reset(new TChildProcess(pid, pidfd));
  RunOnReusableThread(0, [child = result.Child] { Watch(child); });
  return result;
}

void TChildProcess::Watch(std::shared_ptr<TChildProcess> self) {
  siginfo_t info{};
  // Waiting without reaping first keeps the process id (and its process group id) reserved
  // until KillTree can no longer be in the middle of signalling it.
  while (waitid(P_PIDFD, static_cast<id_t>(self->pidfd_), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
  {
    std::lock_guard<std::mutex> lock(self->mutex_);
    info = {};
    int rc;
    while ((rc = waitid(P_PIDFD, static_cast<id_t>(self->pidfd_), &info, WEXITED)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
      self->exitCode_ = -1;
    } else if (info.si_code == CLD_EXITED) {
      self->exitCode_ = info.si_status;
    } else {
      self->exitCode_ = 128 + info.si_status;
    }
    self->reaped_ = true;
  }
  self->exited_.SetEvent();
}

TChildProcess::~TChildProcess() { close(pidfd_); }

int TChildProcess::ExitCode() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return exitCode_;
}

void TChildProcess::KillTree() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (reaped_) return;
  killpg(pid_, SIGKILL);
  pidfd_send_signal(pidfd_, SIGKILL, nullptr, 0);
}

}  // namespace quillon
