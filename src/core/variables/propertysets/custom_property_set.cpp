/*
 * Keeps the values of a user-defined property set in a property store and offers them as text, to
 * the project writer and to scripts. Setup fills the store from a type definition, either called
 * directly or through SetTypeName when the registry knows the type. The Internal methods, the
 * property lists and WriteProperties all read that one store. GetDispatchObject hands the same
 * store to a wrapper, which turns member names into ids and ids back into stored properties, so a
 * script's writes reach the set itself.
 */
#include "core/variables/propertysets/custom_property_set.h"

#include "core/base/convert.h"
#include "core/base/datetime.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/utils/string_checks.h"
#include "core/variables/propertysets/property_set_registry.h"
#include "platform/actionctx/strings_object.h"
#include "platform/actionctx/user_property_type.h"

namespace quillon {

namespace {

enum : DISPID { kHasProperty = 0, kGetPropertyAsString, kSetPropertyAsString, kGetPropertyList, kTypeName };
// A stored property's id is this plus its store index, so index 2 has id 12; the fixed member ids
// above must stay below it.
constexpr DISPID kFirstStoredProperty = 10;

std::vector<std::string> StoreNames(IPropertyStore& store) {
  std::vector<std::string> names;
  for (int i = 0, n = store.Count(); i < n; ++i) names.push_back(store.GetProperty(i)->GetName());
  return names;
}

TCustomPropType WriterKind(int storeType) {
  switch (storeType) {
    case pstStrings:
      return ptStrings;
    case pstInteger:
      return ptInteger;
    case pstBoolean:
      return ptBoolean;
    case pstDateTime:
      return ptDateTime;
    case pstDouble:
      return ptDouble;
    // Plain strings and any store type not listed are written as strings.
    default:
      return ptString;
  }
}

}  // namespace

// "My Set.Type" becomes "propertyset.mysettype"; type names that differ only in case, blanks or
// dots share one serialize name.
std::string CustomPropertySetSerializeName(std::string_view typeName) {
  std::string name = "propertyset.";
  for (char c : LowerAscii(typeName)) {
    if (c != ' ' && c != '.') name += c;
  }
  return name;
}

QUILLON_IMPLEMENT_CLASS(TKWCustomPropertySetObject) {
  c.Property("CustomPropertySetTypeName", &TKWCustomPropertySetObject::GetTypeName,
             &TKWCustomPropertySetObject::SetTypeName);
}

// The store is created once and later only emptied and refilled, so whoever holds it sees the
// set's current properties.
TKWCustomPropertySetObject::TKWCustomPropertySetObject() : store_(NewPropertyStore()) {}

std::string TKWCustomPropertySetObject::GetTypeName() const {
  std::lock_guard guard(Monitor());
  return FTypeName;
}

// An unknown type keeps the name just given and leaves the store as it was; for a known one Setup
// then puts the definition's own name in place. The inner block releases the monitor before the
// registry is asked and before Setup takes it again.
void TKWCustomPropertySetObject::SetTypeName(std::string typeName) {
  {
    std::lock_guard guard(Monitor());
    FTypeName = typeName;
  }
  if (auto definition = TPropertySetServices::TypeRegistry()->GetUserPropertySetDef(typeName)) Setup(definition);
}

// Starts by emptying the store, so current values are lost even when the type stays the same. A
// default that fails to convert ends the build with the properties before it already added.
void TKWCustomPropertySetObject::Setup(const std::shared_ptr<IKWUserPropertySetView>& definition) {
  std::lock_guard guard(Monitor());
  auto builder = Supports<IPropertyStoreBuilder>(store_);
  builder->RemoveAll();
  for (int i = 0, n = definition->GetPropertyCount(); i < n; ++i) {
    const std::string name = definition->GetPropertyName(i);
    const std::string initial = definition->GetPropertyDefaultValue(i);
    try {
      // The default is handed over as text whatever the property's type. A conversion error is
      // raised again as EPropertySetException, naming the property and the type; other exceptions
      // pass through unchanged.
      builder->AddProperty(name, UserPropTypeToConst(definition->GetPropertyType(i)), TVariant(initial));
    } catch (const EConvertError&) {
      throw EPropertySetException("Invalid default value '" + initial + "' of property " + name +
                                  " in property set type " + definition->GetTypeName());
    }
  }
  FTypeName = definition->GetTypeName();
}

// Gives null only when raiseExceptions is off, so callers that pass the flag on must test the
// result.
std::shared_ptr<IProperty> TKWCustomPropertySetObject::StoredProperty(const std::string& name,
                                                                      bool raiseExceptions) const {
  auto property = store_->FindProperty(name);
  if (!property && raiseExceptions) {
    throw EPropertySetException("Property :" + name + " not found on PropertySet : " + GetName());
  }
  return property;
}

bool TKWCustomPropertySetObject::InternalHasProperty(const std::string& name) const {
  return store_->IndexOf(name) >= 0;
}

std::string TKWCustomPropertySetObject::InternalGetPropertyAsString(const std::string& name, bool raiseExceptions) {
  auto property = StoredProperty(name, raiseExceptions);
  return property ? property->GetAsString() : std::string();
}

void TKWCustomPropertySetObject::InternalSetPropertyAsString(const std::string& name, const std::string& value,
                                                             bool raiseExceptions) {
  // Without raiseExceptions, a write to an unknown name is dropped silently.
  if (auto property = StoredProperty(name, raiseExceptions)) property->SetAsString(value);
}

// Only tests the text and never stores it. An unknown name gives false and leaves typeName
// untouched.
bool TKWCustomPropertySetObject::InternalCanAcceptValue(const std::string& name, const std::string& value,
                                                        std::string& typeName) {
  auto property = store_->FindProperty(name);
  if (!property) return false;
  switch (property->GetType()) {
    case pstString:
    case pstStrings:
      typeName = "String";
      return true;
    case pstInteger:
      typeName = "Integer";
      return StrIsInt(value);
    case pstBoolean:
      typeName = "Boolean";
      // Empty text is accepted for a boolean without asking StrIsBool.
      return value.empty() || StrIsBool(value);
    case pstDateTime: {
      typeName = "DateTime";
      TDateTime date = 0;
      // Only the success of the parse counts; the date itself is discarded.
      return TryStrToDateTime(value, date);
    }
    case pstDouble:
      typeName = "Float";
      return StrIsFloat(value);
    default:
      return false;
  }
}

std::string TKWCustomPropertySetObject::GetObjectPropertyList() {
  return TKWPropertySetObject::JoinNames(StoreNames(*store_));
}

std::shared_ptr<IStringsObject> TKWCustomPropertySetObject::Get_GetMemberNames() {
  auto names = NewStringsObject();
  for (std::string& name : StoreNames(*store_)) names->Add(std::move(name));
  return names;
}

// The flag makes no difference here: both values give the full list of stored names.
std::string TKWCustomPropertySetObject::GetPropertyListEx(bool) { return GetObjectPropertyList(); }

std::string TKWCustomPropertySetObject::GetSerializeAs() const { return CustomPropertySetSerializeName(GetTypeName()); }

// A name the store does not have is skipped without an error, so properties must exist, through
// Setup, before their values are applied.
void TKWCustomPropertySetObject::UpdateProperty(const std::string& name, const std::string& value) {
  if (auto property = store_->FindProperty(name)) property->SetAsString(value);
}

void TKWCustomPropertySetObject::WriteProperties(ICustomPropertyWriter& writer) {
  for (int i = 0, n = store_->Count(); i < n; ++i) {
    auto property = store_->GetProperty(i);
    // The value goes out as text for every kind; the kind beside it carries the type.
    writer.WriteProperty(property->GetName(), WriterKind(property->GetType()), property->GetAsString());
  }
}

// The wrapper shares the store but gets a copy of the type name. It can outlive this set, and a
// later change of type shows in its properties but not in its TypeName.
TVariant TKWCustomPropertySetObject::GetDispatchObject() {
  return TVariant::FromDispatch(std::make_shared<TKWCustomPropertySetDispatchWrapper>(store_, GetTypeName()));
}

TKWCustomPropertySetDispatchWrapper::TKWCustomPropertySetDispatchWrapper(std::shared_ptr<IPropertyStore> store,
                                                                         std::string typeName)
    : store_(std::move(store)), typeName_(std::move(typeName)) {}

DISPID TKWCustomPropertySetDispatchWrapper::GetIDOfName(std::string_view name) {
  static const NameMap<DISPID> kMembers = {{"hasproperty", kHasProperty},
                                           {"getpropertyasstring", kGetPropertyAsString},
                                           {"setpropertyasstring", kSetPropertyAsString},
                                           {"getpropertylist", kGetPropertyList},
                                           {"typename", kTypeName}};
  // Fixed members win over stored properties, so a property named "TypeName" is reachable only
  // through GetPropertyAsString and SetPropertyAsString.
  if (auto found = kMembers.find(std::string(name)); found != kMembers.end()) return found->second;
  const int index = store_->IndexOf(name);
  // The id follows the property's position, so one obtained before the store is rebuilt may
  // afterwards mean another property.
  return index < 0 ? DISPID_UNKNOWN : kFirstStoredProperty + index;
}

std::shared_ptr<IProperty> TKWCustomPropertySetDispatchWrapper::Named(const std::vector<TVariant>& args) const {
  // A call without arguments looks up the empty name; an unknown name always raises here, as
  // scripts have no flag to pass.
  const std::string name = args.empty() ? std::string() : args[0].ToString();
  auto property = store_->FindProperty(name);
  if (!property) throw EPropertySetException("Property :" + name + " not found");
  return property;
}

std::shared_ptr<IProperty> TKWCustomPropertySetDispatchWrapper::OfId(DISPID id) const {
  // Rejects fixed ids, the gap up to 10 and ids past the end: with two stored properties 10 and 11
  // are valid, 12 gives null. The count is read on each call because the store may have changed
  // since the id was given out.
  if (id < kFirstStoredProperty || id - kFirstStoredProperty >= store_->Count()) return nullptr;
  return store_->GetProperty(id - kFirstStoredProperty);
}

bool TKWCustomPropertySetDispatchWrapper::InvokeMethodOrGet(DISPID id, TVariant& result,
                                                            const std::vector<TVariant>& args) {
  switch (id) {
    case kHasProperty:
      result = TVariant(!args.empty() && store_->IndexOf(args[0].ToString()) >= 0);
      return true;
    case kGetPropertyAsString:
      result = TVariant(Named(args)->GetAsString());
      return true;
    case kSetPropertyAsString:
      // A missing second argument writes the empty text; result is left as it came in.
      Named(args)->SetAsString(args.size() > 1 ? args[1].ToString() : std::string());
      return true;
    case kGetPropertyList:
      result = TVariant(TKWPropertySetObject::JoinNames(StoreNames(*store_)));
      return true;
    case kTypeName:
      result = TVariant(typeName_);
      return true;
    default:
      if (auto property = OfId(id)) {
        // Reading a property by its own name gives its variant value, where GetPropertyAsString
        // gives text.
        result = property->GetValue();
        return true;
      }
      return false;
  }
}

bool TKWCustomPropertySetDispatchWrapper::InvokePropertyPut(DISPID id, const TVariant& value,
                                                            const std::vector<TVariant>&) {
  // The fixed members have no stored property behind them, so assigning to one, such as TypeName,
  // is refused with false.
  auto property = OfId(id);
  if (!property) return false;
  property->SetValue(value);
  return true;
}

}  // namespace quillon
