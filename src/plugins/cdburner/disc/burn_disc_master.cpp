/*
 * Implements the disc master and recorder interfaces on top of the libburn library. The master
 * scans for drives once, on first use, and adds the configured pseudo-drives; Count and Item then
 * answer from that list. Recorders made by the master share the list and open a drive object only
 * when InitializeDiscRecorder is given one of its addresses. Until then, recorder calls that need
 * a drive throw EDiscError.
 */
#include "plugins/cdburner/disc/burn_disc_master.h"

#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>

#include "plugins/cdburner/disc/burn_drive.h"
#include "plugins/cdburner/disc/burn_writers.h"
#include "plugins/cdburner/disc/disc_error.h"
#include "plugins/cdburner/disc/media_profiles.h"

namespace quillon {

namespace {

struct TFoundDrive {
  std::string Address;
  std::optional<std::string> ProductId;  // none for a pseudo-drive until it is taken
};

// Shares ownership of the drive list, which keeps found_ valid after the master is destroyed.
// InitBurner depends on this: its master is local, while the chosen recorder lives on in the
// action.
class TBurnRecorder final : public IDiscRecorder {
 public:
  explicit TBurnRecorder(std::shared_ptr<const std::vector<TFoundDrive>> drives) : drives_(std::move(drives)) {}

  void InitializeDiscRecorder(const std::string& uniqueId) override {
    for (const TFoundDrive& found : *drives_) {
      // The address must match exactly, character by character. An unknown one throws below and
      // leaves an earlier binding as it was.
      if (found.Address != uniqueId) continue;
      found_ = &found;
      drive_ = std::make_unique<TBurnDrive>(found.Address);
      // Passes on a sink that was set before the drive existed; SetMessageSink covers the opposite
      // order.
      drive_->SetMessageSink(sink_);
      return;
    }
    throw EDiscError(kDiscErrorInvalidParameter, "No recorder has the identifier " + uniqueId);
  }
  std::vector<std::string> VolumePathNames() override { return {Found().Address}; }
  // A scanned drive answers from the list without being touched. For a pseudo-drive the list has
  // no product, so the drive itself is asked.
  std::string ProductId() override {
    if (Found().ProductId) return *found_->ProductId;
    return Drive().ProductId();
  }
  int64_t FreeMediaBlocks() override { return Drive().FreeBlocks(); }
  TMediumPlacement MediumPlacement() override {
    TMediumPlacement placement;
    placement.RewritesHead = IsOverwriteableProfile(Drive().Profile());
    placement.StartBlock = Drive().NextWritableBlock();
    return placement;
  }
  // The drive is grabbed first because libburn ejects as part of releasing a grabbed drive; the
  // true argument asks for that.
  void EjectMedia() override {
    Drive().Grab();
    Drive().Release(true);
  }
  // Loading is part of grabbing, so the drive is let go and then grabbed again with loading
  // requested. No release follows here.
  void CloseTray() override {
    Drive().Release(false);
    Drive().Grab(true);
  }
  // Both arguments are ignored; access comes from grabbing the drive.
  void AcquireExclusiveAccess(bool, const std::string&) override { Drive().Grab(); }
  void ReleaseExclusiveAccess() override { Drive().Release(false); }
  std::unique_ptr<IDiscDataWriter> CreateDataWriter() override { return NewBurnDataWriter(Drive()); }
  std::unique_ptr<IDiscEraser> CreateEraser() override { return NewBurnEraser(Drive()); }
  void SetMessageSink(TDiscMessageSink sink) override {
    sink_ = std::move(sink);
    if (drive_) drive_->SetMessageSink(sink_);
  }

 private:
  const TFoundDrive& Found() const {
    if (!found_) throw EDiscError(kDiscErrorInvalidParameter, "The recorder object is not initialised");
    return *found_;
  }
  // Found() is called for its check alone: it throws before an unset drive_ could be dereferenced.
  TBurnDrive& Drive() {
    Found();
    return *drive_;
  }

  std::shared_ptr<const std::vector<TFoundDrive>> drives_;
  const TFoundDrive* found_ = nullptr;
  std::unique_ptr<TBurnDrive> drive_;
  TDiscMessageSink sink_;
};

// Keeps one list for its whole life, so indexes from Count and Item stay consistent. Drives
// attached later are seen only by a new master.
class TBurnDiscMaster final : public IDiscMaster {
 public:
  explicit TBurnDiscMaster(std::vector<std::string> pseudoDrives) : pseudoDrives_(std::move(pseudoDrives)) {}

  int Count() override { return int(Drives().size()); }
  std::string Item(int index) override {
    if (index < 0 || index >= Count()) {
      throw EDiscError(kDiscErrorInvalidParameter, "No disc recorder at index " + std::to_string(index));
    }
    return Drives()[std::size_t(index)].Address;
  }
  std::unique_ptr<IDiscRecorder> CreateRecorder() override {
    // Makes sure the scan has happened, since the recorder would otherwise receive a null list.
    Drives();
    return std::make_unique<TBurnRecorder>(drives_);
  }

 private:
  const std::vector<TFoundDrive>& Drives() {
    if (!drives_) drives_ = std::make_shared<const std::vector<TFoundDrive>>(Scan());
    return *drives_;
  }

  std::vector<TFoundDrive> Scan() const {
    const burnlib::TLibrary& f = burnlib::Library();
    std::vector<TFoundDrive> found;
    burn::burn_drive_info* infos = nullptr;
    unsigned int count = 0;
    // The scan runs on a thread of the library's own and answers 0 until it has ended.
    while (f.burn_drive_scan(&infos, &count) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (unsigned int i = 0; i < count; ++i) {
      char address[BURN_DRIVE_ADR_LEN] = {};
      // A drive without a usable address is left out, so positions in the result can differ from
      // those of the scan.
      if (f.burn_drive_get_adr(&infos[i], address) <= 0) continue;
      // The product is a fixed-size array that may fill its space without a terminator, hence
      // strnlen. The text is copied because the library's records are freed below.
      found.push_back({address, std::string(infos[i].product, strnlen(infos[i].product, sizeof infos[i].product))});
    }
    if (infos) f.burn_drive_info_free(infos);
    for (const std::string& pseudo : pseudoDrives_) {
      bool known = false;
      // The comparison includes pseudo-drives already added, so an address configured twice, or
      // also found by the scan, is listed once.
      for (const TFoundDrive& drive : found) known = known || drive.Address == pseudo;
      if (!known) found.push_back({pseudo, std::nullopt});
    }
    // What the scan reported is not shown: no action is running to take it.
    TBurnDrive(std::string()).DrainMessages();
    return found;
  }

  std::vector<std::string> pseudoDrives_;
  std::shared_ptr<const std::vector<TFoundDrive>> drives_;
};

}  // namespace

// Only stores the addresses; the scan waits until the master is first asked for its drives.
std::unique_ptr<IDiscMaster> NewBurnDiscMaster(std::vector<std::string> pseudoDrives) {
  return std::make_unique<TBurnDiscMaster>(std::move(pseudoDrives));
}

}  // namespace quillon
