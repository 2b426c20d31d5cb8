#include "plugins/cdburner/disc/fake_disc_master.h"

#include <atomic>
#include <utility>

#include "plugins/cdburner/disc/disc_error.h"
#include "plugins/cdburner/disc/disc_writer.h"

namespace quillon {

namespace {

class TFakeSessions final : public IDiscSessions {
 public:
  int64_t NextWritableBlock() override { return 0; }
};

class TFakeDataWriter final : public IDiscDataWriter {
 public:
  TFakeDataWriter(const TFakeRecorderScript& recorder, std::shared_ptr<TFakeDiscLog> log)
      : recorder_(recorder), log_(std::move(log)) {}

  void SetClientName(const std::string&) override {}
  void SetForceMediaToBeClosed(bool value) override {
    if (value) log_->Add("Close");
  }
  bool IsRecorderSupported() override { return true; }
  bool IsCurrentMediaSupported() override {
    return recorder_.MediumPresent && log_->NextMediumCheck() > recorder_.NotReadyChecks;
  }
  int32_t CurrentPhysicalMediaType() override { return recorder_.MediumPresent ? recorder_.MediaType : 0; }
  bool MediaHeuristicallyBlank() override { return recorder_.Blank; }
  std::unique_ptr<IDiscSessions> MultisessionInterfaces() override {
    log_->Add("Import");
    return std::make_unique<TFakeSessions>();
  }
  bool OffersBurnVerification() override { return recorder_.OffersVerification; }
  void SetBurnVerificationLevel(int32_t level) override { log_->Add("Verification " + std::to_string(level)); }
  void SetUpdate(TUpdate update) override { update_ = std::move(update); }
  void Write(IDiscImageStream& stream) override {
    log_->Add("Write");
    cancelled_.store(false);
    if (recorder_.WriteError) RaiseDiscError(recorder_.WriteError);
    const int steps = recorder_.ProgressSteps;
    for (int step = 1; step <= steps; ++step) {
      if (recorder_.BeforeProgressStep) recorder_.BeforeProgressStep(step);
      if (update_) update_(*this, {steps, step, disc_write_actions::kWritingData});
      if (cancelled_.load()) RaiseDiscError(kDiscErrorCanceled);
    }
    std::string bytes;
    unsigned char buffer[1 << 16];
    while (const std::size_t got = stream.Read(buffer, sizeof buffer)) bytes.append(reinterpret_cast<char*>(buffer), got);
    log_->SetWritten(std::move(bytes));
  }
  void CancelWrite() override {
    log_->Add("Cancel");
    cancelled_.store(true);
  }

 private:
  const TFakeRecorderScript& recorder_;
  std::shared_ptr<TFakeDiscLog> log_;
  TUpdate update_;
  std::atomic<bool> cancelled_{false};
};

class TFakeEraser final : public IDiscEraser {
 public:
  TFakeEraser(const TFakeRecorderScript& recorder, std::shared_ptr<TFakeDiscLog> log)
      : recorder_(recorder), log_(std::move(log)) {}

  void SetClientName(const std::string&) override {}
  void SetFullErase(bool value) override { full_ = value; }
  bool IsRecorderSupported() override { return true; }
  bool IsCurrentMediaSupported() override { return recorder_.MediumPresent; }
  int32_t CurrentPhysicalMediaType() override { return recorder_.MediumPresent ? recorder_.MediaType : 0; }
  void SetUpdate(TUpdate update) override { update_ = std::move(update); }
  void EraseMedia() override {
    log_->Add(full_ ? "Erase full" : "Erase quick");
    if (recorder_.EraseError) RaiseDiscError(recorder_.EraseError);
    if (update_) update_(1, 2);
  }

 private:
  const TFakeRecorderScript& recorder_;
  std::shared_ptr<TFakeDiscLog> log_;
  TUpdate update_;
  bool full_ = true;
};

class TFakeDiscRecorder final : public IDiscRecorder {
 public:
  TFakeDiscRecorder(std::shared_ptr<const TFakeDiscScript> script, std::shared_ptr<std::vector<std::string>> bound,
                    std::shared_ptr<TFakeDiscLog> log)
      : script_(std::move(script)), bound_(std::move(bound)), log_(std::move(log)) {}

