/*
 * Gives a property set its text interface: published properties are found through the class's
 * reflection data, read and written as strings, and listed as comma text. The public calls that
 * read, write or check values take the object's monitor and hand over to virtual Internal methods,
 * which a derived kind can replace. Those base versions look names up through AvailableProperty,
 * so an excluded name is out of reach by name and also missing from the lists. A hidden name is
 * missing from the lists alone. Scripts reach the same operations through the ForScripting methods
 * registered at the end.
 */
#include "core/variables/propertysets/property_set_object.h"

#include <algorithm>

#include "core/base/convert.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/unicode.h"
#include "core/scripting/core_scripting_service.h"
#include "core/serialization/rtti.h"
#include "core/utils/string_checks.h"
#include "platform/actionctx/strings_object.h"

namespace quillon {

namespace {

// Scripts may pass fewer arguments than a method takes; a missing one reads as empty text instead
// of indexing past the end.
std::string Arg(const std::vector<TVariant>& args, std::size_t i) {
  return i < args.size() ? args[i].ToString() : std::string();
}

// A missing flag counts as false, so a script that calls GetPropertyAsString with a name alone
// gets empty text for an unknown property, not an exception.
bool BoolArg(const std::vector<TVariant>& args, std::size_t i) { return i < args.size() && args[i].ToBoolean(); }

}  // namespace

QUILLON_IMPLEMENT_CLASS(TKWPropertySetObject) {
  c.Property("Name", &TKWPropertySetObject::GetName, &TKWPropertySetObject::SetName);
}

// The exclusion list is created here and not replaced later, so IsExcluded and
// Get_ExcludedProperties use it without a null check.
TKWPropertySetObject::TKWPropertySetObject() : excluded_(NewStringsObject()) {}

std::string TKWPropertySetObject::Get_Category() { return std::string(kPropertySetCategory); }

std::string TKWPropertySetObject::Get_Name() { return GetName(); }

// Returns a copy made under the lock. When the Name property is read through GetPropertyAsString,
// the monitor is already held by this thread, so it must allow being taken again.
std::string TKWPropertySetObject::GetName() const {
  std::lock_guard guard(Monitor());
  return FName;
}

void TKWPropertySetObject::Set_Name(const std::string& name) { SetName(name); }

void TKWPropertySetObject::SetName(std::string name) {
  std::lock_guard guard(Monitor());
  FName = std::move(name);
}

void TKWPropertySetObject::Reset() {
  std::lock_guard guard(Monitor());
  InternalReset();
}

std::string TKWPropertySetObject::TypeName() { return InternalGetTypeName(); }

std::string TKWPropertySetObject::GetPropertyAsString(const std::string& name, bool raiseExceptions) {
  // The lock is held across the virtual call, so an override of the Internal method runs with the
  // monitor already taken.
  std::lock_guard guard(Monitor());
  return InternalGetPropertyAsString(name, raiseExceptions);
}

bool TKWPropertySetObject::HasProperty(const std::string& name) const {
  std::lock_guard guard(Monitor());
  return InternalHasProperty(name);
}

void TKWPropertySetObject::SetPropertyAsString(const std::string& name, const std::string& value,
                                               bool raiseExceptions) {
  std::lock_guard guard(Monitor());
  InternalSetPropertyAsString(name, value, raiseExceptions);
}

TVariant TKWPropertySetObject::GetObject() { return GetDispatchObject(); }

TVariant TKWPropertySetObject::GetDispatchObject() {
  // shared_from_this needs an object that a shared_ptr already owns, so this can't be called from
  // a constructor.
  return CoreScriptingService()->GetDispatchWrapper(std::static_pointer_cast<IInterface>(shared_from_this()));
}

std::string TKWPropertySetObject::GetPropertyList() { return GetObjectPropertyList(); }

bool TKWPropertySetObject::CanAcceptValue(const std::string& name, const std::string& value, std::string& typeName) {
  std::lock_guard guard(Monitor());
  // Cleared first, so a caller's old text doesn't survive when the property is unknown or its kind
  // sets no type name.
  typeName.clear();
  return InternalCanAcceptValue(name, value, typeName);
}

// The base has no text form of a whole set; a kind that needs one must override this.
std::string TKWPropertySetObject::ToString() { throw EPropertySetException("ToString not implemented"); }

// Hands out the live list, not a copy: a name added to it is excluded from the next lookup on.
std::shared_ptr<IStringsObject> TKWPropertySetObject::Get_ExcludedProperties() { return excluded_; }

std::shared_ptr<IStringsObject> TKWPropertySetObject::Get_GetMemberNames() {
  auto names = NewStringsObject();
  for (std::string& name : ObjectPropertyNames()) names->Add(std::move(name));
  return names;
}

// The base knows no aliases, so each name stands for itself.
std::string TKWPropertySetObject::GetPropertyAlias(const std::string& name) { return name; }

std::string TKWPropertySetObject::GetPropertyListEx(bool excludeOptions) {
  std::vector<std::string> names = ObjectPropertyNames();
  // The base ExcludeOptions removes nothing, so the flag changes the result only for kinds that
  // override it.
  if (excludeOptions) ExcludeOptions(names);
  return JoinNames(names);
}

void TKWPropertySetObject::ExcludeOptions(std::vector<std::string>&) {}

std::string TKWPropertySetObject::GetPropertyAsStringForScripting(const std::string& name, bool raiseExceptions) {
  return GetPropertyAsString(name, raiseExceptions);
}

void TKWPropertySetObject::SetPropertyAsStringForScripting(const std::string& name, const std::string& value,
                                                           bool raiseExceptions) {
  SetPropertyAsString(name, value, raiseExceptions);
}

bool TKWPropertySetObject::HasPropertyForScripting(const std::string& name) { return HasProperty(name); }

std::string TKWPropertySetObject::TypeNameForScripting() { return TypeName(); }

void TKWPropertySetObject::HideProperty(const std::string& name) {
  // Names are compared without case, so hiding "Size" and then "SIZE" stores one entry. A hidden
  // property can still be read and written by name.
  if (std::none_of(hidden_.begin(), hidden_.end(), [&](const std::string& h) { return SameText(h, name); })) {
    hidden_.push_back(name);
  }
}

std::string TKWPropertySetObject::JoinNames(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) {
    // The comma goes before each name but the first: "A" and "B" give "A,B". Names are not quoted.
    if (!text.empty()) text += ',';
    text += name;
  }
  return text;
}

