// quillon: runs a project from the command line and ends with its return code.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "quillon/process_heap.h"
#include "quillon/runner_app.h"

int main(int argc, char** argv) {
  // A reader that went away (quillon ... | head) or a file that reached the size limit must
  // fail the write that hit it, not end the run unlogged: the write's error is handled where
  // it happens. Child programs start with both signals back at their defaults.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> arguments(argv + 1, argv + argc);
  quillon::TRunnerApp app(std::cout, std::cerr);
  // A run's heap, set up before the run's first thread; "-version" and the usage need none.
  app.SetPrepareRun(&quillon::PrepareProcessHeap);
  return app.Main(arguments);
}
