// What Burn CD/DVD and Burn ISO Image share around the data writer: the writer's checks, the
// verification level, the progress handler with the aborting flag a termination sets, the
// write itself and the eject after it. Messages go through the action.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "plugins/cdburner/imapi2_texts.h"

namespace quillon {

class IDiscDataWriter;
class IDiscImageStream;
class IDiscRecorder;
class TKWCDBurnerBaseAction;
struct TDataWriterProgress;

class TDiscWriteRun {
 public:
  explicit TDiscWriteRun(TKWCDBurnerBaseAction& action) : action_(action) {}

  // At the start of every run: the aborting flag cleared and the progress reset.
  void Reset();
  // From another thread: sets the flag once, logs "Waiting to abort..." and cancels a write
  // under way at once (a burn that is closing or formatting reports no progress for a while).
  void RequestAbort();
  bool Aborting() const { return aborting_.load(); }

  // A writer for the recorder, or none after logging that the recorder is not supported.
  std::unique_ptr<IDiscDataWriter> OpenWriter(IDiscRecorder& recorder, bool closeDisc);
  // False after logging that no supported medium is loaded; logs the medium's type otherwise.
  bool CheckMedium(IDiscDataWriter& writer);
  void SetVerification(IDiscDataWriter& writer, TIMAPI2BurnVerificationLevel level);
  // Writes the stream (or, for a test write, only says so); false after logging why.
  bool Write(IDiscDataWriter& writer, IDiscImageStream& stream, bool testWrite);
  // The end of a burn that worked, with the eject when asked.
  void Succeed(IDiscRecorder& recorder, bool ejectAfter);

 private:
  void Update(IDiscDataWriter& writer, const TDataWriterProgress& progress);
  // Sends the cancel to the writer once a run; the caller holds writerMutex_.
  void CancelOnce(IDiscDataWriter& writer);
  void ForgetWriter();

  TKWCDBurnerBaseAction& action_;
  std::atomic<bool> aborting_{false};
  // The writer while its Write runs, so a termination can reach it.
  std::mutex writerMutex_;
  IDiscDataWriter* writing_ = nullptr;
  bool cancelSent_ = false;
  int32_t lastAction_ = 7;
  int32_t lastPercent_ = 0;
};

// The eject after a write or an erase: a pause, then the recorder ejects; a failure is logged
// and the action still succeeds.
void EjectAfterWork(TKWCDBurnerBaseAction& action, IDiscRecorder& recorder);

}  // namespace quillon