  void InitializeDiscRecorder(const std::string& uniqueId) override {
    for (const TFakeRecorderScript& recorder : script_->Recorders) {
      if (recorder.UniqueId != uniqueId) continue;
      if (recorder.InitializeError) {
        throw EDiscError(recorder.InitializeError, "The recorder " + uniqueId + " could not be initialised");
      }
      recorder_ = &recorder;
      if (bound_) bound_->push_back(uniqueId);
      return;
    }
    throw EDiscError(kDiscErrorInvalidParameter, "No recorder has the identifier " + uniqueId);
  }
  std::vector<std::string> VolumePathNames() override { return Bound().VolumePaths; }
  std::string ProductId() override { return Bound().ProductId; }
  int64_t FreeMediaBlocks() override { return Bound().FreeMediaBlocks; }
  TMediumPlacement MediumPlacement() override { return {}; }
  void EjectMedia() override {
    log_->Add("Eject");
    if (Bound().EjectError) RaiseDiscError(recorder_->EjectError);
  }
  void CloseTray() override {
    log_->Add("Load");
    if (Bound().LoadError) RaiseDiscError(recorder_->LoadError);
  }
  void AcquireExclusiveAccess(bool, const std::string&) override { log_->Add("Acquire"); }
  void ReleaseExclusiveAccess() override { log_->Add("Release"); }
  std::unique_ptr<IDiscDataWriter> CreateDataWriter() override {
    return std::make_unique<TFakeDataWriter>(Bound(), log_);
  }
  std::unique_ptr<IDiscEraser> CreateEraser() override { return std::make_unique<TFakeEraser>(Bound(), log_); }
  void SetMessageSink(TDiscMessageSink) override {}

 private:
  const TFakeRecorderScript& Bound() const {
    if (!recorder_) throw EDiscError(kDiscErrorInvalidParameter, "The recorder object is not initialised");
    return *recorder_;
  }

  std::shared_ptr<const TFakeDiscScript> script_;
  std::shared_ptr<std::vector<std::string>> bound_;
  std::shared_ptr<TFakeDiscLog> log_;
  const TFakeRecorderScript* recorder_ = nullptr;
};

}  // namespace

void TFakeDiscLog::Add(const std::string& call) {
  std::lock_guard lock(mutex_);
  calls_.push_back(call);
}

std::vector<std::string> TFakeDiscLog::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void TFakeDiscLog::SetWritten(std::string bytes) {
  std::lock_guard lock(mutex_);
  written_ = std::move(bytes);
}

std::string TFakeDiscLog::Written() const {
  std::lock_guard lock(mutex_);
  return written_;
}

int TFakeDiscLog::NextMediumCheck() {
  std::lock_guard lock(mutex_);
  return ++mediumChecks_;
}

TFakeDiscMaster::TFakeDiscMaster(std::shared_ptr<const TFakeDiscScript> script) : script_(std::move(script)) {}

int TFakeDiscMaster::Count() { return int(script_->Recorders.size()); }

std::string TFakeDiscMaster::Item(int index) {
  if (index < 0 || index >= Count()) {
    throw EDiscError(kDiscErrorInvalidParameter, "No disc recorder at index " + std::to_string(index));
  }
  return script_->Recorders[std::size_t(index)].UniqueId;
}

std::unique_ptr<IDiscRecorder> TFakeDiscMaster::CreateRecorder() {
  return std::make_unique<TFakeDiscRecorder>(script_, bound_, log_ ? log_ : std::make_shared<TFakeDiscLog>());
}

TDiscMasterFactory TFakeDiscMaster::Factory(std::shared_ptr<const TFakeDiscScript> script,
                                            std::shared_ptr<std::vector<std::string>> bound,
                                            std::shared_ptr<TFakeDiscLog> log) {
  return [script = std::move(script), bound = std::move(bound),
          log = std::move(log)]() -> std::unique_ptr<IDiscMaster> {
    if (script->MasterFails) throw EDiscError(kDiscErrorInvalidParameter, "The disc master cannot be made");
    auto master = std::make_unique<TFakeDiscMaster>(script);
    master->bound_ = bound;
    master->log_ = log;
    return master;
  };
}

}  // namespace quillon
