/*
 * Exposes a native string list to scripts as an automation object. Plain methods and properties
 * are declared on the wrapper class and forwarded to the list, while properties that take an index
 * go through separate accessor classes. Both routes acquire the list afresh for each call instead
 * of storing it, so a list whose owner has gone raises an error and is not touched.
 * RegisterWrappers connects the accessors, the list classes and the wrapper factory to the
 * registry, and has to run before the registry can wrap a list.
 */
#include "core/scripting/wrappers/strings_wrapper.h"

#include <mutex>

#include "core/base/exception.h"
#include "core/base/reflection/attributes.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/scripting/dispatch_wrapper_data.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "core/scripting/wrappers/script_string_lists.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TStrings_Wrapper) {
  // Scripts see exactly the members declared here, none of TObject's.
  c.Attribute(std::make_shared<ExposeMethodsAttribute>(false, true, true, "CreateWrapper"));
  c.Attribute(std::make_shared<ExposePropertiesAttribute>(false, true, true, ""));
  // The text is the name scripts use, and the member pointer is what runs. Indexed properties are
  // absent here because RegisterWrappers adds them.
  c.Method("Add", &TStrings_Wrapper::Add);
  c.Method("Clear", &TStrings_Wrapper::Clear);
  c.Method("Delete", &TStrings_Wrapper::Delete);
  c.Method("IndexOf", &TStrings_Wrapper::IndexOf);
  c.Method("IndexOfName", &TStrings_Wrapper::IndexOfName);
  c.Method("Insert", &TStrings_Wrapper::Insert);
  c.Property("Text", &TStrings_Wrapper::GetText, &TStrings_Wrapper::SetText);
  // Count has a getter only, which makes it the one property in this block that scripts cannot
  // assign.
  c.Property("Count", &TStrings_Wrapper::GetCount);
  c.Property("Delimiter", &TStrings_Wrapper::GetDelimiter, &TStrings_Wrapper::SetDelimiter);
  c.Property("DelimitedText", &TStrings_Wrapper::GetDelimitedText, &TStrings_Wrapper::SetDelimitedText);
  c.Property("CommaText", &TStrings_Wrapper::GetCommaText, &TStrings_Wrapper::SetCommaText);
  c.Property("LineBreak", &TStrings_Wrapper::GetLineBreak, &TStrings_Wrapper::SetLineBreak);
  c.Property("QuoteChar", &TStrings_Wrapper::GetQuoteChar, &TStrings_Wrapper::SetQuoteChar);
  c.Property("NameValueSeparator", &TStrings_Wrapper::GetNameValueSeparator,
             &TStrings_Wrapper::SetNameValueSeparator);
}

namespace {

// A null instance fails the cast as well and raises the same error. The answer is a plain pointer,
// so instance must stay alive while it is used.
TStrings* AsStrings(const std::shared_ptr<IInterface>& instance) {
  auto* strings = dynamic_cast<TStrings*>(instance.get());
  if (!strings) throw EArgumentException("A string list wrapper needs a string list");
  return strings;
}

// The returned pointer keeps the list alive for the rest of the caller's expression, which is as
// long as the accessors below need it.
std::shared_ptr<TStringList> AsList(const std::shared_ptr<IInterface>& instance) {
  return AsStrings(instance)->AcquireList();
}

// The member table is looked up by the wrapper's class, not by the instance, so all string list
// wrappers ask for the same one.
std::shared_ptr<const TDispTable> WrapperMembers() {
  return TDispatchWrapperData::GetMemberListForClass(TStrings_Wrapper::StaticClass());
}

// The indexed properties: the object is the wrapped list, the index the call's first argument.
class TTStringsPropertyAccessor : public TIndexedPropertyAccessor {
 public:
  // The index is a position in the list. It is passed on unchecked, so the list itself decides
  // what an index out of range does.
  TVariant GetValue(const std::shared_ptr<IInterface>& object, const TVariant& index) override {
    return TVariant(AsList(object)->Strings(index.ToInteger()));
  }
  void SetValue(const std::shared_ptr<IInterface>& object, const TVariant& index, const TVariant& value) override {
    AsList(object)->SetString(index.ToInteger(), value.ToString());
  }
  // Among the accessors here only this one overrides IsDefault, which marks Strings as the default
  // property.
  bool IsDefault() override { return true; }
};

// The index is read as text here: it is a name to look up, not a position, so a numeric index is
// turned into its text first.
class TTValuesPropertyAccessor : public TIndexedPropertyAccessor {
 public:
  TVariant GetValue(const std::shared_ptr<IInterface>& object, const TVariant& index) override {
    return TVariant(AsList(object)->Values(index.ToString()));
  }
  void SetValue(const std::shared_ptr<IInterface>& object, const TVariant& index, const TVariant& value) override {
    AsList(object)->SetValues(index.ToString(), value.ToString());
  }
};

class TNamesPropertyAccessor : public TIndexedPropertyAccessor {
 public:
  TVariant GetValue(const std::shared_ptr<IInterface>& object, const TVariant& index) override {
    return TVariant(AsList(object)->Names(index.ToInteger()));
  }
  // A name is read-only; assigning one is no error.
  void SetValue(const std::shared_ptr<IInterface>&, const TVariant&, const TVariant&) override {}
};

// Reaches the same value part as Values does, but by position, which also works when two entries
// share a name.
class TTValueFromIndexPropertyAccessor : public TIndexedPropertyAccessor {
 public:
  TVariant GetValue(const std::shared_ptr<IInterface>& object, const TVariant& index) override {
    return TVariant(AsList(object)->ValueFromIndex(index.ToInteger()));
  }
  void SetValue(const std::shared_ptr<IInterface>& object, const TVariant& index, const TVariant& value) override {
    AsList(object)->SetValueFromIndex(index.ToInteger(), value.ToString());
  }
};

// Makes a factory, not an accessor: each call of the returned lambda builds a new one. The
// accessors hold no fields, so separate instances behave alike.
template <class Accessor>
TIndexedPropertyAccessorClass AccessorClass() {
  return [] { return std::make_unique<Accessor>(); };
}

}  // namespace

