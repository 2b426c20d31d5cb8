#include "core/project/formats/property_text.h"

#include "core/base/convert.h"
#include "core/base/reflection/class_info.h"
#include "core/base/reflection/enum_info.h"
#include "core/base/string_list.h"
#include "core/serialization/rtti.h"
#include "core/serialization/serialization_registry.h"

namespace quillon {

const TPropertyInfo* FindStoredProperty(const TObject& object, std::string_view name) {
  return FindStoredProperty(object.ClassType(), name);
}

const TPropertyInfo* FindStoredProperty(const TClassInfo& cls, std::string_view name) {
  const TPropertyInfo* property = cls.FindProperty(name);
  if (property == nullptr || !property->IsPublished() || !property->IsWritable()) return nullptr;
  return property;
}

std::optional<int64_t> EnumOrdinalFromText(const TEnumTypeInfo& type, std::string_view text) {
  const std::string alias = TSerializationRegistry::GetEnumValueAlias(type, text);
  if (IsBoolType(&type)) {
    bool value = false;
    if (!TryStrToBool(alias, value)) return std::nullopt;
    return value ? 1 : 0;
  }
  if (auto ordinal = type.OrdinalOf(TSerializationRegistry::GetEnumValueAlias(type, alias))) return *ordinal;
  return std::nullopt;
}

void SetPropertyFromText(TObject& object, const TPropertyInfo& property, const std::string& value) {
  if (property.Kind() == TTypeKind::tkEnumeration && property.EnumType() != nullptr) {
    if (!property.IsWritable()) return;
    if (auto ordinal = EnumOrdinalFromText(*property.EnumType(), value)) property.SetOrd(object, *ordinal);
    return;
  }
  // A text goes to the setter as it is, not copied once more on the way.
  if (IsTextKind(property.Kind())) {
    if (property.IsWritable()) property.SetStr(object, value);
    return;
  }
  SetPropAsString(object, &property, value);
}

std::optional<TStoredValue> StoredPropertyValue(TObject& object, const TPropertyInfo& property,
                                                TCryptoAlgorithm algorithm,
                                                std::optional<int64_t> undeclaredDefault) {
  using Form = TStoredValue::Form;
  if (!property.IsPublished() || !property.IsReadable() || !property.IsWritable() || !property.IsStored(object))
    return std::nullopt;
  switch (property.Kind()) {
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString: {
      std::string text = property.GetStr(object);
      if (text.empty()) return std::nullopt;
      if (const auto& key = property.SerializeEncrypted()) {
        text = key->empty() ? TCryptoUtils::EncryptString(algorithm, text)
                            : TCryptoUtils::EncryptStringWithKey(algorithm, text, *key);
      }
      return TStoredValue{std::move(text), property.TypeName() == "TScriptProperty" ? Form::Script : Form::Text};
    }
    case TTypeKind::tkClass: {
      if (property.TypeName() != "TStrings") return std::nullopt;
      TStringList* list = property.GetStrings(object);
      if (list == nullptr) return std::nullopt;
      // Files hold CR LF after every line, whatever the list's own line break.
      std::string text;
      for (int i = 0; i < list->Count(); ++i) {
        text += (*list)[i];
        text += "\r\n";
      }
      if (text.empty()) return std::nullopt;
      return TStoredValue{std::move(text), Form::Strings};
    }
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64:
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
    case TTypeKind::tkEnumeration: {
      const int64_t value = property.GetOrd(object);
      const std::optional<int64_t> defaultValue = property.Default() ? property.Default() : undeclaredDefault;
      if (defaultValue && *defaultValue == value) return std::nullopt;
      if (property.Kind() == TTypeKind::tkEnumeration && IsBoolType(property.EnumType()))
        return TStoredValue{value != 0 ? "true" : "false", Form::Ordinal};
      return TStoredValue{GetPropAsString(object, &property), Form::Ordinal};
    }
    case TTypeKind::tkFloat:
    case TTypeKind::tkSet:
      return TStoredValue{GetPropAsString(object, &property), Form::Number};
    default:
      return std::nullopt;
  }
}

}  // namespace quillon
