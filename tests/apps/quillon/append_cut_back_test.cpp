// Write to Text File appending through quillon onto a file that can grow by only a few bytes,
// as on a full disk (the file size limit stands in for it): the run fails and names the
// file, and the file keeps its old length with none of the new text.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runner_fixture.h"

namespace quillon::testing {
namespace {

class AppendCutBackTest : public RunnerTest {};

TEST_F(AppendCutBackTest, AnAppendThatRunsOutOfRoomLeavesTheFileAsLongAsItWas) {
  if (::access("/usr/bin/prlimit", X_OK) != 0) GTEST_SKIP() << "prlimit is needed to limit the file size";
  // Larger than anything else the run writes, so that only the append meets the limit.
  const std::string old(1 << 20, 'x');
  const std::string file = Path("big.log");
  std::ofstream(file, std::ios::binary) << old;
  const std::string project = Path("append.tqp5");
  std::ofstream(project) << "project\nbegin\n  target\n  begin\n    name = Default\n    rootaction\n    begin\n"
                            "      tkwwritetotextfileaction\n      begin\n        filename = "
                         << file
                         << "\n        newcontent = \"the new text\"\n      end\n    end\n  end\nend\n";
  const TRun run = Run(project, "run", {"/usr/bin/prlimit", "--fsize=" + std::to_string(old.size() + 4)});
  EXPECT_NE(run.Status, 0) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("Error: Error writing to text file:"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("Error: Cannot write file \"" + file + "\". File too large"), std::string::npos) << run.Out;
  EXPECT_EQ(std::filesystem::file_size(file), old.size());
  EXPECT_EQ(ReadFile(file), old);
}

}  // namespace
}  // namespace quillon::testing
