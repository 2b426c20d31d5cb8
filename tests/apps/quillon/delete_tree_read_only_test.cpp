// Delete Directory over a tree of many files with one read-only file deep inside, run by quillon
// as root, whom the permission bits stop nothing, and as the tree's owner: the run fails naming
// that file and the option that would have deleted it, the files the walk took before it are
// gone, and it and those after it are there as they were.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runner_fixture.h"

namespace quillon::testing {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kTreeOwner = 65534;

class DeleteTreeReadOnlyTest : public RunnerTest {
 protected:
  void RunAs(bool nobody) {
    std::vector<std::string> launcher;
    if (nobody) {
      LaunchAsNobody(launcher);
      if (IsSkipped()) return;
    }
    const std::string tree = Path("tree");
    fs::create_directories(tree);
    std::vector<std::string> files;  // in the walk's order
    for (int i = 0; i < 400; ++i) {
      char name[8];
      std::snprintf(name, sizeof name, "f%03d", i);
      files.push_back(tree + "/" + name);
      std::ofstream(files.back()) << name;
      if (nobody) ASSERT_EQ(::chown(files.back().c_str(), kTreeOwner, kTreeOwner), 0);
    }
    if (nobody) ASSERT_EQ(::chown(tree.c_str(), kTreeOwner, kTreeOwner), 0);
    constexpr size_t kLocked = 321;
    ASSERT_EQ(::chmod(files[kLocked].c_str(), 0444), 0);
    const std::string project = Path("delete.tqp5");
    std::ofstream(project) << "project\nbegin\n  target\n  begin\n    name = Default\n    rootaction\n    begin\n"
                              "      tdeletedirectoryaction\n      begin\n        deletetree = true\n"
                              "        fileordirectory = "
                           << tree << "\n      end\n    end\n  end\nend\n";

    const TRun run = Run(project, "run", launcher);
    EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
    EXPECT_NE(run.Out.find("Error deleting file : [" + files[kLocked] + "]"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("the file is read-only and DeleteReadOnly is not set"), std::string::npos) << run.Out;
    for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(fs::exists(files[i]), i >= kLocked) << files[i];
    struct stat locked {};
    ASSERT_EQ(::stat(files[kLocked].c_str(), &locked), 0);
    EXPECT_EQ(locked.st_mode & 07777, 0444u);
  }
};

TEST_F(DeleteTreeReadOnlyTest, RunByRootStopsAtTheReadOnlyFile) { RunAs(false); }
TEST_F(DeleteTreeReadOnlyTest, RunByItsOwnerStopsAtTheReadOnlyFile) { RunAs(true); }

}  // namespace
}  // namespace quillon::testing
