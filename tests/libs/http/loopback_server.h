// Test helpers: a loopback HTTP(S) server run by python3 from the fixtures, programs run with
// their output captured, and a temporary folder that goes away with the test.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/utils/temp_folder.h"
#include "test_paths.h"

extern char** environ;

namespace quillon::http::testing {

inline std::string FixturePath(const std::string& name) { return quillon::testing::FixturesDir() + "/http/" + name; }

// The system's interpreter, isolated from user settings and site packages (the fixtures use
// only the standard library, and start much faster so).
inline std::vector<std::string> Python(const std::string& script) {
  const std::string interpreter = ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  return {interpreter, "-I", "-S", FixturePath(script)};
}

// A child process with a pipe to its stdin and one from its stdout.
class ChildProcess {
 public:
  // mergeErrors sends the child's stderr into the captured output as well.
  explicit ChildProcess(const std::vector<std::string>& argv, bool mergeErrors = false) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (mergeErrors) posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const int rc = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    stdin_ = in[1];
    stdout_ = out[0];
    if (rc != 0) {
      pid_ = -1;
      throw std::runtime_error("cannot start " + argv[0]);
    }
  }
  ~ChildProcess() {
    CloseInput();
    if (stdout_ >= 0) ::close(stdout_);
    if (pid_ > 0) {
      // Closing stdin asks a server to stop; give it a moment before insisting.
      for (int i = 0; i < 50 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++i) ::usleep(20000);
      if (::waitpid(pid_, nullptr, WNOHANG) == 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
      }
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  void CloseInput() {
    if (stdin_ >= 0) ::close(stdin_);
    stdin_ = -1;
  }
  // Reads stdout up to a newline (untilNewline) or its end, waiting at most timeoutMs.
  std::string Read(bool untilNewline, int timeoutMs = 20000) {
    std::string text;
    char c;
    for (;;) {
      pollfd fd{stdout_, POLLIN, 0};
      if (::poll(&fd, 1, timeoutMs) <= 0) throw std::runtime_error("child process is silent");
      if (::read(stdout_, &c, 1) != 1) break;
      if (untilNewline && c == '\n') break;
      text += c;
    }
    return text;
  }
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  int stdout_ = -1;
};

// Runs a program to its end and gives its output; throws when it fails.
inline std::string RunProgram(const std::vector<std::string>& argv) {
  ChildProcess child(argv, true);
  child.CloseInput();
  std::string output = child.Read(false);
  if (child.Wait() != 0) throw std::runtime_error(argv[0] + " failed: " + output);
  return output;
}

// python3 http_server.py with the given options, on a free loopback port.
class LoopbackServer {
 public:
  explicit LoopbackServer(std::vector<std::string> options = {}) {
    std::vector<std::string> argv = Python("http_server.py");
    argv.insert(argv.end(), {"--lifetime", "120"});
    argv.insert(argv.end(), options.begin(), options.end());
    process_ = std::make_unique<ChildProcess>(argv);
    port_ = std::stoi(process_->Read(true));
  }
  int Port() const { return port_; }
  std::string Url(const std::string& scheme = "http") const {
    return scheme + "://127.0.0.1:" + std::to_string(port_);
  }

 private:
  std::unique_ptr<ChildProcess> process_;
  int port_ = 0;
};

using quillon::testing::TempFolder;

// A self-signed certificate for 127.0.0.1 (or for the given name) made by openssl.
struct Certificate {
  std::string cert, key;
};
inline Certificate MakeSelfSigned(const TempFolder& folder, const std::string& name,
                                  const std::string& altNames = "IP:127.0.0.1") {
  Certificate result{folder / (name + ".crt"), folder / (name + ".key")};
  RunProgram({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
              "-keyout", result.key, "-out", result.cert, "-days", "2", "-subj", "/CN=" + name, "-addext",
              "subjectAltName=" + altNames});
  return result;
}

// A self-signed certificate for 127.0.0.1 that expired long ago.
inline Certificate MakeExpired(const TempFolder& folder) {
  const std::string ca = folder / "ca";
  std::filesystem::create_directories(ca);
  {
    std::ofstream config(ca + "/ca.cnf");
    config << "[ca]\ndefault_ca = local\n[local]\ndatabase = " << ca << "/index.txt\nnew_certs_dir = " << ca
           << "\nserial = " << ca << "/serial\ndefault_md = sha256\npolicy = any\ncopy_extensions = copy\n"
           << "[any]\ncommonName = supplied\n";
    std::ofstream(ca + "/index.txt");
    std::ofstream(ca + "/serial") << "01\n";
  }
  Certificate result{folder / "expired.crt", folder / "expired.key"};
  RunProgram({"openssl", "req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
              "-keyout", result.key, "-out", ca + "/request.csr", "-subj", "/CN=127.0.0.1", "-addext",
              "subjectAltName=IP:127.0.0.1"});
  RunProgram({"openssl", "ca", "-batch", "-config", ca + "/ca.cnf", "-selfsign", "-keyfile", result.key, "-in",
              ca + "/request.csr", "-out", result.cert, "-startdate", "20200101000000Z", "-enddate",
              "20200102000000Z"});
  return result;
}

}  // namespace quillon::http::testing
