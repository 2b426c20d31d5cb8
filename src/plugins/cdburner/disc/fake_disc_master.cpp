#include "plugins/cdburner/disc/fake_disc_master.h"

#include <utility>

#include "plugins/cdburner/disc/disc_error.h"

namespace quillon {

namespace {

class TFakeDiscRecorder final : public IDiscRecorder {
 public:
  TFakeDiscRecorder(std::shared_ptr<const TFakeDiscScript> script, std::shared_ptr<std::vector<std::string>> bound)
      : script_(std::move(script)), bound_(std::move(bound)) {}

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

 private:
  const TFakeRecorderScript& Bound() const {
    if (!recorder_) throw EDiscError(kDiscErrorInvalidParameter, "The recorder object is not initialised");
    return *recorder_;
  }

  std::shared_ptr<const TFakeDiscScript> script_;
  std::shared_ptr<std::vector<std::string>> bound_;
  const TFakeRecorderScript* recorder_ = nullptr;
};

}  // namespace

TFakeDiscMaster::TFakeDiscMaster(std::shared_ptr<const TFakeDiscScript> script) : script_(std::move(script)) {}

int TFakeDiscMaster::Count() { return int(script_->Recorders.size()); }

std::string TFakeDiscMaster::Item(int index) {
  if (index < 0 || index >= Count()) {
    throw EDiscError(kDiscErrorInvalidParameter, "No disc recorder at index " + std::to_string(index));
  }
  return script_->Recorders[std::size_t(index)].UniqueId;
}

std::unique_ptr<IDiscRecorder> TFakeDiscMaster::CreateRecorder() {
  return std::make_unique<TFakeDiscRecorder>(script_, bound_);
}

TDiscMasterFactory TFakeDiscMaster::Factory(std::shared_ptr<const TFakeDiscScript> script,
                                            std::shared_ptr<std::vector<std::string>> bound) {
  return [script = std::move(script), bound = std::move(bound)]() -> std::unique_ptr<IDiscMaster> {
    if (script->MasterFails) throw EDiscError(kDiscErrorInvalidParameter, "The disc master cannot be made");
    auto master = std::make_unique<TFakeDiscMaster>(script);
    master->bound_ = bound;
    return master;
  };
}

}  // namespace quillon
