/*
 * Holds one recorder by its address and answers questions about it and its medium. Those queries
 * go through Grab, which acquires the drive once and then returns the held handle, so each can
 * reach the hardware and raise EDiscError. drive_ and infos_ are set and cleared together, and
 * after Release the next query takes the drive again. Library messages pass through DrainMessages,
 * and Fail turns the last failure among them into the exception.
 */
#include "plugins/cdburner/disc/burn_drive.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "plugins/cdburner/disc/disc_error.h"
#include "plugins/cdburner/disc/media_profiles.h"

namespace quillon {

namespace {

constexpr std::string_view kPseudoPrefix = "stdio:";
constexpr int kDriveBlockSize = 2048;

// Severities the library counts as a failure of the operation it reports on.
bool IsFailure(const char* severity) {
  for (const char* failure : {"SORRY", "FAILURE", "FATAL", "ABORT"}) {
    if (std::strcmp(severity, failure) == 0) return true;
  }
  return false;
}

}  // namespace

burn::burn_drive& TBurnDrive::Grab(bool load) {
  if (drive_) return *drive_;
  const burnlib::TLibrary& f = burnlib::Library();
  // The library takes a mutable char pointer, so it gets a terminated copy instead of address_
  // itself.
  std::vector<char> address(address_.begin(), address_.end());
  address.push_back('\0');
  burn::burn_drive_info* infos = nullptr;
  // Bit 0 loads the tray; without it a drive without a medium is refused.
  const int taken = f.isoburn_drive_aquire(&infos, address.data(), load ? 1 : 0);
  // infos_ is still null here, so Release would not free this array; it has to go before Fail
  // throws.
  if (taken <= 0 || !infos) {
    if (infos) f.burn_drive_info_free(infos);
    Fail(kDiscErrorRecorder, "The recorder " + address_ + " cannot be reached");
  }
  infos_ = infos;
  drive_ = infos[0].drive;
  DrainMessages();
  return *drive_;
}

// On success the recorder stays held, not just probed.
bool TBurnDrive::TryGrab() {
  try {
    Grab();
    return true;
  } catch (const EDiscError&) {
    return false;
  }
}

void TBurnDrive::Release(bool eject) noexcept {
  if (!drive_) return;
  const burnlib::TLibrary& f = burnlib::Library();
  // The drive belongs to the info array, so it is released before the array is freed.
  f.isoburn_drive_release(drive_, eject ? 1 : 0);
  f.burn_drive_info_free(infos_);
  drive_ = nullptr;
  infos_ = nullptr;
  DrainMessages();
}

std::string TBurnDrive::ProductId() {
  Grab();
  // The length is bounded by the field, so a product name that fills it without a terminator is
  // not read past its end.
  return std::string(infos_[0].product, strnlen(infos_[0].product, sizeof infos_[0].product));
}

int TBurnDrive::Profile() {
  burn::burn_drive& drive = Grab();
  int profile = 0;
  char name[80] = {};
  if (burnlib::Library().burn_disc_get_profile(&drive, &profile, name) <= 0) profile = 0;
  return profile;
}

burn::burn_disc_status TBurnDrive::Status() { return burnlib::Library().isoburn_disc_get_status(&Grab()); }

bool TBurnDrive::MediumSupported() {
  const burn::burn_disc_status status = Status();
  if (status == burn::BURN_DISC_BLANK || status == burn::BURN_DISC_APPENDABLE) return true;
  return (status == burn::BURN_DISC_FULL) && IsOverwriteableProfile(Profile());
}

int32_t TBurnDrive::PhysicalMediaType() {
  const burn::burn_disc_status status = Status();
  if (status == burn::BURN_DISC_EMPTY || status == burn::BURN_DISC_UNREADY) return 0;
  return PhysicalMediaTypeOfProfile(Profile());
}

int64_t TBurnDrive::NextWritableBlock() {
  int start = 0;
  int next = 0;
  if (burnlib::Library().isoburn_disc_track_lba_nwa(&Grab(), nullptr, 0, &start, &next) <= 0) {
    Fail(kDiscErrorRecorder, "The recorder " + address_ + " names no writable address on its medium");
  }
  return next;
}

// Bytes become whole blocks, rounded down: 5000 bytes give 2.
int64_t TBurnDrive::FreeBlocks() { return int64_t(burnlib::Library().burn_disc_available_space(&Grab(), nullptr)) / kDriveBlockSize; }

std::string TBurnDrive::PseudoDriveFile() const {
  // "stdio:/tmp/a.iso" gives "/tmp/a.iso"; "/dev/sr0" gives an empty string.
  if (address_.compare(0, kPseudoPrefix.size(), kPseudoPrefix) != 0) return {};
  return address_.substr(kPseudoPrefix.size());
}

std::string TBurnDrive::DrainMessages() {
  const burnlib::TLibrary& f = burnlib::Library();
  std::string failure;
  char minimum[] = "ALL";
  int code = 0;
  int osError = 0;
  std::vector<char> text(BURN_MSGS_MESSAGE_LEN, '\0');
  char severity[80] = {};
  // Each call takes one message off the queue, so a second drain does not report the same failure
  // again.
  while (f.burn_msgs_obtain(minimum, &code, text.data(), &osError, severity) > 0) {
    const std::string message(text.data());
    if (IsFailure(severity)) failure = message;
    if (sink_) sink_(message, std::strcmp(severity, "WARNING") == 0 ? TDiscNote::Warning : TDiscNote::Information);
  }
  return failure;
}

void TBurnDrive::Fail(uint32_t code, const std::string& fallback) {
  // Draining comes first because a failure queued by the library is preferred to the fallback
  // text.
  const std::string reported = DrainMessages();
  throw EDiscError(code, reported.empty() ? fallback : reported);
}

}  // namespace quillon
