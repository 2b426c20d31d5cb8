// The property rules every project format shares: which published properties are read and
// written, and the text each kind of value is stored as.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/reflection/property_info.h"
#include "core/utils/crypto_utils.h"

namespace quillon {

class TClassInfo;
class TEnumTypeInfo;
class TObject;

// Asked of every member a file sets, so it is here where the compiler can inline it.
inline bool IsTextKind(TTypeKind kind) {
  return kind == TTypeKind::tkString || kind == TTypeKind::tkLString || kind == TTypeKind::tkWString ||
         kind == TTypeKind::tkUString;
}

// The published, writable property of the object's class by name (any case); none otherwise.
const TPropertyInfo* FindStoredProperty(const TObject& object, std::string_view name);
const TPropertyInfo* FindStoredProperty(const TClassInfo& cls, std::string_view name);

// The ordinal stored text sets an enumeration to: the text's registered alias (then the alias
// of that, as the conversion looks it up too), or true or false for a flag; none when the text
// names no member.
std::optional<int64_t> EnumOrdinalFromText(const TEnumTypeInfo& type, std::string_view text);

// Sets the property from stored text: enumeration values through their registered aliases,
// then the conversion of its kind. Raises what the conversion raises.
void SetPropertyFromText(TObject& object, const TPropertyInfo& property, const std::string& value);

// One value as a writer stores it.
struct TStoredValue {
  enum class Form { Text, Script, Strings, Ordinal, Number };
  std::string text;
  Form form = Form::Text;
};

// The value a writer stores for the property, or none when it is not written: not published,
// readable and writable, not stored for the object, an empty text or list, an ordinal equal to
// its default, an object or a variant. An ordinal without a declared default is compared with
// undeclaredDefault (never equal when none). Texts marked enciphered are enciphered here.
std::optional<TStoredValue> StoredPropertyValue(TObject& object, const TPropertyInfo& property,
                                                TCryptoAlgorithm algorithm,
                                                std::optional<int64_t> undeclaredDefault);

}  // namespace quillon
