#include "plugins/cdburner/disc_write_run.h"

#include <cmath>
#include <string>

#include "plugins/cdburner/cdburner_base_action.h"
#include "plugins/cdburner/disc/disc_error.h"
#include "plugins/cdburner/disc/disc_image.h"
#include "plugins/cdburner/disc/disc_master.h"
#include "plugins/cdburner/disc/disc_writer.h"

namespace quillon {

namespace {

constexpr const char* kClientName = "Tessera";
constexpr int32_t kEjectPauseMs = 2000;

}  // namespace

void TDiscWriteRun::Reset() {
  aborting_.store(false);
  cancelSent_ = false;
  lastAction_ = 7;
  lastPercent_ = 0;
  action_.SendProgress("", 0);
}

void TDiscWriteRun::RequestAbort() {
  if (aborting_.load()) return;
  // Logged before the flag is set, so "Aborting burn" and "Aborted." always follow it.
  action_.SendMessage("Waiting to abort...", TStatusTag::Information);
  aborting_.store(true);
  const std::lock_guard<std::mutex> lock(writerMutex_);
  if (writing_) CancelOnce(*writing_);
}

void TDiscWriteRun::CancelOnce(IDiscDataWriter& writer) {
  if (cancelSent_) return;
  cancelSent_ = true;
  action_.SendMessage("Aborting burn", TStatusTag::Warning);
  writer.CancelWrite();
}

std::unique_ptr<IDiscDataWriter> TDiscWriteRun::OpenWriter(IDiscRecorder& recorder, bool closeDisc) {
  std::unique_ptr<IDiscDataWriter> writer = recorder.CreateDataWriter();
  writer->SetClientName(kClientName);
  writer->SetForceMediaToBeClosed(closeDisc);
  if (!writer->IsRecorderSupported()) {
    action_.SendMessage("Selected recorder is not supported by IMAPI2!", TStatusTag::Error);
    return nullptr;
  }
  return writer;
}

bool TDiscWriteRun::CheckMedium(IDiscDataWriter& writer) {
  if (!writer.IsCurrentMediaSupported()) {
    action_.SendMessage("No supported media loaded in drive!", TStatusTag::Error);
    return false;
  }
  action_.SendMessage("Media in drive is : [" + imapi2::GetMediaTypeString(writer.CurrentPhysicalMediaType()) + "]",
                      TStatusTag::Information);
  return true;
}

void TDiscWriteRun::SetVerification(IDiscDataWriter& writer, TIMAPI2BurnVerificationLevel level) {
  if (writer.OffersBurnVerification()) {
    writer.SetBurnVerificationLevel(imapi2::GetBurnVerificationLevel(level));
  } else if (level != TIMAPI2BurnVerificationLevel::None) {
    // A writer that cannot verify has nothing to warn about when no verification is asked.
    action_.SendMessage(
        "BurnVerification Level could not be set - Is \"Windows Feature Pack for Storage 1.0\" installed?",
        TStatusTag::Warning);
  }
}

bool TDiscWriteRun::Write(IDiscDataWriter& writer, IDiscImageStream& stream, bool testWrite) {
  lastAction_ = 7;
  lastPercent_ = 0;
  writer.SetUpdate([this](IDiscDataWriter& w, const TDataWriterProgress& progress) { Update(w, progress); });
  action_.SendProgress("Starting Burn...", 0);
  action_.SendMessage("Starting Burn....", TStatusTag::Information);
  if (testWrite) {
    action_.SendMessage("Test Write mode active.. not actually burning.", TStatusTag::Information);
  } else {
    try {
      {
        const std::lock_guard<std::mutex> lock(writerMutex_);
        writing_ = &writer;
        // A termination that came before the writer was known cancels it now.
        if (Aborting()) CancelOnce(writer);
      }
      writer.Write(stream);
      ForgetWriter();
    } catch (const std::exception& e) {
      ForgetWriter();
      // A write the termination cancelled ends as aborted, below.
      if (!Aborting()) {
        action_.SendMessage(std::string("Error burning : ") + e.what(), TStatusTag::Error);
        return false;
      }
    }
  }
  if (Aborting()) {
    action_.SendMessage("Aborted.", TStatusTag::Error);
    return false;
  }
  return true;
}

void TDiscWriteRun::ForgetWriter() {
  const std::lock_guard<std::mutex> lock(writerMutex_);
  writing_ = nullptr;
}

void TDiscWriteRun::Update(IDiscDataWriter& writer, const TDataWriterProgress& progress) {
  if (Aborting()) {
    const std::lock_guard<std::mutex> lock(writerMutex_);
    CancelOnce(writer);
    return;
  }
  // The recorder library counts sectors, not time: the percent is the share of sectors written.
  int32_t percent = 0;
  if (progress.TotalSectors > 0 && progress.WrittenSectors > 0) {
    percent = int32_t(std::lround(double(progress.WrittenSectors) / double(progress.TotalSectors) * 100.0));
  }
  const std::string text = imapi2::FormatDataWriteActionToString(progress.CurrentAction);
  if (progress.CurrentAction != lastAction_) {
    action_.SendMessage("STATUS : " + text, TStatusTag::Information);
    lastAction_ = progress.CurrentAction;
  }
  // One message a percent; 100 is the burn's own "Burn successful.".
  if (percent != lastPercent_ && percent < 100) {
    action_.SendProgress(text, percent);
    lastPercent_ = percent;
  }
}

void TDiscWriteRun::Succeed(IDiscRecorder& recorder, bool ejectAfter) {
  action_.SendProgress("Burn successful.", 100);
  action_.SendMessage("Burn successful.", TStatusTag::Success);
  if (ejectAfter) EjectAfterWork(action_, recorder);
}

void EjectAfterWork(TKWCDBurnerBaseAction& action, IDiscRecorder& recorder) {
  action.Pause(kEjectPauseMs);
  action.SendMessage("Ejecting media...", TStatusTag::Information);
  try {
    recorder.EjectMedia();
    action.SendMessage("Media Ejected.", TStatusTag::Success);
  } catch (const EDiscError& e) {
    action.SendMessage("Error ejecting media : " + DiscErrorText(e), TStatusTag::Error);
  }
}

}  // namespace quillon
