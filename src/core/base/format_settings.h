// The one set of conventions that numbers, money and dates are written and read with.
// Defaults are fixed (English names, "." decimal point) and never taken from the C locale.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace quillon {

struct FormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  char ListSeparator = ',';

  std::string CurrencyString = "$";
  // Position of the currency string: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
  uint8_t CurrencyFormat = 0;
  // Layout of negative amounts, 0 "($1)" to 15 "(1 $)".
  uint8_t NegCurrFormat = 0;
  uint8_t CurrencyDecimals = 2;

  char DateSeparator = '/';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "m/d/yyyy";
  std::string LongDateFormat = "dddd, mmmm d, yyyy";
  std::string ShortTimeFormat = "h:nn AMPM";
  std::string LongTimeFormat = "h:nn:ss AMPM";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";

  // Index 0 is January; for the day names index 0 is Sunday.
  std::array<std::string, 12> ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> LongMonthNames = {"January", "February", "March",     "April",
                                                "May",     "June",     "July",      "August",
                                                "September", "October", "November", "December"};
  std::array<std::string, 7> ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> LongDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                             "Thursday", "Friday", "Saturday"};

  // A two-digit year is placed in the century window that ends this many years after the
  // current year; 0 means the current century.
  int TwoDigitYearCenturyWindow = 50;
};

// The shared defaults above; immutable, safe to use from any thread.
const FormatSettings& DefaultFormatSettings();

}  // namespace quillon
