/*
 * Asks the operating system for the terminal width and for the process's own command line.
 * ProcessArguments and ProgramName both read the argument texts afresh and split the result
 * between them: one drops the first text, the other keeps only that.
 */
#include "libs/cmdline/console.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace quillon::cmdline {
namespace {

// The argument vector as the kernel keeps it: NUL-terminated texts, program first. Read from
// /proc so that a library can see it without main() handing argv over.
std::vector<std::string> CommandLineOfProcess() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::size_t start = 0;
  while (start < raw.size()) {
    // The bytes "app\0-x\0\0" yield "app", "-x" and an empty text, so empty arguments survive.
    std::size_t end = raw.find('\0', start);
    // A last text without its terminator runs to the end of the data.
    if (end == std::string::npos) end = raw.size();
    args.emplace_back(raw, start, end - start);
    start = end + 1;
  }
  return args;
}

}  // namespace

int32_t GetConsoleWidth() {
  if (!isatty(STDOUT_FILENO)) return kNoConsoleWidth;
  winsize size{};
  // A terminal may report zero columns, which counts as unknown.
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return kNoConsoleWidth;
  return size.ws_col;
}

std::vector<std::string> ProcessArguments() {
  std::vector<std::string> args = CommandLineOfProcess();
  if (!args.empty()) args.erase(args.begin());
  return args;
}

std::string ProgramName() {
  std::vector<std::string> args = CommandLineOfProcess();
  std::string path = args.empty() ? std::string() : args.front();
  if (path.empty()) {
    char buffer[4096];
    // readlink writes no terminator, so the path is built from the returned length.
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length > 0) path.assign(buffer, static_cast<std::size_t>(length));
  }
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace quillon::cmdline