std::string TKWPropertySetObject::GetObjectPropertyList() { return JoinNames(ObjectPropertyNames()); }

std::vector<std::string> TKWPropertySetObject::ObjectPropertyNames() const {
  std::vector<std::string> names;
  // The namespace qualifier is needed: the member GetPropertyList would otherwise hide the free
  // function.
  for (const TPropertyInfo* p : quillon::GetPropertyList(*this, true)) {
    const bool hidden =
        std::any_of(hidden_.begin(), hidden_.end(), [&](const std::string& h) { return SameText(h, p->Name()); });
    if (!hidden && !IsExcluded(p->Name())) names.push_back(p->Name());
  }
  return names;
}

bool TKWPropertySetObject::IsExcluded(const std::string& name) const { return excluded_->IndexOf(name) >= 0; }

// Null covers four cases alike: no such property, not published, a method, or excluded. Callers
// that must tell exclusion apart have to ask IsExcluded themselves.
const TPropertyInfo* TKWPropertySetObject::AvailableProperty(const std::string& name) const {
  const TPropertyInfo* p = ClassType().FindProperty(name);
  if (!p || !p->IsPublished() || p->Kind() == TTypeKind::tkMethod || IsExcluded(name)) return nullptr;
  return p;
}

bool TKWPropertySetObject::InternalHasProperty(const std::string& name) const {
  return AvailableProperty(name) != nullptr;
}

