#include "core/logging/log_archive.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/base/string_list.h"
#include "core/ioc/core_ioc.h"
#include "core/logging/build_history_collection.h"
#include "core/utils/temp_folder.h"

namespace quillon {
namespace {

TEST(LogArchiveTest, OpensNoFileAndSaysWhy) {
  testing::TempFolder folder;
  TKWLogArchive archive;
  const std::string log = folder / "demo.log5";
  EXPECT_FALSE(archive.Open(log, false, {}));
  EXPECT_FALSE(archive.GetIsOpen());
  EXPECT_EQ(archive.GetErrorMessage(), TKWLogArchive::kNoDatabaseMessage);
  EXPECT_EQ(archive.GetFileName(), log);
  EXPECT_FALSE(std::filesystem::exists(log));

  EXPECT_FALSE(archive.Open(folder / "demo.txt", false, {}));
  EXPECT_EQ(archive.GetErrorMessage(), "Log files must have extension : .log5");
  EXPECT_THROW(archive.Open("", false, {}), EAssertionFailed);
}

TEST(LogArchiveTest, KeepsTheRunStateAndReadsNothing) {
  TKWLogArchive archive;
  archive.SetMaxEntries(0);
  EXPECT_EQ(archive.GetMaxEntries(), 1);
  archive.Receiver_StartBuild("demo", 0, false, "", false, "tester");
  EXPECT_TRUE(archive.GetBuildRunning());
  EXPECT_THROW(archive.SaveAs("/tmp/other.log5", true), Exception);
  archive.WaitForBuildFinish();  // no log open: returns at once
  archive.Receiver_EndBuild(true, 0, false, "", 0);
  EXPECT_FALSE(archive.GetBuildRunning());

  EXPECT_EQ(archive.GetLogCount(), 0);
  EXPECT_EQ(archive.GetLatestBuildHistoryItem(), nullptr);
  std::string output;
  EXPECT_FALSE(archive.ExportBuildLog(efXML, "{X}", "", "", output, {}));
  TStringList ids;
  archive.GetBuildHistoryIDs(false, ids, true);
  EXPECT_EQ(ids.Count(), 0);
  ASSERT_NE(archive.GetBuildHistoryStats(bsByDay, true, true, 0, 0), nullptr);
}

TEST(LogArchiveTest, TheContainerGivesANewArchiveAndAnEmptyHistoryEachTime) {
  TCoreIoC::ReleaseSingletons();
  RegisterLogArchiveTypes();
  auto archive = TCoreIoC::Resolve<IKWLogArchive>();
  EXPECT_NE(archive, TCoreIoC::Resolve<IKWLogArchive>());
  auto history = TCoreIoC::Resolve<IKWBuildHistoryCollection>();
  EXPECT_NE(history, TCoreIoC::Resolve<IKWBuildHistoryCollection>());
  EXPECT_EQ(history->GetCount(), 0);
  history->SetLogArchive(archive);
  EXPECT_EQ(history->GetLogArchive(), archive);
  EXPECT_EQ(history->GetCount(), 0);
  EXPECT_EQ(history->GetBuildHistoryItemByID("{X}"), nullptr);
  TCoreIoC::ReleaseSingletons();
}

}  // namespace
}  // namespace quillon
