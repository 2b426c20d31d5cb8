// The start-up benchmark's child: starts the engine, then loads the packages named on its
// command line as the runner does and prints the seconds that took, wall clock and processor.
#include <time.h>

#include <chrono>
#include <cstdio>
#include <exception>

#include "core/stepping/engine_startup.h"
#include "core/stepping/package_load_context.h"
#include "core/stepping/package_loader_service.h"

namespace {

double CpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    quillon::InitCore();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    quillon::TPackageLoadContext context(false);
    for (int i = 1; i < argc; ++i) quillon::LoadPackageFile(argv[i], context);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.9f %.9f\n", wall, CpuSeconds() - cpuStart);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
