#include "plugins/cdburner/cd_options.h"

#include <cassert>

#include "core/base/reflection/class_builder.h"
#include "core/options/options_service.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWCDOptions) {
  c.Property(
      "CaptureAllDebugMsgs", [](const TKWCDOptions& o) { return o.captureAllDebugMsgs_; },
      [](TKWCDOptions& o, bool value) { o.SetCaptureAllDebugMsgs(value); });
  c.Property("BurnerAliases", &TKWCDOptions::aliases_);
  c.Property("BurnerList", &TKWCDOptions::burners_);
  c.Property(
      "DefaultMaxImageSize", [](const TKWCDOptions& o) { return o.defaultMaxImageSize_; },
      [](TKWCDOptions& o, int32_t value) { o.SetDefaultMaxImageSize(value); });
}

void TKWCDOptions::LoadOptions(IKWOptionsReader& reader) {
  TKWOptionsObject::LoadOptions(reader);
  captureAllDebugMsgs_ = reader.ReadBool("CaptureAllDebugMsgs", false);
  defaultMaxImageSize_ = reader.ReadInteger("DefaultMaxImageSize", 640);
  aliases_.Clear();
  burners_.Clear();
  for (int i = 0;; ++i) {
    std::string alias = reader.ReadString("BurnerAlias" + std::to_string(i), "");
    std::string burner = reader.ReadString("Burner" + std::to_string(i), "");
    if (alias.empty() || burner.empty()) break;
    aliases_.Add(std::move(alias));
    burners_.Add(std::move(burner));
  }
}

void TKWCDOptions::SaveOptions(IKWOptionsWriter& writer) {
  TKWOptionsObject::SaveOptions(writer);
  writer.WriteBool("CaptureAllDebugMsgs", captureAllDebugMsgs_);
  writer.WriteInteger("DefaultMaxImageSize", defaultMaxImageSize_);
  assert(aliases_.Count() == burners_.Count());
  for (int i = 0; i < aliases_.Count(); ++i) {
    writer.WriteString("BurnerAlias" + std::to_string(i), aliases_[i]);
    writer.WriteString("Burner" + std::to_string(i), burners_[i]);
  }
}

void TKWCDOptions::MatchCount(TStringList& list, int count) {
  while (list.Count() > count) list.Delete(list.Count() - 1);
  while (list.Count() < count) list.Add("");
}

void TKWCDOptions::SetBurnerAliases(const TStringList& value) {
  aliases_.Assign(value);
  MatchCount(burners_, aliases_.Count());
  SetModified(true);
}

void TKWCDOptions::SetBurnerList(const TStringList& value) {
  burners_.Assign(value);
  MatchCount(aliases_, burners_.Count());
  SetModified(true);
}

void TKWCDOptions::SetCaptureAllDebugMsgs(bool value) {
  if (captureAllDebugMsgs_ == value) return;
  captureAllDebugMsgs_ = value;
  SetModified(true);
}

void TKWCDOptions::SetDefaultMaxImageSize(int32_t value) {
  if (defaultMaxImageSize_ == value) return;
  defaultMaxImageSize_ = value;
  SetModified(true);
}

namespace cd_options {

void Register() { OptionsService()->RegisterOption(OptionsClassOf<TKWCDOptions>(), "CDOPTIONS"); }

std::shared_ptr<IKWCDOptions> CDOptions() {
  return Supports<IKWCDOptions>(
      OptionsService()->GetOptionsObject(TKWCDOptions::ClassCategory(), TKWCDOptions::ClassName()));
}

}  // namespace cd_options

}  // namespace quillon
