/*
 * Moves one property value between a native object and a TVariant, choosing the conversion by the
 * property's type kind and, for integers, dates and string lists, by its declared type name as
 * well. Reading falls back to a null variant for kinds it has no form for. Writing first settles
 * the cases that depend on the variant's own type, then converts and checks the value, and calls
 * the setter last, so a refused value leaves the object unchanged. String lists are the exception
 * to plain copying: a read hands out a live handle to the list, not its lines.
 */
#include "core/scripting/property_variant.h"

#include <cstdint>
#include <limits>
#include <string>

#include "core/base/reflection/class_info.h"
#include "core/base/reflection/enum_info.h"
#include "core/base/reflection/property_info.h"
#include "core/base/string_list.h"
#include "core/base/unicode.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "core/scripting/wrappers/script_string_lists.h"

namespace quillon {

namespace {

// All three are tkFloat properties, so only the declared type name tells a date from a plain
// number.
bool IsDateProperty(const TPropertyInfo& p) {
  return p.TypeName() == "TDateTime" || p.TypeName() == "TDate" || p.TypeName() == "TTime";
}

bool IsStringKind(TTypeKind kind) {
  return kind == TTypeKind::tkString || kind == TTypeKind::tkLString || kind == TTypeKind::tkWString ||
         kind == TTypeKind::tkUString;
}

// The range of an integer property by the type it was declared with.
bool FitsIntegerType(const std::string& typeName, int64_t value) {
  auto within = [value](int64_t low, int64_t high) { return value >= low && value <= high; };
  if (typeName == "Cardinal") return within(0, std::numeric_limits<uint32_t>::max());
  if (typeName == "SmallInt") return within(std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
  if (typeName == "Word") return within(0, std::numeric_limits<uint16_t>::max());
  if (typeName == "Byte") return within(0, std::numeric_limits<uint8_t>::max());
  return within(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

// A wide character is one UTF-16 unit turned into UTF-8, which may take several bytes; a narrow
// one is passed on as its single byte.
std::string CharText(TTypeKind kind, int64_t code) {
  if (kind == TTypeKind::tkWChar) return Utf16ToUtf8(std::u16string(1, char16_t(code)));
  return std::string(1, char(code));
}

bool PutEnumeration(TObject& object, const TPropertyInfo& p, const TVariant& value) {
  const TEnumTypeInfo* type = p.EnumType();
  // Booleans go first because they take whatever ToBoolean accepts and skip the name lookup and
  // range check below.
  if (type && type->IsBoolean()) {
    p.SetOrd(object, value.ToBoolean() ? 1 : 0);
    return true;
  }
  if (!type) return false;
  int64_t ordinal = 0;
  // A text is looked up as a member name and is not parsed as a number here; other values are
  // taken as the ordinal.
  if (value.IsString()) {
    auto found = type->OrdinalOf(value.ToString());
    if (!found) return false;
    ordinal = *found;
  } else {
    ordinal = value.ToInt64();
  }
  if (ordinal < 0 || ordinal >= type->Count()) return false;
  p.SetOrd(object, ordinal);
  return true;
}

bool PutSet(TObject& object, const TPropertyInfo& p, const TVariant& value) {
  const int64_t bits = value.ToInt64();
  const int members = p.EnumType() ? p.EnumType()->Count() : 0;
  // Bit n stands for member n: with 3 members, 7 >> 3 is 0 and passes, while 8 >> 3 is 1 and is
  // refused. From 63 members on, every non-negative value fits, and skipping the shift avoids a
  // shift by 64 or more, which is undefined. Without an enum type only the empty set passes.
  if (bits < 0 || (members < 63 && (bits >> members) != 0)) return false;
  p.SetOrd(object, bits);
  return true;
}

bool AssignStrings(TObject& object, const TPropertyInfo& p, const TVariant& value) {
  if (p.TypeName() != "TStrings") return false;
  auto strings = std::dynamic_pointer_cast<TStrings>(TDispatchWrapperRegistry::ObjectFromVar(value));
  TStringList* list = p.GetStrings(object);
  if (!strings || !list) return false;
  // For a list inside another object, this pointer also keeps that object alive during the copy;
  // AcquireList raises if it is already gone.
  std::shared_ptr<TStringList> source = strings->AcquireList();
  // Assigning a property its own list would make the list both source and target, so that case
  // counts as done.
  if (source.get() != list) list->Assign(*source);
  return true;
}

}  // namespace

TVariant PropertyToVariant(const TObject& object, const TPropertyInfo& p, const std::shared_ptr<IInterface>& holder) {
  switch (p.Kind()) {
    case TTypeKind::tkInteger:
      // Cardinal stays 64 bits wide: 3000000000 would turn negative as an int32_t.
      if (p.TypeName() == "Cardinal") return TVariant(p.GetOrd(object));
      return TVariant(int32_t(p.GetOrd(object)));
    case TTypeKind::tkInt64:
      return TVariant(p.GetOrd(object));
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
      return TVariant(CharText(p.Kind(), p.GetOrd(object)));
    case TTypeKind::tkEnumeration:
      if (p.EnumType() && p.EnumType()->IsBoolean()) return TVariant(p.GetOrd(object) != 0);
      return TVariant(int32_t(p.GetOrd(object)));
    case TTypeKind::tkSet:
      return TVariant(p.GetOrd(object));
    case TTypeKind::tkFloat:
      return IsDateProperty(p) ? TVariant::FromDate(p.GetFloat(object)) : TVariant(p.GetFloat(object));
    case TTypeKind::tkVariant:
      return p.GetVariant(object);
    case TTypeKind::tkClass:
      if (p.TypeName() == "TStrings") {
        // GetStrings wants a mutable object, and the script object made below can edit the list
        // although object arrives const.
        TStringList* list = p.GetStrings(const_cast<TObject&>(object));
        if (!list || !holder) return TVariant::Null();
        // The script object owns only the handle; the holder keeps the list.
        auto script =
            TDispatchWrapperRegistry::GetDispatchWrapper(std::make_shared<TStringsReference>(holder, *list), true);
        return script ? TVariant::FromDispatch(script) : TVariant::Null();
      }
      return TVariant::Null();
    default:
      if (IsStringKind(p.Kind())) return TVariant(p.GetStr(object));
      return TVariant::Null();
  }
}

bool VariantToProperty(TObject& object, const TPropertyInfo& p, const TVariant& value) {
  if (!p.IsWritable()) return false;
  // This must precede the empty and null test below, because a variant property may hold those
  // values.
  if (p.Kind() == TTypeKind::tkVariant) {
    p.SetVariant(object, value);
    return true;
  }
  // A script object can be stored only in a string list; for other kinds the next line refuses it.
  if (p.Kind() == TTypeKind::tkClass && value.VarType() == varDispatch) return AssignStrings(object, p, value);
  if (value.IsEmpty() || value.IsNull() || value.IsArray() || value.VarType() == varDispatch) return false;
  switch (p.Kind()) {
    case TTypeKind::tkInteger: {
      const int64_t number = value.ToInt64();
      if (!FitsIntegerType(p.TypeName(), number)) return false;
      p.SetOrd(object, number);
      return true;
    }
    case TTypeKind::tkInt64:
      p.SetOrd(object, value.ToInt64());
      return true;
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar: {
      const std::u16string units = Utf8ToUtf16(value.ToString());
      // "é" is one UTF-16 unit, 0xE9, so a wide character takes it and a narrow one does not. An
      // empty text, or a character that needs a surrogate pair, fails the size test.
      if (units.size() != 1 || (p.Kind() == TTypeKind::tkChar && units.front() > 0x7F)) return false;
      p.SetOrd(object, units.front());
      return true;
    }
    case TTypeKind::tkEnumeration:
      return PutEnumeration(object, p, value);
    case TTypeKind::tkSet:
      return PutSet(object, p, value);
    case TTypeKind::tkFloat:
      p.SetFloat(object, IsDateProperty(p) ? value.ToDateTime() : value.ToDouble());
      return true;
    case TTypeKind::tkClass:
      if (p.TypeName() != "TStrings") return false;
      // A plain value replaces the whole list with its text; the list object itself stays, so
      // handles to it remain valid.
      if (TStringList* list = p.GetStrings(object)) {
        list->SetText(value.ToString());
        return true;
      }
      return false;
    default:
      if (!IsStringKind(p.Kind())) return false;
      p.SetStr(object, value.ToString());
      return true;
  }
}

}  // namespace quillon
