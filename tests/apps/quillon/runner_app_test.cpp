// The runner's own start: what it sets up before the engine depends on what the options ask.
#include "quillon/runner_app.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/stepping/return_codes.h"

namespace quillon {
namespace {

int preparedRuns = 0;
void CountPreparedRun() { ++preparedRuns; }

struct TPrepareCase {
  std::vector<std::string> Arguments;
  int Status;
  bool Prepared;
  const char* Out;
};

class RunnerAppPrepareTest : public ::testing::TestWithParam<TPrepareCase> {};

// The usage and the version are printed before anything is set up for a run (the heap a run
// takes, the signal watch's thread); a bad option or a missing project comes after it.
TEST_P(RunnerAppPrepareTest, OnlyWhatRunsIsPreparedForARun) {
  const TPrepareCase& c = GetParam();
  preparedRuns = 0;
  std::ostringstream out;
  std::ostringstream err;
  int status = -1;
  // The signal watch blocks signals in the thread that makes it: not in the test's own.
  std::thread([&] {
    TRunnerApp app(out, err);
    app.SetPrepareRun(&CountPreparedRun);
    status = app.Main(c.Arguments);
  }).join();
  EXPECT_EQ(status, c.Status) << err.str();
  EXPECT_EQ(preparedRuns, c.Prepared ? 1 : 0);
  EXPECT_NE(out.str().find(c.Out), std::string::npos) << out.str();
}

INSTANTIATE_TEST_SUITE_P(Options, RunnerAppPrepareTest,
                         ::testing::Values(TPrepareCase{{"-version"}, rcOK, false, "quillon "},
                                           TPrepareCase{{"-help"}, rcOK, false, "-version"},
                                           TPrepareCase{{"-nosuchoption"}, rcInvalidArgs, false, "Run result"},
                                           TPrepareCase{{"/no/such/project.tqp5"}, rcFileNotFound, true,
                                                        "Run result"}));

}  // namespace
}  // namespace quillon
