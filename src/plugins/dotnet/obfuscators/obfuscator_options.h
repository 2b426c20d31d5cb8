// Where the command-line programs of the three obfuscators are: installation-wide option
// objects that keep a path per program (one per XenoCode release, with a default release) and
// look for a program in the registry while no path is stored.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/base/reflection/enum_info.h"
#include "core/options/options_object.h"

namespace quillon {

class IRegistryStore;

QUILLON_ENUM(TXenoCodeVersion, XenoCode2004, XenoCode2005, XenoCode2006, XenoCode2007, XenoCode2008)

inline constexpr const char* kObfuscatorOptionsCategory = ".Net Tools";

class IKWDotfuscatorOptions : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{F2B2881A-ABAD-4794-9FAA-FD2776E47576}";
  virtual std::string GetDotfuscatorExe() = 0;
  virtual void SetDotfuscatorExe(const std::string& value) = 0;
};

class IKWDemeanorOptions : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{7EB77632-E733-4A44-96E8-E7B065DFD046}";
  virtual std::string GetDemeanorExe() = 0;
  virtual void SetDemeanorExe(const std::string& value) = 0;
};

class IKWXenoCodeOptions : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{440A5B72-91AA-4B04-9C9A-256CDCD99B18}";
  // The stored path of the release; an empty one is looked for in the registry first.
  virtual std::string GetXenoCodeExe(TXenoCodeVersion version) = 0;
  virtual void SetXenoCodeExe(TXenoCodeVersion version, const std::string& value) = 0;
  // The default release; one never stored is settled by the installed releases first.
  virtual TXenoCodeVersion GetXenoCodeVersion() = 0;
  virtual void SetXenoCodeVersion(TXenoCodeVersion value) = 0;

  std::string GetXenoCode2004Exe() { return GetXenoCodeExe(XenoCode2004); }
  std::string GetXenoCode2005Exe() { return GetXenoCodeExe(XenoCode2005); }
  std::string GetXenoCode2006Exe() { return GetXenoCodeExe(XenoCode2006); }
  std::string GetXenoCode2007Exe() { return GetXenoCodeExe(XenoCode2007); }
  std::string GetXenoCode2008Exe() { return GetXenoCodeExe(XenoCode2008); }
};

// The registry the detections read; the store of the special folders unless a test gives one.
std::shared_ptr<IRegistryStore> ObfuscatorRegistry();

class TKWDotfuscatorOptions : public TKWOptionsObject, public IKWDotfuscatorOptions {
  QUILLON_OPTIONS_CLASS(TKWDotfuscatorOptions, "Dotfuscator", ".Net Tools")
  QUILLON_CLASS(TKWDotfuscatorOptions, TKWOptionsObject)

 public:
  std::string GetOptionKey() override { return "Dotfuscator"; }
  void LoadOptions(IKWOptionsReader& reader) override;
  void SaveOptions(IKWOptionsWriter& writer) override;
  std::string GetDotfuscatorExe() override { return exe_; }
  void SetDotfuscatorExe(const std::string& value) override;
  // The registry's answer for an empty stored path, as loading asks it.
  static std::string Detect(IRegistryStore& store);

 private:
  std::string exe_;
};

class TKWDemeanorOptions : public TKWOptionsObject, public IKWDemeanorOptions {
  QUILLON_OPTIONS_CLASS(TKWDemeanorOptions, "Demeanor", ".Net Tools")
  QUILLON_CLASS(TKWDemeanorOptions, TKWOptionsObject)

 public:
  std::string GetOptionKey() override { return "Demeanor"; }
  void LoadOptions(IKWOptionsReader& reader) override;
  void SaveOptions(IKWOptionsWriter& writer) override;
  std::string GetDemeanorExe() override { return exe_; }
  void SetDemeanorExe(const std::string& value) override;
  static std::string Detect(IRegistryStore& store);

 private:
  std::string exe_;
};

class TKWXenoCodeOptions : public TKWOptionsObject, public IKWXenoCodeOptions {
  QUILLON_OPTIONS_CLASS(TKWXenoCodeOptions, "XenoCode", ".Net Tools")
  QUILLON_CLASS(TKWXenoCodeOptions, TKWOptionsObject)

 public:
  std::string GetOptionKey() override { return "XenoCode"; }
  // Neither goes through the base: the modified flag stays as it was.
  void LoadOptions(IKWOptionsReader& reader) override;
  void SaveOptions(IKWOptionsWriter& writer) override;
  std::string GetXenoCodeExe(TXenoCodeVersion version) override;
  void SetXenoCodeExe(TXenoCodeVersion version, const std::string& value) override;
  TXenoCodeVersion GetXenoCodeVersion() override;
  void SetXenoCodeVersion(TXenoCodeVersion value) override;

 private:
  std::string paths_[5];
  // A never-loaded object answers the first release, as the field starts there.
  TXenoCodeVersion version_ = XenoCode2004;
  bool defaultVersionNotSet_ = false;
};

namespace obfuscator_options {

// The registered objects; none while no host registered their classes.
std::shared_ptr<IKWDotfuscatorOptions> DotfuscatorOptions();
std::shared_ptr<IKWDemeanorOptions> DemeanorOptions();
std::shared_ptr<IKWXenoCodeOptions> XenoCodeOptions();

}  // namespace obfuscator_options

}  // namespace quillon
