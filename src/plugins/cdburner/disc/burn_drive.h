// One recorder as the recorder library reaches it, by its address: taken on the first operation
// that needs it and given back when the object goes; the medium's status, profile and next
// writable block; and the library's messages, handed to a sink as each operation ends.
#pragma once

#include <cstdint>
#include <string>

#include "plugins/cdburner/disc/burn_library.h"
#include "plugins/cdburner/disc/disc_master.h"

namespace quillon {

class TBurnDrive {
 public:
  explicit TBurnDrive(std::string address) : address_(std::move(address)) {}
  ~TBurnDrive() { Release(false); }
  TBurnDrive(const TBurnDrive&) = delete;
  TBurnDrive& operator=(const TBurnDrive&) = delete;

  const std::string& Address() const { return address_; }
  void SetMessageSink(TDiscMessageSink sink) { sink_ = std::move(sink); }

  // Takes the recorder when it is not held (loading the tray when asked); raises EDiscError.
  burn::burn_drive& Grab(bool load = false);
  bool Held() const { return drive_ != nullptr; }
  // Whether the recorder is held or can be taken now; a writer asks it as its support check.
  bool TryGrab();
  // Gives the recorder back, ejecting the medium when asked; nothing when it is not held.
  void Release(bool eject) noexcept;

  std::string ProductId();
  int Profile();
  // As the session reader sees it: a medium overwritten in place and holding an image counts as
  // appendable.
  burn::burn_disc_status Status();
  // A medium this layer writes: blank, appendable, or overwritten in place.
  bool MediumSupported();
  int32_t PhysicalMediaType();
  int64_t NextWritableBlock();
  int64_t FreeBlocks();
  // The file behind a pseudo-drive ("stdio:<file>"); empty for a real drive.
  std::string PseudoDriveFile() const;

  // Hands the queued messages to the sink; answers the last failure among them, if any.
  std::string DrainMessages();
  [[noreturn]] void Fail(uint32_t code, const std::string& fallback);

 private:
  std::string address_;
  burn::burn_drive_info* infos_ = nullptr;
  burn::burn_drive* drive_ = nullptr;
  TDiscMessageSink sink_;
};

}  // namespace quillon
