// Date-time helpers that outside tools' texts need: exact parsing against a format, the
// current UTC time, and ISO 8601 text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/base/datetime.h"

namespace quillon {

struct TDateTimeUtils {
  // Reads text that must match format exactly: M, d, h, n, s, y (case-sensitive) with one or
  // two letters read 1 to 2 or exactly 2 digits, yyyy (or yyyyy) 4 digits, yy and y a year
  // completed with the current century or decade and moved back 100 years when it lies after
  // the pivot (pivots 0 to 99 count from the current year). Other characters must appear as
  // they are. Year, month and day are required; hour, minute and second are optional.
  // Never raises: every problem answers false.
  static bool TryStrToDateExact(std::string_view text, std::string_view format, int pivotYear, TDateTime& value);
  // The same with the current year given.
  static bool TryStrToDateExact(std::string_view text, std::string_view format, int pivotYear, TDateTime& value,
                                int currentYear);

  // Runs of one repeated format letter and runs of other characters:
  // "yyyy-MM-dd hh:nn" gives yyyy, -, MM, -, dd, " ", hh, :, nn.
  static std::vector<std::string> TokenizeFormat(std::string_view format);

  // Reads between fewest and most characters at the 1-based UTF-16 position as an integer
  // (blanks, a sign and a hexadecimal prefix allowed), taking the longest reading that stays
  // within smallest..largest before a reading fails; moves the position past it. False, and
  // nothing moves, when no reading qualifies.
  static bool ReadDigitString(std::string_view text, int& position, int fewest, int most, int smallest,
                              int largest, int& value);

  // The system clock's UTC date and time to the millisecond, and the UTC date.
  static TDateTime UtcNow();
  static TDateTime UtcToday();

  // "yyyy-mm-ddThh:nn:ss.zzzZ"; a local value (inputIsUTC false) carries the local offset,
  // such as "+10:00", in place of "Z" unless it is zero. The value itself is not shifted.
  static std::string DateToISO8601(TDateTime value, bool inputIsUTC);
};

}  // namespace quillon
