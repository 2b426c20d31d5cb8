#include "plugins/file/files/dos_file_time.h"

#include <ctime>

namespace quillon {

std::optional<int64_t> ReplaceDosDateTime(int64_t writeTimeNs, TDateTime value, bool date, bool time) {
  constexpr int64_t kSecond = 1'000'000'000;
  time_t seconds = static_cast<time_t>(writeTimeNs / kSecond - (writeTimeNs % kSecond < 0 ? 1 : 0));
  struct tm local {};
  if (::localtime_r(&seconds, &local) == nullptr) return std::nullopt;
  if (date) {
    int year = 0, month = 0, day = 0;
    DecodeDate(value, year, month, day);
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
  }
  if (time) {
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    DecodeTime(value, hour, minute, second, millisecond);
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
  }
  local.tm_sec -= local.tm_sec % 2;
  const int year = local.tm_year + 1900;
  if (year < 1980 || year > 2107) return std::nullopt;
  local.tm_isdst = -1;
  const time_t result = ::mktime(&local);
  if (result == time_t(-1)) return std::nullopt;
  return int64_t(result) * kSecond;
}

}  // namespace quillon
