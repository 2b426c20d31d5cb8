/*
 * Registers, loads, saves and edits the NDoc settings: two console paths and a default version.
 * The published properties write through the setters, which mark the object modified only on a
 * real change, while loading fills the fields directly. Loading and saving must use the same key
 * names to round-trip.
 */
#include "plugins/dotnet/ndoc/ndoc_options.h"

#include "core/base/reflection/class_builder.h"
#include "core/options/options_service.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWNDocOptions) {
  c.Property(
      "NDocLocation", [](const TKWNDocOptions& o) { return o.location_; },
      [](TKWNDocOptions& o, const std::string& value) { o.SetNDocLocation(value); });
  c.Property(
      "NDoc13Location", [](const TKWNDocOptions& o) { return o.location13_; },
      [](TKWNDocOptions& o, const std::string& value) { o.SetNDoc13Location(value); });
  c.Property(
      "DefaultNDocVer", [](const TKWNDocOptions& o) { return o.defaultVersion_; },
      [](TKWNDocOptions& o, TNDocVersion value) { o.SetDefaultNDocVer(value); });
}

void TKWNDocOptions::LoadOptions(IKWOptionsReader& reader) {
  TKWOptionsObject::LoadOptions(reader);
  location_ = reader.ReadString("NDocLocation", "");
  location13_ = reader.ReadString("NDoc13Location", "");
  // The stored key is "DefaultVersion", not the property name "DefaultNDocVer"; without a stored
  // value the current one is the fallback.
  const int32_t version = reader.ReadInteger("DefaultVersion", defaultVersion_);
  // The integer is checked before the cast, so a stored number that is neither enumerator leaves
  // the field as it was.
  if (version == NDoc12 || version == NDoc13) defaultVersion_ = static_cast<TNDocVersion>(version);
}

void TKWNDocOptions::SaveOptions(IKWOptionsWriter& writer) {
  TKWOptionsObject::SaveOptions(writer);
  writer.WriteString("NDocLocation", location_);
  writer.WriteString("NDoc13Location", location13_);
  writer.WriteInteger("DefaultVersion", defaultVersion_);
}

void TKWNDocOptions::SetNDocLocation(const std::string& value) {
  // Setting an equal value returns early, so it does not mark the options as modified.
  if (value == location_) return;
  location_ = value;
  SetModified(true);
}

void TKWNDocOptions::SetNDoc13Location(const std::string& value) {
  if (value == location13_) return;
  location13_ = value;
  SetModified(true);
}

void TKWNDocOptions::SetDefaultNDocVer(TNDocVersion value) {
  if (value == defaultVersion_) return;
  defaultVersion_ = value;
  SetModified(true);
}

namespace ndoc_options {

void Register() { OptionsService()->RegisterOption(OptionsClassOf<TKWNDocOptions>(), "NDOCICON"); }

std::shared_ptr<IKWNDocOptions> NDocOptions() {
  return Supports<IKWNDocOptions>(
      OptionsService()->GetOptionsObject(TKWNDocOptions::ClassCategory(), TKWNDocOptions::ClassName()));
}

}  // namespace ndoc_options

}  // namespace quillon
