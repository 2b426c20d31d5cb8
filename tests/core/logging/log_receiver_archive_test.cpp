// The receiver writing into a real archive: exports that wait for their request, and the
// failures that lead to recovery.
#include <fstream>
#include <sstream>
#include <thread>

#include "core/logging/export_fixture.h"
#include "core/logging/log_archive.h"
#include "core/logging/log_db_fixture.h"
#include "core/logging/log_error_sink.h"
#include "core/logging/log_receiver.h"
#include "core/messaging/message_records.h"
#include "core/project/stub_application_instance.h"

namespace quillon::testing {
namespace {

constexpr int kMessages = 1000;

class LogReceiverArchiveTest : public LogDbTest {
 protected:
  void SetUp() override {
    LogDbTest::SetUp();
    app_ = std::make_shared<testing::StubApplicationInstance>(testing::NewEnabledActionChannel());
    app_->GetActionMessageChannel()->SetOnError([this](const std::string& error) {
      std::lock_guard guard(errorsLock_);
      channelErrors_.push_back(error);
    });
    archive_ = std::make_shared<TKWLogArchive>();
    ASSERT_TRUE(archive_->Open(Path("Build.log5"), false, {}));
    archive_->SetMaxEntries(2);
    receiver_ = NewLogReceiver(app_);
    receiver_->SetArchive(archive_);
  }
  void TearDown() override {
    receiver_.reset();
    archive_.reset();
    LogDbTest::TearDown();
  }

  template <class TRecord>
  void Post(TRecord record) {
    app_->GetActionMessageChannel()->GetQueue().PostMessage(std::move(record));
  }
  void StartRun(const std::string& action) {
    Post(TCoreBuildStartMessage("Build.tqp5", "", "tester", false, false));
    Post(TCoreActionListStartMessage(kMainList, kMainList, 1, "Main", "", 0, false));
    Post(TCoreActionStartMessage(action, 1, 0, "TTestAction", "Test", "", "Step " + action, action, bsRunning, false,
                                 "", 0, kMainList, kMainList, 1, false, false));
  }
  void EndRun(const std::string& action) {
    Post(TCoreActionEndMessage(action, 1, "", action, bsCompleted, true, msNone, "", 0, kMainList, kMainList, 1,
                               false));
    Post(TCoreActionListEndMessage(kMainList, kMainList, 1, "Main", false, true));
    EndBuild();
  }
  // Posts the build end once everything before it has been handled, so that GetFinished
  // turns true only with this run's end.
  void EndBuild() {
    Post(TCoreBuildExportLogMessage("sync"));
    receiver_->WaitForExportReady("sync");
    Post(TCoreBuildEndMessage("", 0, true, false));
  }
  void WaitUntilFinished() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!receiver_->GetFinished() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(receiver_->GetFinished());
  }
  std::vector<std::string> ChannelErrors() {
    std::lock_guard guard(errorsLock_);
    return channelErrors_;
  }

  TCollectingErrorSink sink_;
  std::shared_ptr<testing::StubApplicationInstance> app_;
  std::shared_ptr<TKWLogArchive> archive_;
  std::shared_ptr<IKWLogReceiver> receiver_;
  std::mutex errorsLock_;
  std::vector<std::string> channelErrors_;
};

// Run under ThreadSanitizer too: the producer, the receiver's thread and the exporter meet in
// the archive.
TEST_F(LogReceiverArchiveTest, AnExportWaitingForItsRequestHoldsEverythingPostedBefore) {
  const std::string action = FixtureAction(1);
  for (int round = 0; round < 100; ++round) {
    int exported = -1;
    std::thread exporter([&] {
      receiver_->WaitForExportReady("X");
      std::string output = Path("current.txt");
      archive_->ExportBuildLog(efText, archive_->GetLatestBuildHistoryItem()->GetBuildID(), "", "", output,
                               TKWLogExportOptions{eoIncludeActionOutput});
      std::ifstream in(output);
      std::string line;
      exported = 0;
      while (std::getline(in, line)) exported += line.find("message ") != std::string::npos;
    });
    StartRun(action);
    for (int i = 0; i < kMessages; ++i) {
      Post(TCoreActionStatusMessage(action, 1, "TTestAction", kMainList, kMainList, 1, TStatusTag::Information,
                                    "message " + std::to_string(i), false, false));
    }
    Post(TCoreBuildExportLogMessage("X"));
    exporter.join();
    ASSERT_EQ(exported, kMessages) << "round " << round;
    EndRun(action);
    WaitUntilFinished();
  }
  EXPECT_TRUE(sink_.Reports().empty());
  EXPECT_TRUE(ChannelErrors().empty());
}

// A broken table: inserting an action titled "sqlfail" fails inside SQLite. (Recovery from a
// plain exception of an action's end is in log_receiver_test.cpp: a real archive raises none.)
TEST_F(LogReceiverArchiveTest, WriteFailuresRecoverAndTheNextRunWrites) {
  archive_->Close();
  ExecSql(Path("Build.log5"),
          "CREATE TRIGGER Breaks BEFORE INSERT ON \"Build\" WHEN NEW.ItemName = 'Step sqlfail' "
          "BEGIN SELECT RAISE(ABORT, 'injected failure'); END");
  ASSERT_TRUE(archive_->Open(Path("Build.log5"), false, {}));

  // An SQLite error while an action starts.
  StartRun("sqlfail");
  EndRun("sqlfail");
  WaitUntilFinished();
  ASSERT_EQ(sink_.Reports().size(), 1u);
  EXPECT_NE(sink_.Reports()[0].find("injected failure"), std::string::npos) << sink_.Reports()[0];
  EXPECT_TRUE(std::filesystem::exists(Path("Build.1.log5")));

  // A message of an action the run never started: the channel hears of it, the log stays.
  Post(TCoreBuildStartMessage("Build.tqp5", "", "tester", false, false));
  Post(TCoreActionStatusMessage(FixtureAction(8), 1, "TTestAction", kMainList, kMainList, 1, TStatusTag::Information,
                                "stray", false, false));
  EndBuild();
  WaitUntilFinished();
  EXPECT_EQ(sink_.Reports().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(Path("Build.2.log5")));
  ASSERT_EQ(ChannelErrors().size(), 1u);
  EXPECT_NE(ChannelErrors()[0].find("Unable to find parent id of action"), std::string::npos) << ChannelErrors()[0];

  // The next run writes.
  StartRun(FixtureAction(2));
  EndRun(FixtureAction(2));
  WaitUntilFinished();
  auto latest = archive_->GetLatestBuildHistoryItem();
  ASSERT_NE(latest, nullptr);
  EXPECT_EQ(latest->GetTotalActions(), 1);
  EXPECT_TRUE(latest->GetResult());
}

}  // namespace
}  // namespace quillon::testing
