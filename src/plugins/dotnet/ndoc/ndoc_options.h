// The NDoc option object: where the 1.2 and 1.3 consoles are, and the version the option page
// shows as the default. Section "NDoc".
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/base/reflection/enum_info.h"
#include "core/options/options_object.h"

namespace quillon {

QUILLON_ENUM(TNDocVersion, NDoc12, NDoc13)

class IKWNDocOptions : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{098849BD-2B99-4680-B11A-50E0A27575BC}";
  virtual std::string GetNDocLocation() = 0;
  virtual void SetNDocLocation(const std::string& value) = 0;
  virtual std::string GetNDoc13Location() = 0;
  virtual void SetNDoc13Location(const std::string& value) = 0;
  virtual TNDocVersion GetDefaultNDocVer() = 0;
  virtual void SetDefaultNDocVer(TNDocVersion value) = 0;
};

class TKWNDocOptions : public TKWOptionsObject, public IKWNDocOptions {
  QUILLON_OPTIONS_CLASS(TKWNDocOptions, "NDoc", "Help Compilers")
  QUILLON_CLASS(TKWNDocOptions, TKWOptionsObject)

 public:
  std::string GetOptionKey() override { return "NDoc"; }
  // Loading reads straight into the fields and marks nothing.
  void LoadOptions(IKWOptionsReader& reader) override;
  void SaveOptions(IKWOptionsWriter& writer) override;

  std::string GetNDocLocation() override { return location_; }
  void SetNDocLocation(const std::string& value) override;
  std::string GetNDoc13Location() override { return location13_; }
  void SetNDoc13Location(const std::string& value) override;
  // Shown and edited on the option page only: new actions start with 1.2 whatever it holds.
  TNDocVersion GetDefaultNDocVer() override { return defaultVersion_; }
  void SetDefaultNDocVer(TNDocVersion value) override;

 private:
  std::string location_;
  std::string location13_;
  TNDocVersion defaultVersion_ = NDoc12;
};

namespace ndoc_options {

// Registers the option class with the options service (nothing in the package calls it).
void Register();
// The registered object; none while nothing registered it.
std::shared_ptr<IKWNDocOptions> NDocOptions();

}  // namespace ndoc_options

}  // namespace quillon
