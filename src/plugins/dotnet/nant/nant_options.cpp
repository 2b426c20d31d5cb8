/*
 * Keeps the path of nant.exe as a stored option and gives the NAnt action access to it through the
 * options service.
 */
#include "plugins/dotnet/nant/nant_options.h"

#include "core/base/reflection/class_builder.h"
#include "core/options/options_service.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWNAntOptions) {
  c.Property(
      "NAntLocation", [](const TKWNAntOptions& o) { return o.location_; },
      [](TKWNAntOptions& o, const std::string& value) { o.SetNAntLocation(value); });
}

void TKWNAntOptions::LoadOptions(IKWOptionsReader& reader) {
  TKWOptionsObject::LoadOptions(reader);
  SetNAntLocation(reader.ReadString("NAntLocation", ""));
}

void TKWNAntOptions::SaveOptions(IKWOptionsWriter& writer) {
  TKWOptionsObject::SaveOptions(writer);
  writer.WriteString("NAntLocation", location_);
}

// Setting the same path again returns early, so it does not mark the object as modified.
void TKWNAntOptions::SetNAntLocation(const std::string& value) {
  if (value == location_) return;
  location_ = value;
  SetModified(true);
}

namespace nant_options {

void Register() { OptionsService()->RegisterOption(OptionsClassOf<TKWNAntOptions>(), "NANTICON"); }

// Looks the object up by category and class name, then asks for the interface; callers must test
// the result for null.
std::shared_ptr<IKWNAntOptions> NAntOptions() {
  return Supports<IKWNAntOptions>(
      OptionsService()->GetOptionsObject(TKWNAntOptions::ClassCategory(), TKWNAntOptions::ClassName()));
}

}  // namespace nant_options

}  // namespace quillon
