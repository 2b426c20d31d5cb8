// One command-line option: its names, flags and help, and the typed setter that receives its
// value. Hosts declare options through TCommandDefinition::RegisterOption and friends.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/base/interface.h"

namespace quillon::cmdline {

// What the parser and the usage printer know of an option.
class IOptionDefinition : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{1EAA06BA-8FBF-43F8-86D7-9F5DE26C4E86}";

  virtual const std::string& GetLongName() const = 0;
  virtual const std::string& GetShortName() const = 0;
  // Whether the option must be followed by a value; a named option that takes none is a flag.
  virtual bool GetHasValue() const = 0;
  virtual void SetHasValue(bool value) = 0;
  virtual const std::string& GetHelpText() const = 0;
  virtual void SetHelpText(std::string value) = 0;
  virtual bool GetRequired() const = 0;
  virtual void SetRequired(bool value) = 0;
  // Shown as " +" after the option in usage text.
  virtual bool GetUsageMarker() const = 0;
  virtual void SetUsageMarker(bool value) = 0;
  // The value names a parameter file whose lines are parsed as further arguments.
  virtual bool GetIsOptionFile() const = 0;
  virtual void SetIsOptionFile(bool value) = 0;
  // A positional option: it has no long name and takes the argument in its place.
  virtual bool GetIsUnnamed() const = 0;
  // The last positional option of a command may take every further positional argument
  // ("PROJECT [LIST ...]"); any other one takes one.
  virtual bool GetRepeats() const = 0;
  virtual void SetRepeats(bool value) = 0;
};

// How the parser hands a value to an option.
class IOptionDefInvoke : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{580B5B40-CD7B-41B8-AE53-2C6890141FF0}";

  // Converts the text to the option's type and stores it; raises on a text that is no value
  // of that type.
  virtual void Invoke(const std::string& value) = 0;
  // Whether a value was stored since the last ClearFound.
  virtual bool WasFound() const = 0;
  virtual void ClearFound() = 0;
};

// The Boolean words of the command line: "True", "T", "+", "Yes", "Y", "On", "Enable",
// "Enabled", "1", "-1" and the empty text are true; "False", "F", "-", "No", "N", "Off",
// "Disable", "Disabled", "0" are false, in any letter case. Anything else raises
// EConvertError "Invalid value, not boolean".
bool StringToBoolean(std::string_view text);

// Integers (decimal or "$FF" hexadecimal, up to the 64-bit signed range) and floating-point
// numbers (decimal point ".") as the engine's conversions read them, range-checked for the
// option's type; raise EConvertError naming the text.
int64_t StringToInteger(std::string_view text, int64_t min, int64_t max);
uint64_t StringToUnsigned(std::string_view text, uint64_t max);
double StringToFloat(std::string_view text, double maxMagnitude);

// Index of the name that equals text without regard to ASCII letter case; raises
// EConvertError listing the names when none does.
std::size_t StringToEnumIndex(std::string_view text, const std::vector<std::string>& names);

// Member names of an enumeration as the command line spells them.
template <class E>
using TEnumNames = std::vector<std::pair<std::string, E>>;

// The text-to-type conversion of each supported option type.
template <class T>
T OptionValueFromString(const std::string& text) {
  if constexpr (std::is_same_v<T, std::string>) {
    return text;
  } else if constexpr (std::is_same_v<T, bool>) {
    return StringToBoolean(text);
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    return static_cast<T>(StringToInteger(text, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
  } else if constexpr (std::is_integral_v<T>) {
    return static_cast<T>(StringToUnsigned(text, std::numeric_limits<T>::max()));
  } else if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(StringToFloat(text, static_cast<double>(std::numeric_limits<T>::max())));
  } else {
    static_assert(!sizeof(T), "option type needs a conversion: string, bool, integer or floating point; an enum needs its member names");
  }
}

// The one option class: names and flags, plus a callback that converts and stores a value.
class TOptionDefinition final : public IOptionDefinition, public IOptionDefInvoke {
 public:
  using ApplyProc = std::function<void(const std::string&)>;

  TOptionDefinition(std::string longName, std::string shortName, std::string helpText, bool hasValue,
                    bool isUnnamed, ApplyProc apply);

  const std::string& GetLongName() const override { return longName_; }
  const std::string& GetShortName() const override { return shortName_; }
  bool GetHasValue() const override { return hasValue_; }
  void SetHasValue(bool value) override { hasValue_ = value; }
  const std::string& GetHelpText() const override { return helpText_; }
  void SetHelpText(std::string value) override { helpText_ = std::move(value); }
  bool GetRequired() const override { return required_; }
  void SetRequired(bool value) override { required_ = value; }
  bool GetUsageMarker() const override { return usageMarker_; }
  void SetUsageMarker(bool value) override { usageMarker_ = value; }
  bool GetIsOptionFile() const override { return isOptionFile_; }
  void SetIsOptionFile(bool value) override { isOptionFile_ = value; }
  bool GetIsUnnamed() const override { return isUnnamed_; }
  bool GetRepeats() const override { return repeats_; }
  void SetRepeats(bool value) override { repeats_ = value; }

  void Invoke(const std::string& value) override;
  bool WasFound() const override { return found_; }
  void ClearFound() override { found_ = false; }

 private:
  std::string longName_;
  std::string shortName_;
  std::string helpText_;
  bool hasValue_;
  bool isUnnamed_;
  bool required_ = false;
  bool usageMarker_ = false;
  bool isOptionFile_ = false;
  bool repeats_ = false;
  bool found_ = false;
  ApplyProc apply_;
};

// A named option of type T whose converted value goes to setter. Flags (bool) take no value
// unless told otherwise; every other type does.
template <class T>
std::shared_ptr<TOptionDefinition> MakeOption(std::string longName, std::string shortName, std::string helpText,
                                              std::function<void(const T&)> setter) {
  auto apply = [setter = std::move(setter)](const std::string& text) { setter(OptionValueFromString<T>(text)); };
  return std::make_shared<TOptionDefinition>(std::move(longName), std::move(shortName), std::move(helpText),
                                             !std::is_same_v<T, bool>, false, std::move(apply));
}

// A named option whose value is one of an enumeration's member names.
template <class E>
  requires std::is_enum_v<E>
std::shared_ptr<TOptionDefinition> MakeOption(std::string longName, std::string shortName, std::string helpText,
                                              TEnumNames<E> names, std::function<void(const E&)> setter) {
  std::vector<std::string> texts;
  std::vector<E> values;
  for (auto& [text, value] : names) {
    texts.push_back(std::move(text));
    values.push_back(value);
  }
  auto apply = [texts = std::move(texts), values = std::move(values),
                setter = std::move(setter)](const std::string& text) { setter(values[StringToEnumIndex(text, texts)]); };
  return std::make_shared<TOptionDefinition>(std::move(longName), std::move(shortName), std::move(helpText), true,
                                             false, std::move(apply));
}

// A positional option; name is what usage text and errors show in angle brackets.
template <class T>
std::shared_ptr<TOptionDefinition> MakeUnNamedOption(std::string name, std::string helpText,
                                                     std::function<void(const T&)> setter) {
  auto apply = [setter = std::move(setter)](const std::string& text) { setter(OptionValueFromString<T>(text)); };
  return std::make_shared<TOptionDefinition>(std::string(), std::move(name), std::move(helpText), false, true,
                                             std::move(apply));
}

}  // namespace quillon::cmdline
