// The NAnt option object: where nant.exe is, one machine-wide setting in section "NAnt".
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/options/options_object.h"

namespace quillon {

class IKWNAntOptions : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{0888C34B-A0D4-4F45-98F4-9FDC6D825F5F}";
  virtual std::string GetNAntLocation() = 0;
  virtual void SetNAntLocation(const std::string& value) = 0;
};

class TKWNAntOptions : public TKWOptionsObject, public IKWNAntOptions {
  QUILLON_OPTIONS_CLASS(TKWNAntOptions, "NAnt", "Build Tools")
  QUILLON_CLASS(TKWNAntOptions, TKWOptionsObject)

 public:
  std::string GetOptionKey() override { return "NAnt"; }
  // A non-empty stored location goes through the setter, so loading it marks the object.
  void LoadOptions(IKWOptionsReader& reader) override;
  void SaveOptions(IKWOptionsWriter& writer) override;

  std::string GetNAntLocation() override { return location_; }
  void SetNAntLocation(const std::string& value) override;

 private:
  std::string location_;
};

namespace nant_options {

// Registers the option class with the options service (nothing in the package calls it).
void Register();
// The registered object; none while nothing registered it.
std::shared_ptr<IKWNAntOptions> NAntOptions();

}  // namespace nant_options

}  // namespace quillon
