/*
 * Drives a log receiver through its message queue and checks what reaches an archive that records
 * its calls as text. Posting does not wait for the receiver, so tests synchronize before they
 * check: with an export request while a run is open, or by polling GetFinished after its end.
 * Further tests cover how waits for an export are released or fail, and how write errors are
 * passed to the archive's recovery.
 */
#include "core/logging/log_receiver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/logging/recording_log_archive.h"
#include "core/messaging/message_records.h"
#include "core/project/stub_application_instance.h"

namespace quillon {
namespace {

using testing::StubApplicationInstance;
using testing::TRecordingLogArchive;

class LogReceiverTest : public ::testing::Test {
 protected:
  // The archive is set before anything is posted, so the first message of a run already finds it.
  void SetUp() override {
    app_ = std::make_shared<StubApplicationInstance>(testing::NewEnabledActionChannel());
    archive_ = std::make_shared<TRecordingLogArchive>();
    receiver_ = NewLogReceiver(app_);
    receiver_->SetArchive(archive_);
  }

  template <class TRecord>
  void Post(TRecord record) {
    app_->GetActionMessageChannel()->GetQueue().PostMessage(std::move(record));
  }
  void StartBuild() { Post(TCoreBuildStartMessage("demo.tqp5", "", "tester", false, false)); }
  void EndBuild() { Post(TCoreBuildEndMessage("", 0, true, false)); }
  void StartAction(const std::string& id) {
    Post(TCoreActionStartMessage(id, 1, 0, "TTestAction", "Test", "", "", id, bsRunning, false, "", 0, "list", "list",
                                 1, false, false));
  }
  void EndAction(const std::string& id) {
    Post(TCoreActionEndMessage(id, 1, "", id, bsCompleted, true, msNone, "", 0, "list", "list", 1, false));
  }
  void RequestExport(const std::string& id) { Post(TCoreBuildExportLogMessage(id)); }
  // Returns once every message posted before has been handled. Not after a build end: a wait
  // that sees the run end before its request fails, as it must.
  void Drain() {
    RequestExport("drain");
    receiver_->WaitForExportReady("drain");
  }
  // Returns once the build end posted before has been handled.
  void WaitUntilFinished() {
    // The deadline keeps a receiver that never finishes from hanging the test: after ten seconds
    // the loop ends and the assertion fails.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!receiver_->GetFinished() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(receiver_->GetFinished());
  }

  // Members are destroyed in reverse order, so the fixture lets go of the receiver before the
  // archive and the application it works with.
  std::shared_ptr<StubApplicationInstance> app_;
  std::shared_ptr<TRecordingLogArchive> archive_;
  std::shared_ptr<IKWLogReceiver> receiver_;
};

TEST_F(LogReceiverTest, WritesTheRunIntoTheArchiveInPostingOrder) {
  EXPECT_TRUE(receiver_->GetFinished());
  EXPECT_EQ(receiver_->GetArchive(), archive_);
  StartBuild();
  StartAction("A");
  Post(TCoreActionStatusMessage("A", 1, "TTestAction", "list", "list", 1, TStatusTag::Information, "hello", false,
                                false));
  EndAction("A");
  // GetFinished is also true before the first run. Draining first proves that the build start has
  // been handled; otherwise WaitUntilFinished could return on that earlier true.
  Drain();
  EXPECT_FALSE(receiver_->GetFinished());
  EndBuild();
  WaitUntilFinished();
  EXPECT_TRUE(receiver_->GetFinished());
  EXPECT_EQ(archive_->Calls(), (std::vector<std::string>{"StartBuild demo.tqp5", "StartAction A in list",
                                                         "LogMessage A hello", "EndAction A", "EndBuild ok"}));
}

TEST_F(LogReceiverTest, ARunWithSavingOffWritesNothingButReleasesExportRequests) {
  app_->SetDisableSaveLogtoArchive(true);
  StartBuild();
  StartAction("A");
  RequestExport("");  // ignored
  RequestExport("A");
  // Returns although nothing is written, so an exporter does not hang when saving is off. It also
  // shows that the run has started, which the wait for its end below relies on.
  receiver_->WaitForExportReady("A");
  EndAction("A");
  EndBuild();
  WaitUntilFinished();
  EXPECT_TRUE(archive_->Calls().empty());
}

// Each request releases one wait, even when the source is the same: two requests let two waits
// through, and the third stays blocked until the run's end makes it throw.
TEST_F(LogReceiverTest, TwoRequestsOfOneSourceNeedTwoWaitsAndARunsEndFailsTheThird) {
  StartBuild();
  RequestExport("A");
  RequestExport("A");
  receiver_->WaitForExportReady("A");
  receiver_->WaitForExportReady("A");
  auto third = std::async(std::launch::async, [this] { receiver_->WaitForExportReady("A"); });
  EXPECT_EQ(third.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  EndBuild();
  // A loaded machine can hold the waiter's thread back past that end: its wait then began after
  // it and lasts until the next run's end, which must fail it just the same.
  if (third.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
    StartBuild();
    EndBuild();
  }
  // get rethrows in this thread what the wait threw in the other.
  EXPECT_THROW(third.get(), Exception);
}

// No run is started and nothing requests this export, so only Close can end the wait.
TEST_F(LogReceiverTest, AWaitEndsWithAnErrorWhenTheReceiverCloses) {
  auto waiting = std::async(std::launch::async, [this] { receiver_->WaitForExportReady("never"); });
  EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
  std::static_pointer_cast<TKWLogReceiver>(receiver_)->Close();
  EXPECT_THROW(waiting.get(), Exception);
}

TEST_F(LogReceiverTest, WriteFailuresGoToTheArchivesRecovery) {
  // Both flags are set before the first post, so the receiver cannot handle an action before they
  // apply.
  archive_->FailStartAction = true;  // a database error
  archive_->FailEndAction = true;    // any exception, for the writers that recover from all
  StartBuild();
  StartAction("A");
  EndAction("A");
  Drain();
  // Each failure appears as a Recover entry with the error's text, in place of the action's own
  // entry. The action's end is still handed to the archive after its start has failed.
  EXPECT_EQ(archive_->Calls(),
            (std::vector<std::string>{"StartBuild demo.tqp5", "Recover disk full", "Recover not a database error"}));
}

}  // namespace
}  // namespace quillon