std::string TKWPropertySetObject::InternalGetPropertyAsString(const std::string& name, bool raiseExceptions) {
  // Tested before the lookup, so an excluded name raises even when raiseExceptions is false. For
  // an unknown name the flag decides between an exception and empty text.
  if (IsExcluded(name)) throw EPropertySetException("Property " + name + " is excluded from this property set.");
  if (const TPropertyInfo* p = AvailableProperty(name)) return GetPropAsString(*this, p);
  if (raiseExceptions) throw EPropertySetException("Object does not have a property named : " + name);
  return {};
}

// Writes only to an available property; for other names nothing is changed. The flag is left
// unnamed because this base version does not use it.
void TKWPropertySetObject::InternalSetPropertyAsString(const std::string& name, const std::string& value, bool) {
  if (const TPropertyInfo* p = AvailableProperty(name)) SetPropAsString(*this, p, value);
}

// Tests whether the text would convert to the property's kind, without writing it. The type name
// is set before the test, so a refusal can say what was expected: "abc" for an integer property
// gives false with "Integer".
bool TKWPropertySetObject::InternalCanAcceptValue(const std::string& name, const std::string& value,
                                                  std::string& typeName) {
  const TPropertyInfo* p = AvailableProperty(name);
  if (!p) return false;
  switch (p->Kind()) {
    case TTypeKind::tkInteger:
      typeName = "Integer";
      return StrIsInt(value);
    case TTypeKind::tkInt64: {
      typeName = "Int64";
      int64_t number = 0;
      return TryStrToInt64(value, number);
    }
    case TTypeKind::tkChar:
      typeName = "Char";
      // Counts bytes, while the wide case below counts UTF-16 units. An accented letter that takes
      // two bytes in UTF-8 is refused here but accepted there.
      return value.size() == 1;
    case TTypeKind::tkWChar:
      typeName = "Wide Char";
      return Utf16Length(value) == 1;
    case TTypeKind::tkEnumeration:
      // Of the enumerations only Boolean ones are accepted; others are refused with typeName left
      // empty. Empty text passes for a Boolean, unlike for the character kinds.
      if (!IsBoolType(p->EnumType())) return false;
      typeName = "Boolean";
      return value.empty() || StrIsBool(value);
    case TTypeKind::tkFloat:
      typeName = "Float";
      return StrIsFloat(value);
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
      typeName = "String";
      return true;
    case TTypeKind::tkVariant:
      // A variant takes any text, and typeName stays empty although the answer is true.
      return true;
    default:
      return false;
  }
}

void RegisterPropertySetScriptMethods() {
  auto service = CoreScriptingService();
  const TClassInfo& cls = TKWPropertySetObject::StaticClass();
  // The cast is unchecked and relies on the methods being registered for this class, so that the
  // object passed in is a property set. The lambdas below copy this helper because they outlive
  // the function.
  auto self = [](TObject& object) -> TKWPropertySetObject& { return static_cast<TKWPropertySetObject&>(object); };
  service->RegisterMethod(cls, "GetPropertyAsStringForScripting", "GetPropertyAsString",
                          [self](TObject& o, const std::vector<TVariant>& args) {
                            return TVariant(self(o).GetPropertyAsStringForScripting(Arg(args, 0), BoolArg(args, 1)));
                          });
  service->RegisterMethod(cls, "SetPropertyAsStringForScripting", "SetPropertyAsString",
                          [self](TObject& o, const std::vector<TVariant>& args) {
                            self(o).SetPropertyAsStringForScripting(Arg(args, 0), Arg(args, 1), BoolArg(args, 2));
                            // Setting gives scripts no result, so an empty variant is returned.
                            return TVariant();
                          });
  service->RegisterMethod(cls, "HasPropertyForScripting", "HasProperty",
                          [self](TObject& o, const std::vector<TVariant>& args) {
                            return TVariant(self(o).HasPropertyForScripting(Arg(args, 0)));
                          });
  service->RegisterMethod(cls, "TypeNameForScripting", "TypeName", [self](TObject& o, const std::vector<TVariant>&) {
    return TVariant(self(o).TypeNameForScripting());
  });
}

}  // namespace quillon
