// quillon: runs a project from the command line and ends with its return code.
#include <iostream>
#include <string>
#include <vector>

#include "quillon/runner_app.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  quillon::TRunnerApp app(std::cout, std::cerr);
  return app.Main(arguments);
}
