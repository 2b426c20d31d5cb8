/*
 * Fills a property store from an action package's definition and moves the values between that
 * store and the settings file. SetOptionTypeID has to come first: it finds the definition and adds
 * the properties that loading, saving and comparing then walk through. Those three choose the
 * reader or writer call by property type, and a type without a case of its own is handled as text.
 * ToFileText and FromFileText turn such text into its file form and back.
 */
#include "core/options/user_options_object.h"

#include "core/base/datetime.h"
#include "core/base/exception.h"
#include "core/options/options_store.h"
#include "core/options/user_options_def.h"
#include "core/utils/string_replace.h"

namespace quillon {

namespace {

constexpr std::string_view kUserLineBreakMark = "##_1310_##";

// Package options are always registered by type identifier, so the class has no name or
// category of its own.
class TUserOptionsClass final : public TKWOptionsObjectClass {
 public:
  std::string GetName() const override { return {}; }
  std::string GetCategory() const override { return {}; }
  std::shared_ptr<TKWOptionsObject> Create() const override { return std::make_shared<TKWUserOptionsObject>(); }
};

}  // namespace

const TKWOptionsObjectClass& UserOptionsObjectClass() {
  static const TUserOptionsClass instance;
  return instance;
}

TKWUserOptionsObject::TKWUserOptionsObject() : store_(NewPropertyStore()) {}

const TKWOptionsObjectClass& TKWUserOptionsObject::OptionsClass() const { return UserOptionsObjectClass(); }

void TKWUserOptionsObject::SetOptionTypeID(const std::string& value) {
  optionTypeId_ = value;
  auto defs = CustomActionOptionDefs();
  // With no look-up installed the definition is empty as well, so both cases end in the exception
  // below.
  def_ = defs ? defs->GetOptionsDef(value) : nullptr;
  if (!def_) throw EArgumentException("No loaded action package defines the options " + value);
  name_ = def_->GetOptionTitle();
  category_ = def_->GetCategory();
  auto builder = Supports<IPropertyStoreBuilder>(store_);
  if (!builder) return;
  for (int i = 0; i < def_->GetPropertyCount(); ++i) {
    // Each property starts with the definition's default and keeps it until LoadOptions finds a
    // value in the file.
    auto property = def_->GetOptionProperty(i);
    builder->AddProperty(property->GetName(), UserPropTypeToConst(property->GetPropertyType()),
                         TVariant(property->GetDefaultValue()));
  }
}

// False for a name the definition lacks, and also while there is no definition; the text is then
// stored plain.
bool TKWUserOptionsObject::IsEncrypted(const std::string& name) const {
  auto property = def_ ? def_->FindOptionProperty(name) : nullptr;
  return property && property->GetEncrypted();
}

std::string TKWUserOptionsObject::ToFileText(const std::string& name, const std::string& value) const {
  // Line breaks are replaced before enciphering, and FromFileText deciphers before restoring them,
  // so the mark is looked for in plain text both ways.
  std::string text = FastReplace(value, "\r\n", kUserLineBreakMark, true);
  return IsEncrypted(name) ? EncryptString(text) : text;
}

std::string TKWUserOptionsObject::FromFileText(const std::string& name, const std::string& text) const {
  return FastReplace(IsEncrypted(name) ? DecryptString(text) : text, kUserLineBreakMark, "\r\n", true);
}

// The reader needs a current section by the time the loop runs, since ValueExists and the reads
// raise without one.
void TKWUserOptionsObject::LoadOptions(IKWOptionsReader& reader) {
  TKWOptionsObject::LoadOptions(reader);
  for (int i = 0; i < store_->Count(); ++i) {
    auto property = store_->GetProperty(i);
    const std::string name = property->GetName();
    // A value the file lacks leaves the property alone, so defaults survive a partly filled
    // section. The fallbacks below count only for a value that is there but cannot be read: an
    // integer then becomes 0, a date the current time.
    if (!reader.ValueExists(name)) continue;
    switch (property->GetType()) {
      case pstInteger: property->SetAsInteger(reader.ReadInteger(name, 0)); break;
      case pstBoolean: property->SetAsBoolean(reader.ReadBool(name, true)); break;
      case pstDateTime: property->SetAsDateTime(reader.ReadDateTime(name, Now())); break;
      case pstDouble: property->SetAsDouble(reader.ReadFloat(name, 0)); break;
      default: property->SetAsString(FromFileText(name, reader.ReadString(name, ""))); break;
    }
  }
}

void TKWUserOptionsObject::SaveOptions(IKWOptionsWriter& writer) {
  TKWOptionsObject::SaveOptions(writer);
  for (int i = 0; i < store_->Count(); ++i) {
    auto property = store_->GetProperty(i);
    const std::string name = property->GetName();
    switch (property->GetType()) {
      case pstInteger: writer.WriteInteger(name, property->GetAsInteger()); break;
      case pstBoolean: writer.WriteBool(name, property->GetAsBoolean()); break;
      case pstDateTime: writer.WriteDateTime(name, property->GetAsDateTime()); break;
      case pstDouble: writer.WriteFloat(name, property->GetAsDouble()); break;
      default: writer.WriteString(name, ToFileText(name, property->GetAsString())); break;
    }
  }
}

bool TKWUserOptionsObject::IsModified() {
  if (store_->Count() == 0) return false;
  auto reader = NewOptionsReader(GetOptionType());
  // Erase stays false, so comparing removes nothing from the section.
  reader->SetKey(GetOptionKey(), false);
  for (int i = 0; i < store_->Count(); ++i) {
    auto property = store_->GetProperty(i);
    const std::string name = property->GetName();
    if (!reader->ValueExists(name)) return true;
    bool same = true;
    switch (property->GetType()) {
      case pstInteger: same = reader->ReadInteger(name, 0) == property->GetAsInteger(); break;
      case pstBoolean: same = reader->ReadBool(name, true) == property->GetAsBoolean(); break;
      // An unreadable date is compared with the current time and so normally counts as a change;
      // an unreadable integer counts as one only when the property is not 0.
      case pstDateTime: same = reader->ReadDateTime(name, Now()) == property->GetAsDateTime(); break;
      case pstDouble: same = reader->ReadFloat(name, 0) == property->GetAsDouble(); break;
      // Compares plain texts, so the result does not depend on how the value was enciphered.
      default: same = FromFileText(name, reader->ReadString(name, "")) == property->GetAsString(); break;
    }
    if (!same) return true;
  }
  return false;
}

}  // namespace quillon
