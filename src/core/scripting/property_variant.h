// Reading and writing one published property as an automation value, with the type checks a
// script assignment must pass before anything is stored.
#pragma once

#include "core/base/variant.h"

namespace quillon {

class TObject;
class TPropertyInfo;

// Booleans as Booleans, other enumerations and sets as their ordinal, dates as dates, string
// lists as their text.
TVariant PropertyToVariant(const TObject& object, const TPropertyInfo& property);

// Stores value into the property. Answers false, storing nothing, when the value does not fit
// the property: an empty value for a property that is not a variant, an enumeration ordinal or
// name that is no member, set bits beyond the members, an integer outside the property's range,
// a read-only property. A text that is no number for a number raises EConvertError.
bool VariantToProperty(TObject& object, const TPropertyInfo& property, const TVariant& value);

}  // namespace quillon
