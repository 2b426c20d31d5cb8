// The .NET hosting settings: the framework version the .NET tools default to, whether .NET
// actions run in an application domain of their own, and whether that domain is unloaded when
// a run ends. Machine settings under "CLRHOST".
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/options/options_object.h"

namespace quillon {

template <class Owner>
class TOptionTable;

class IKWCLROptions : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{0F388084-CBC3-4C25-86C6-A514B356E9EC}";
  virtual std::string GetHostedFrameworkVersion() = 0;
  virtual void SetHostedFrameworkVersion(const std::string& value) = 0;
  virtual TKWOptionsObject* GetImplementation() = 0;
  virtual bool GetUseCustomAppDomain() = 0;
  virtual void SetUseCustomAppDomain(bool value) = 0;
  virtual bool GetUnloadOnBuildEnd() = 0;
  virtual void SetUnloadOnBuildEnd(bool value) = 0;
};

class TKWCLROptions : public TKWOptionsObject, public IKWCLROptions {
  QUILLON_OPTIONS_CLASS(TKWCLROptions, ".NET Framework Version", "Tessera")

 public:
  TKWCLROptions() = default;

  std::string GetOptionKey() override { return "CLRHOST"; }
  // Reading assigns the fields directly: the modified flag stays as it was.
  void LoadOptions(IKWOptionsReader& reader) override;
  void SaveOptions(IKWOptionsWriter& writer) override;
  TKWOptionsObject* GetImplementation() override { return this; }

  std::string GetHostedFrameworkVersion() override { return hostedFrameworkVersion_; }
  // Marks a change only when the text differs, letter case included.
  void SetHostedFrameworkVersion(const std::string& value) override;
  bool GetUseCustomAppDomain() override { return customAppDomain_; }
  void SetUseCustomAppDomain(bool value) override;
  bool GetUnloadOnBuildEnd() override { return unloadOnBuildEnd_; }
  void SetUnloadOnBuildEnd(bool value) override;

 private:
  static const TOptionTable<TKWCLROptions>& Table();

  std::string hostedFrameworkVersion_ = "4.0";
  bool customAppDomain_ = true;
  bool unloadOnBuildEnd_ = false;
};

namespace clr_options {

// Registers the option class with the options service, icon "DOTNETOPT".
void Register();
// The registered object; none before Register and the options' loading.
std::shared_ptr<IKWCLROptions> CLROptions();
// "UseCustomAppDomain" of section "CLRHOST", read straight from the machine settings file
// under its lock: a value that is not 0 is true, and a missing value or one that is no integer
// (decimal, or hexadecimal after "0x") counts as true. The lock's errors pass.
bool GetUseCustomAppDomain();
// "4.0".
std::string GetHostedVersion();

}  // namespace clr_options

}  // namespace quillon
