// Several test suites share one test process: before each suite after the first, the process
// is put back as a fresh one has it, so no suite sees what an earlier one registered or set.
#pragma once

#include <gtest/gtest.h>

namespace quillon::testing {

// Installed by the test program's main. Takes its picture of the fresh process (environment,
// working folder, locale) when constructed, before any test ran.
class FreshProcessBetweenSuites : public ::testing::EmptyTestEventListener {
 public:
  FreshProcessBetweenSuites();
  void OnTestSuiteStart(const ::testing::TestSuite& suite) override;

 private:
  bool suiteRan_ = false;
};

// Empties the engine's process-wide registries, services and hooks, and restores the
// environment, working folder and locale of the fresh process.
void ResetToFreshProcess();

}  // namespace quillon::testing
