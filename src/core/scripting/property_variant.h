// Reading and writing one published property as an automation value, with the type checks a
// script assignment must pass before anything is stored.
#pragma once

#include <memory>

#include "core/base/variant.h"

namespace quillon {

class TObject;
class TPropertyInfo;

// Booleans as Booleans, other enumerations and sets as their ordinal, dates as dates, string
// lists as their script object. holder keeps object alive: a string list's script object holds
// the list through it, so the list never outlives its holder.
TVariant PropertyToVariant(const TObject& object, const TPropertyInfo& property,
                           const std::shared_ptr<IInterface>& holder);

// Stores value into the property. Answers false, storing nothing, when the value does not fit
// the property: an empty value for a property that is not a variant, an enumeration ordinal or
// name that is no member, set bits beyond the members, an integer outside the property's range,
// a read-only property. A text that is no number for a number raises EConvertError. A string
// list takes a text as its lines, or the lines of another list's script object.
bool VariantToProperty(TObject& object, const TPropertyInfo& property, const TVariant& value);

}  // namespace quillon
