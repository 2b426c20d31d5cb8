// Dates written with an English month name, as the language reads them in the US locale:
// "January 15, 2024", "Jan 15 2024", "15-Jan-2024", "15 January 2024", each optionally
// followed by a time ("Jan 15 2024 10:30 AM").
#pragma once

#include <string_view>

namespace quillon::vbscript {

// True and the date (days since 1899-12-30) when text is such a date.
bool ParseMonthNameDate(std::string_view text, double& value);

}  // namespace quillon::vbscript
