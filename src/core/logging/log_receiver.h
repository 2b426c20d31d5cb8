// The bridge between a run and its log: subscribes to an application instance's action
// channel and writes each run event into the instance's log archive, in posting order.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/logging/log_interfaces.h"
#include "core/messaging/message_target.h"

namespace quillon {

class IMessageDispatcher;

class TKWLogReceiver : public IKWLogReceiver, public TMessageTarget {
 public:
  // Subscribes to the instance's action channel at once; the archive comes with SetArchive.
  explicit TKWLogReceiver(const std::shared_ptr<IKWApplicationInstance>& applicationInstance);
  ~TKWLogReceiver() override;
  TKWLogReceiver(const TKWLogReceiver&) = delete;
  TKWLogReceiver& operator=(const TKWLogReceiver&) = delete;

  void SetArchive(const std::shared_ptr<IKWLogArchive>& value) override;
  std::shared_ptr<IKWLogArchive> GetArchive() override;
  bool GetFinished() override { return FFinished.load(); }
  void WaitForExportReady(const std::string& sourceID) override;

  // Stops receiving and ends every waiting export with an error.
  void Close();
  // Blocks until `runs` build ends have been handled since the receiver was made (or it is
  // closed), at most `timeout`; answers whether they have. A host that ends after one run
  // closes its log only once the run is written.
  bool WaitForRunsEnded(unsigned runs, std::chrono::milliseconds timeout);

 private:
  void HandleMessages();
  // Runs write under the lock when the run is written; database errors (or, with
  // recoverAll, every exception) go to the archive's recovery.
  template <class F>
  void Write(F&& write, bool recoverAll);
  void BuildStart(const struct TCoreBuildStartMessage& message);
  void BuildEnd(const struct TCoreBuildEndMessage& message);
  void ExportRequest(const std::string& callingActionID);
  // The text of a record's ID for the archive's writers that take a string, in a buffer of its
  // own slot that the next record reuses: a row then costs no heap block for its IDs. The
  // per-action writers take the message's own texts instead. Under FLock only.
  const std::string& Text(std::size_t slot, std::string_view text);

  std::weak_ptr<IKWApplicationInstance> FAppInstance;
  std::shared_ptr<IMessageDispatcher> FMessageDispatcher;
  std::mutex FLock;  // serialises the writes into the archive
  std::shared_ptr<IKWLogArchive> FArchive;
  std::atomic<bool> FFinished{true};
  std::atomic<bool> FWriteToLogFile{true};
  std::array<std::string, 2> idTexts_;  // under FLock

  std::mutex FExportLock;  // guards the export requests and their waiters
  std::condition_variable FExportChanged;
  std::vector<std::string> FExportFlaggedFor;
  std::vector<std::string> FWaitingFor;
  unsigned FRunsEnded = 0;
  bool FClosed = false;
};

// A new receiver subscribed to the instance's action channel.
std::shared_ptr<IKWLogReceiver> NewLogReceiver(const std::shared_ptr<IKWApplicationInstance>& applicationInstance);

}  // namespace quillon
