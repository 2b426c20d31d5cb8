#include "platform/filesystem/copy_pipeline.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "core/utils/temp_folder.h"
#include "platform/filesystem/file_system.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

// Sizes that take a copy from nothing to several chunks, so that copies end out of order.
std::string Bytes(size_t index) {
  static const size_t kSizes[] = {0, 1, 4096, (1u << 20) + 5, 17, 1u << 19};
  return std::string(kSizes[index % std::size(kSizes)], char('a' + index % 26));
}

TCopyOptions NewTarget() {
  TCopyOptions options;
  options.FailIfExists = true;
  return options;
}

class CopyPipelineWorkers : public ::testing::TestWithParam<size_t> {};

// Each result comes back in the order its copy was started, whatever order they end in: a
// source that is not there fails in its own place, and a target there stays as it was. Without
// workers the copies run as they are started, with the same results.
TEST_P(CopyPipelineWorkers, ResultsComeBackInTheOrderStarted) {
  testing::TempFolder folder;
  fs::create_directory(folder / "out");
  folder.Write("out/taken", "theirs");
  constexpr size_t kFiles = 40;
  std::vector<int> expected;
  TCopyPipeline pipeline(LocalFileSystem(), GetParam());
  std::vector<TCopyPipeline::TResult> results;
  for (size_t i = 0; i < kFiles; ++i) {
    const std::string name = "f" + std::to_string(i);
    std::string target = folder / ("out/" + name);
    int error = 0;
    if (i == 7) {
      error = ENOENT;  // never written
    } else if (i == 23) {
      target = folder / "out/taken";
      error = EEXIST;
      folder.Write(name, Bytes(i));
    } else {
      folder.Write(name, Bytes(i));
    }
    expected.push_back(error);
    pipeline.Start(folder / name, target, NewTarget());
    if (pipeline.Full()) results.push_back(pipeline.TakeOldest(nullptr));
  }
  while (!pipeline.Empty()) results.push_back(pipeline.TakeOldest(nullptr));

  ASSERT_EQ(results.size(), kFiles);
  for (size_t i = 0; i < kFiles; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(results[i].Error, expected[i]);
    if (expected[i] != 0) continue;
    EXPECT_EQ(results[i].Size, int64_t(Bytes(i).size()));
    EXPECT_EQ(testing::TempFolder::Read(folder / ("out/f" + std::to_string(i))), Bytes(i));
  }
  EXPECT_EQ(testing::TempFolder::Read(folder / "out/taken"), "theirs");
  EXPECT_FALSE(fs::exists(folder / "out/f7"));
}

INSTANTIATE_TEST_SUITE_P(Counts, CopyPipelineWorkers, ::testing::Values(size_t{0}, size_t{1}, size_t{3}));

TEST(CopyPipeline, TellsWhichTargetsAreOnTheirWay) {
  testing::TempFolder folder;
  folder.Write("a", "x");
  TCopyPipeline pipeline(LocalFileSystem(), 1);
  EXPECT_TRUE(pipeline.Empty());
  EXPECT_FALSE(pipeline.Writes(folder / "b"));
  pipeline.Start(folder / "a", folder / "b", NewTarget());
  EXPECT_FALSE(pipeline.Empty());
  EXPECT_TRUE(pipeline.Writes(folder / "b"));
  EXPECT_FALSE(pipeline.Writes(folder / "a"));
  pipeline.Start(folder / "a", folder / "c", NewTarget());
  EXPECT_TRUE(pipeline.Full());
  EXPECT_EQ(pipeline.TakeOldest(nullptr).Error, 0);
  EXPECT_FALSE(pipeline.Writes(folder / "b"));
  EXPECT_FALSE(pipeline.Full());
  EXPECT_EQ(pipeline.TakeOldest(nullptr).Error, 0);
  EXPECT_TRUE(pipeline.Empty());
}

// A pipeline let go with copies on their way ends them whole or not at all: no target is torn,
// and nothing is left beside the targets.
TEST(CopyPipeline, LetGoWithCopiesWaitingItLeavesEachTargetWholeOrAbsent) {
  testing::TempFolder folder;
  fs::create_directory(folder / "out");
  const std::string bytes(2u << 20, 'z');
  folder.Write("source", bytes);
  {
    TCopyPipeline pipeline(LocalFileSystem(), 2);
    for (int i = 0; i < 12; ++i) pipeline.Start(folder / "source", folder / ("out/" + std::to_string(i)), NewTarget());
  }
  for (const auto& entry : fs::directory_iterator(folder / "out")) {
    SCOPED_TRACE(entry.path().string());
    EXPECT_EQ(entry.path().filename().string().find('.'), std::string::npos);
    EXPECT_EQ(fs::file_size(entry.path()), bytes.size());
  }
}

}  // namespace
}  // namespace quillon