// The base is built first and receives *this while strings_ is still unset, so it must not call
// into the list at that point. AsStrings runs after it, and an instance that is no string list
// makes the constructor raise.
TStrings_Wrapper::TStrings_Wrapper(const std::shared_ptr<IInterface>& instance, bool ownsObject)
    : TDispatchWrapper(instance, *this, WrapperMembers(), ownsObject), strings_(AsStrings(instance)) {}

// The base checks that the handle is alive before a member runs.
std::shared_ptr<TStringList> TStrings_Wrapper::List() const { return strings_->AcquireList(); }

// In this and the following one-line members the pointer from List() is a temporary that lives to
// the end of the statement, so the list cannot vanish in the middle of a call.
void TStrings_Wrapper::Add(const std::string& value) { List()->Add(value); }
void TStrings_Wrapper::Clear() { List()->Clear(); }
void TStrings_Wrapper::Delete(int32_t index) { List()->Delete(index); }
int32_t TStrings_Wrapper::IndexOf(const std::string& S) { return List()->IndexOf(S); }
int32_t TStrings_Wrapper::IndexOfName(const std::string& Name) { return List()->IndexOfName(Name); }
// Index comes before the text, and like the index of Delete it goes to the list without a check
// here.
void TStrings_Wrapper::Insert(int32_t Index, const std::string& S) { List()->Insert(Index, S); }

std::string TStrings_Wrapper::GetText() const { return List()->Text(); }
// Replaces all lines at once, through the same list call that VariantToProperty uses when a text
// is assigned to a string list property.
void TStrings_Wrapper::SetText(const std::string& value) { List()->SetText(value); }
int32_t TStrings_Wrapper::GetCount() const { return List()->Count(); }
char TStrings_Wrapper::GetDelimiter() const { return List()->Delimiter(); }
// Delimiter, line break, quote character and separator are set on the list, not on the wrapper, so
// all script objects over one list share them, and native code using that list sees the change.
void TStrings_Wrapper::SetDelimiter(char value) { List()->SetDelimiter(value); }
std::string TStrings_Wrapper::GetDelimitedText() const { return List()->DelimitedText(); }
void TStrings_Wrapper::SetDelimitedText(const std::string& value) { List()->SetDelimitedText(value); }
std::string TStrings_Wrapper::GetCommaText() const { return List()->CommaText(); }
void TStrings_Wrapper::SetCommaText(const std::string& value) { List()->SetCommaText(value); }
std::string TStrings_Wrapper::GetLineBreak() const { return List()->LineBreak(); }
void TStrings_Wrapper::SetLineBreak(const std::string& value) { List()->SetLineBreak(value); }
char TStrings_Wrapper::GetQuoteChar() const { return List()->QuoteChar(); }
void TStrings_Wrapper::SetQuoteChar(char value) { List()->SetQuoteChar(value); }
char TStrings_Wrapper::GetNameValueSeparator() const { return List()->NameValueSeparator(); }
void TStrings_Wrapper::SetNameValueSeparator(char value) { List()->SetNameValueSeparator(value); }

void RegisterWrappers() {
  static std::mutex lock;
  // The lock covers the test and all registrations together, so two threads cannot both find the
  // wrapper missing and register everything twice.
  std::lock_guard guard(lock);
  // The registry itself is the once-flag, so registering again after a clean-up works.
  if (TDispatchWrapperData::GetWrapperClass(TStrings::StaticClass())) return;
  // The accessors are registered for the wrapper class, whereas the factory at the end is
  // registered for TStrings, the class being wrapped.
  const TClassInfo& wrapper = TStrings_Wrapper::StaticClass();
  TDispatchWrapperRegistry::RegisterIndexedPropertyAccessor(wrapper, "Strings",
                                                            AccessorClass<TTStringsPropertyAccessor>());
  TDispatchWrapperRegistry::RegisterIndexedPropertyAccessor(wrapper, "Values", AccessorClass<TTValuesPropertyAccessor>());
  TDispatchWrapperRegistry::RegisterIndexedPropertyAccessor(wrapper, "Names", AccessorClass<TNamesPropertyAccessor>());
  TDispatchWrapperRegistry::RegisterIndexedPropertyAccessor(wrapper, "ValueFromIndex",
                                                            AccessorClass<TTValueFromIndexPropertyAccessor>());
  // This is the class that scripts know as "TStringList" and can construct; TStrings, registered
  // next, is abstract and serves as the common base.
  TDispatchWrapperRegistry::RegisterClass(TScriptStringList::StaticClass());
  TDispatchWrapperRegistry::RegisterClass(TStrings::StaticClass());
  // Last: it is what tells a later call that everything above is done.
  TDispatchWrapperRegistry::RegisterWrapper(
      TStrings::StaticClass(), [](const std::shared_ptr<IInterface>& instance, bool ownsObject) {
        // ownsObject is handed through unchanged: PropertyToVariant passes true, since its
        // TStringsReference handle has no other owner.
        return std::shared_ptr<IDispatch>(std::make_shared<TStrings_Wrapper>(instance, ownsObject));
      });
}

}  // namespace quillon
