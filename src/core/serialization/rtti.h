// Reads and writes an object's published properties as text, for property sets, property
// logging and copying, and the project readers and writers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class TEnumTypeInfo;
class TObject;
class TPropertyInfo;

// True for the Boolean types (Boolean, ByteBool, WordBool, LongBool); false for none.
bool IsBoolType(const TEnumTypeInfo* type);

// The property's value as text; an absent property, a kind without a text form or any
// failure while reading gives the empty text.
std::string GetPropAsString(const TObject& object, const TPropertyInfo* property);

// Sets the property from text by its kind; an absent property does nothing. Texts that are no
// value of the kind leave the property unchanged or zero it, as each kind does; only a
// floating-point text that is no number raises (EConvertError).
void SetPropAsString(TObject& object, const TPropertyInfo* property, std::string_view text);

// The object's published properties, events left out, in declaration order or by name.
std::vector<const TPropertyInfo*> GetPropertyList(const TObject& object, bool sorted);

namespace TValueUtils {
// A property's value as text by its kind; string lists give their text, other objects and
// interfaces the empty text; a kind without a text form raises
// "Unable to convert value to string " followed by the type's name.
std::string ValueToString(const TObject& object, const TPropertyInfo& property);
}  // namespace TValueUtils

}  // namespace quillon
