/*
 * Turns option texts into typed values and runs the callback that stores them. Invoke passes its
 * text to the callback, which for options built by the Make functions calls one of these
 * conversions and then the host's setter. A text that does not fit raises EConvertError, which
 * passes through Invoke to its caller.
 */
#include "libs/cmdline/option_definition.h"

#include <cmath>

#include "core/base/convert.h"
#include "core/base/exception.h"
#include "core/base/names.h"

namespace quillon::cmdline {
namespace {

// The empty text counts as true, so invoking a bool option without a value switches it on.
constexpr std::string_view kTrueStrings[] = {"True", "T", "+", "Yes", "Y", "On", "Enable", "Enabled", "1", "-1", ""};
constexpr std::string_view kFalseStrings[] = {"False", "F", "-", "No", "N", "Off", "Disable", "Disabled", "0"};

[[noreturn]] void RaiseOutOfRange(std::string_view text, std::string_view min, std::string_view max) {
  throw EConvertError("'" + std::string(text) + "' is out of range (" + std::string(min) + " to " +
                      std::string(max) + ")");
}

}  // namespace

bool StringToBoolean(std::string_view text) {
  for (std::string_view word : kTrueStrings)
    if (SameText(text, word)) return true;
  for (std::string_view word : kFalseStrings)
    if (SameText(text, word)) return false;
  throw EConvertError("Invalid value, not boolean");
}

int64_t StringToInteger(std::string_view text, int64_t min, int64_t max) {
  int64_t value = StrToInt64(text);
  if (value < min || value > max) RaiseOutOfRange(text, IntToStr(min), IntToStr(max));
  return value;
}

uint64_t StringToUnsigned(std::string_view text, uint64_t max) {
  int64_t value = StrToInt64(text);
  // The sign is tested before the cast, since -1 would otherwise become the largest unsigned
  // value. With max 255, "300" fails the second test.
  if (value < 0 || static_cast<uint64_t>(value) > max) RaiseOutOfRange(text, "0", UIntToStr(max));
  return static_cast<uint64_t>(value);
}

double StringToFloat(std::string_view text, double maxMagnitude) {
  double value = StrToFloat(text);
  // Catches finite doubles too large for a narrower type: 1e39 exceeds the float maximum of about
  // 3.4e38. Infinities and NaN skip the check.
  if (std::isfinite(value) && std::fabs(value) > maxMagnitude)
    throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
  return value;
}

std::size_t StringToEnumIndex(std::string_view text, const std::vector<std::string>& names) {
  // The first match wins, and its index also selects the value in MakeOption's parallel list.
  for (std::size_t i = 0; i < names.size(); ++i)
    if (SameText(text, names[i])) return i;
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  throw EConvertError("Invalid value, expected one of: " + list);
}

TOptionDefinition::TOptionDefinition(std::string longName, std::string shortName, std::string helpText,
                                     bool hasValue, bool isUnnamed, ApplyProc apply)
    : longName_(std::move(longName)),
      shortName_(std::move(shortName)),
      helpText_(std::move(helpText)),
      hasValue_(hasValue),
      isUnnamed_(isUnnamed),
      apply_(std::move(apply)) {}

void TOptionDefinition::Invoke(const std::string& value) {
  if (apply_) apply_(value);
  // Reached only when the callback returns; if it throws, the option is not marked as found. An
  // option without a callback is still marked.
  found_ = true;
}

}  // namespace quillon::cmdline
