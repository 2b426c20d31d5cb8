// ISO 8601 texts of timestamp scalars and the date-time values they stand for. A date-time
// counts days since 1899-12-30 with the time of day as the fraction; the local zone is the
// process's (TZ).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillon::yaml {

using TDateTime = double;

class TYAMLDateUtils {
 public:
  // Dates with or without hyphens, an optional time ("T", "t" or a blank before it) with an
  // optional fraction, and an optional zone ("Z", +hh, +hhmm, +hh:mm). Empty text gives 0.
  static TDateTime ISO8601StrToLocalDateTime(std::string_view text);
  static TDateTime ISO8601StrToUTCDateTime(std::string_view text);
  // "YYYY-MM-DDThh:nn:ss[.zzz]" and the zone: the local offset ("+01:00", nothing for 0) or
  // "Z". The value itself is not converted. The value 0 gives empty text.
  static std::string LocalDateToISO8601Str(TDateTime value);
  static std::string UTCDateToISO8601Str(TDateTime value);
};

// Calendar arithmetic on date-time values (EConvertError "Invalid argument to date encode"
// and "Invalid argument to time encode" for impossible parts).
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
// Adds a time of day to a date: before 1899-12-30 the fraction counts away from zero.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);
struct TDateTimeParts {
  int Year, Month, Day, Hour, Minute, Second, Millisecond;
};
TDateTimeParts DecodeDateTime(TDateTime value);

}  // namespace quillon::yaml
