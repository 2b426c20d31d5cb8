/*
 * Packs a UTC time, first turned into local time, into the 32-bit date and time of directory
 * listings, and unpacks such a value into a TDateTime.
 */
#include "core/variables/filesets/packed_file_time.h"

#include <ctime>

namespace quillon {

int32_t PackFileTime(int64_t unixSecondsUtc) {
  const time_t t = static_cast<time_t>(unixSecondsUtc);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return -1;
  const int year = local.tm_year + 1900;
  if (year < 1980 || year > 2107) return -1;
  const uint32_t date = (uint32_t(year - 1980) << 9) | (uint32_t(local.tm_mon + 1) << 5) | uint32_t(local.tm_mday);
  const uint32_t time = (uint32_t(local.tm_hour) << 11) | (uint32_t(local.tm_min) << 5) | uint32_t(local.tm_sec / 2);
  // Years from 2044 on set the top bit and give negative results, but none equals -1, whose month
  // field would be 15.
  return static_cast<int32_t>((date << 16) | time);
}

TDateTime PackedFileTimeToDateTime(int32_t packed) {
  const auto bits = static_cast<uint32_t>(packed);
  const uint32_t date = bits >> 16, time = bits & 0xFFFF;
  TDateTime d = 0, t = 0;
  if (!TryEncodeDate(int(date >> 9) + 1980, int((date >> 5) & 15), int(date & 31), d)) return -1;
  if (!TryEncodeTime(int(time >> 11), int((time >> 5) & 63), int(time & 31) * 2, 0, t)) return -1;
  return d + t;
}

}  // namespace quillon
