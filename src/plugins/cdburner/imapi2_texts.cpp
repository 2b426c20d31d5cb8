/*
 * Translates numbers from the disc recorder interface into text through constant tables and one
 * switch. Media types and write actions are used directly as array positions after a range check,
 * media states are matched as whole values, and result codes are found by binary search in a
 * sorted table. That order is checked at compile time, because the search depends on it. Unknown
 * input does not fail: it gives a fallback text or, for write actions, an empty string. The tables
 * are never changed, so the functions share no mutable state.
 */
#include "plugins/cdburner/imapi2_texts.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <string_view>

namespace quillon {

namespace imapi2 {

namespace {

// One row of the result code table. The text is a view of a string literal, which lives as long as
// the program, so rows can share a sentence without copying it.
struct TCodeText {
  // Unsigned on purpose of the order: the codes starting 0x80AA and 0xC0AA have the top bit set,
  // and as signed numbers they would sort before those starting 0x00AA.
  uint32_t Code;
  std::string_view Text;
};

// Shared by five codes, one in each of the ranges 02, 04, 05, 06 and 09, so a change of wording
// here reaches them all.
constexpr std::string_view kClientName = "The client name is not valid.";
// Shared by two track-at-once codes, 0xC0AA0506 and 0xC0AA0507, and two raw-mode codes, 0xC0AA0606
// and 0xC0AA0607.
constexpr std::string_view kBlankCDOnly = "Only blank CD-R/RW media is supported.";
// Shared by the neighbouring codes 0xC0AA020D and 0xC0AA020E; the text alone does not tell which
// of them was reported.
constexpr std::string_view kTimedOut = "The device did not complete the command in the time allowed.";

// Sorted by code, so a lookup is a binary search.
constexpr std::array kCodes = {
    TCodeText{0x00AA0004, "The requested write speed was not supported by the drive and the speed was adjusted."},
    TCodeText{0x00AA0005, "The requested rotation type was not supported by the drive and the rotation type was adjusted."},
    TCodeText{0x00AA0006, "Neither the requested write speed nor the rotation type was supported by the drive, and both were adjusted."},
    TCodeText{0x00AA0200, "The device accepted the command but returned sense data that describes a problem."},
    TCodeText{0x00AA0302, "The track index was already set at that position."},
    TCodeText{0x00AA0A08, "There is no write in progress to report on."},
    TCodeText{0x80AA0900, "The recorder is in use by another application or operation."},
    TCodeText{0x80AA0901, "An erase can use only one recorder at a time."},
    TCodeText{0x80AA0902, "The drive could not report the disc's information."},
    TCodeText{0x80AA0903, "The drive could not report its capabilities."},
    TCodeText{0x80AA0904, "The drive reported that the media is not erasable."},
    TCodeText{0x80AA0905, "The drive failed the erase command."},
    TCodeText{0x80AA0906, "The erase took longer than one hour, so the media may not be usable."},
    TCodeText{0x80AA0907, "The drive answered unexpectedly while erasing the media."},
    TCodeText{0x80AA0908, "The drive could not spin up the media."},
    TCodeText{0x80AA0A00, "The raw image is read-only and cannot be changed."},
    TCodeText{0x80AA0A01, "No more tracks can be added to the raw image."},
    TCodeText{0x80AA0A02, "The requested sector type is not supported in a raw image."},
    TCodeText{0x80AA0A03, "The raw image holds no tracks."},
    TCodeText{0x80AA0A04, "Tracks have already been added to the raw image, so the setting can no longer change."},
    TCodeText{0x80AA0A05, "The raw image has too little space left for the track."},
    TCodeText{0x80AA0A06, "No more indexes can be added to the track."},
    TCodeText{0x80AA0A07, "The track index was not found."},
    TCodeText{0x80AA0A09, "The index at the start of a track cannot be cleared."},
    TCodeText{0xC0AA0002, "The request was canceled."},
    TCodeText{0xC0AA0003, "The request needs a disc recorder to be selected first."},
    TCodeText{0xC0AA0007, "The disc did not pass burn verification and may contain corrupt data or be unusable."},
    TCodeText{0xC0AA0201, "The device does not support the requested mode page."},
    TCodeText{0xC0AA0202, "There is no media in the device."},
    TCodeText{0xC0AA0203, "The media is not compatible with the device or its format is unknown."},
    TCodeText{0xC0AA0204, "The media is inserted upside down."},
    TCodeText{0xC0AA0205, "The drive is becoming ready; try again shortly."},
    TCodeText{0xC0AA0206, "The media is being formatted; try again shortly."},
    TCodeText{0xC0AA0207, "The drive is busy; try again shortly."},
    TCodeText{0xC0AA0208, "The drive reported that the combination of parameters given is not valid."},
    TCodeText{0xC0AA0209, "The media is write protected."},
    TCodeText{0xC0AA020A, "The device does not support the requested feature."},
    TCodeText{0xC0AA020B, "The device supports the requested feature, but it is not current."},
    TCodeText{0xC0AA020C, "The drive cannot report its configuration."},
    TCodeText{0xC0AA020D, kTimedOut},
    TCodeText{0xC0AA020E, kTimedOut},
    TCodeText{0xC0AA020F, "The media's rated speed does not match the speeds the drive supports."},
    TCodeText{0xC0AA0210, "The device associated with this recorder during the last operation has been exclusively locked, causing this operation to failed."},
    TCodeText{0xC0AA0211, kClientName},
    TCodeText{0xC0AA02FF, "The media is not formatted."},
    TCodeText{0xC0AA0300, "The device sent a response that could not be understood."},
    TCodeText{0xC0AA0301, "The write failed because data did not reach the drive fast enough."},
    TCodeText{0xC0AA0400, "A write is already in progress."},
    TCodeText{0xC0AA0401, "No write is currently in progress."},
    TCodeText{0xC0AA0402, "The request is not valid for the current state of the media."},
    TCodeText{0xC0AA0403, "The stream given to write is not supported."},
    TCodeText{0xC0AA0404, "The provided stream to write is too large for the currently inserted media."},
    TCodeText{0xC0AA0405, "Overwriting non-blank media is not allowed without the ForceOverwrite property set to VARIANT_TRUE."},
    TCodeText{0xC0AA0406, "The media in the drive is not supported by the data writer."},
    TCodeText{0xC0AA0407, "The recorder is not supported by the data writer."},
    TCodeText{0xC0AA0408, kClientName},
    TCodeText{0xC0AA0500, "A track-at-once write is already in progress."},
    TCodeText{0xC0AA0501, "No track-at-once write is currently in progress."},
    TCodeText{0xC0AA0502, "The media has not been prepared for track-at-once writing."},
    TCodeText{0xC0AA0503, "The media has already been prepared for track-at-once writing."},
    TCodeText{0xC0AA0504, "The value can only be read while blank media is in the drive."},
    TCodeText{0xC0AA0505, "A blank disc has no table of contents to read."},
    TCodeText{0xC0AA0506, kBlankCDOnly},
    TCodeText{0xC0AA0507, kBlankCDOnly},
    TCodeText{0xC0AA0508, "There is not enough space left on the media for the track."},
    TCodeText{0xC0AA0509, "No recorder has been chosen for the track-at-once write."},
    TCodeText{0xC0AA050A, "The international standard recording code given is not valid."},
    TCodeText{0xC0AA050B, "The media catalog number given is not valid."},
    TCodeText{0xC0AA050C, "The audio stream given is not supported for track-at-once writing."},
    TCodeText{0xC0AA050D, "The recorder does not support track-at-once writing."},
    TCodeText{0xC0AA050E, "The recorder cannot write the media in the drive track at once."},
    TCodeText{0xC0AA050F, kClientName},
    TCodeText{0xC0AA0600, "A raw-mode write is already in progress."},
    TCodeText{0xC0AA0601, "No raw-mode write is currently in progress."},
    TCodeText{0xC0AA0602, "The media has not been prepared for raw-mode writing."},
    TCodeText{0xC0AA0603, "The media has already been prepared for raw-mode writing."},
    TCodeText{0xC0AA0604, kClientName},
    TCodeText{0xC0AA0606, kBlankCDOnly},
    TCodeText{0xC0AA0607, kBlankCDOnly},
    TCodeText{0xC0AA0609, "There is not enough space on the media for the raw image."},
    TCodeText{0xC0AA060A, "No recorder has been chosen for the raw-mode write."},
    TCodeText{0xC0AA060D, "The raw image stream given is not supported."},
    TCodeText{0xC0AA060E, "The recorder does not support the requested data block type."},
    TCodeText{0xC0AA060F, "The lead-in of the raw image stream is too short."},
    TCodeText{0xC0AA0610, "The recorder does not support raw-mode writing."},
    TCodeText{0xC0AA0909, "The recorder does not support erasing media."},
    TCodeText{0xC0AA090A, "The recorder cannot erase the media in the drive."},
    TCodeText{0xC0AA090B, kClientName},
};

// Compares each row with the one before it, starting at the second. Being constexpr, it can run
// inside the static_assert below and costs nothing when the program runs.
constexpr bool SortedByCode() {
  for (std::size_t i = 1; i < kCodes.size(); ++i) {
    // Equal codes are refused as well as descending ones: with a duplicate, the lookup would find
    // the first row and never reach the second.
    if (kCodes[i - 1].Code >= kCodes[i].Code) return false;
  }
  return true;
}
// A new row put in the wrong place stops the build here, instead of making GetIMAPIErrorString
// miss codes that are in the table.
static_assert(SortedByCode());

// The position is the media type's number, so 2 is CD-R and 19 is the last entry. Inserting or
// reordering texts would rename the types after that point. Entry 0 also serves as the fallback of
// GetMediaTypeString. The size is fixed at 20: an extra text does not compile, but a missing one
// would leave an empty view at the end.
constexpr std::array<std::string_view, 20> kMediaTypes = {
    "Unknown Media Type", "CD-ROM",           "CD-R",
    "CD-RW",              "DVD ROM",          "DVD-RAM",
    "DVD+R",              "DVD+RW",           "DVD+R Dual Layer",
    "DVD-R",              "DVD-RW",           "DVD-R Dual Layer",
    "Disk",               "DVD+RW DL",        "HD DVD-ROM",
    "HD DVD-R",           "HD DVD-RAM",       "Blu-ray DVD (BD-ROM)",
    "Blu-ray media",      "Blu-ray Rewritable media"};

// The position is the action's number: 0 is Validating Media, 4 is Writing Data and 7 is
// Verifying. As with the media types, the order must not change.
constexpr std::array<std::string_view, 8> kWriteActions = {
    "Validating Media",  "Formatting Media", "Initializing Hardware", "Calibrating Power",
    "Writing Data",      "Finalization",     "Completed",             "Verifying"};

}  // namespace

// The cast hands on the enumerator's own number, so reordering the names in the enum would change
// the level that callers receive.
int32_t GetBurnVerificationLevel(TIMAPI2BurnVerificationLevel level) { return static_cast<int32_t>(level); }

std::string GetMediaTypeString(int32_t mediaType) {
  // The negative test has to come before the conversion to size_t, where -1 would turn into a huge
  // index. The bound follows the table's size, so 19 is still looked up and 20 gets the fallback.
  if (mediaType < 0 || mediaType >= int32_t(kMediaTypes.size())) return std::string(kMediaTypes[0]);
  return std::string(kMediaTypes[std::size_t(mediaType)]);
}

std::string FormatDataWriteActionToString(int32_t action) {
  // There is no neutral entry in this table, since 0 is a real action, so an unknown number gives
  // an empty string that the caller can test for.
  if (action < 0 || action >= int32_t(kWriteActions.size())) return {};
  return std::string(kWriteActions[std::size_t(action)]);
}

// The cases are single bits apart from 0 and the two masks. A combination has no case of its own:
// 6, which is Blank (2) with Appendable (4), gives the default text. A caller that wants the
// separate states must pass them one bit at a time.
std::string MediaStateToString(int32_t state) {
  switch (state) {
    // Zero is a known value with its own text, distinct from the default's "Unknown media state".
    case 0: return "Unknown";
    case 1: return "Randomly Writable";
    case 2: return "Blank";
    case 4: return "Appendable";
    case 8: return "Final Session";
    // The four low bits together: 1 + 2 + 4 + 8.
    case 15: return "InformationalMask";
    case 1024: return "DAMAGED";
    case 2048: return "Erase Required";
    case 4096: return "Non Empty_Session";
    case 8192: return "Write Protected";
    case 16384: return "Finalized";
    case 32768: return "Unsupported Media";
    // The six high bits together, from 1024 up to 32768; any smaller set of them falls to the
    // default.
    case 64512: return "Unsupported Mask";
    default: return "Unknown media state";
  }
}

std::string GetIMAPIErrorString(uint32_t code) {
  // Finds the first row whose code is not below the one asked for, which is either the match or
  // the place where it would stand.
  const auto it = std::lower_bound(kCodes.begin(), kCodes.end(), code,
                                   [](const TCodeText& row, uint32_t value) { return row.Code < value; });
  // The end must be tested before the row is read, as a code above the last one, such as
  // 0xFFFFFFFF, leaves no row to look at. The comparison then rejects gaps: 0xC0AA0605 stops at
  // the row of 0xC0AA0606 and goes on to the unknown text.
  if (it != kCodes.end() && it->Code == code) return std::string(it->Text);
  // Eight digits and the terminating null; a 32-bit value never needs more.
  char digits[9];
  // The zero padding keeps small codes at full width, so 5 is shown as 00000005.
  std::snprintf(digits, sizeof digits, "%08X", code);
  return "Unknown Error : 0x" + std::string(digits);
}

// Counts rows, not different sentences, since several codes share a text.
int KnownErrorCodeCount() { return int(kCodes.size()); }

}  // namespace imapi2

}  // namespace quillon
