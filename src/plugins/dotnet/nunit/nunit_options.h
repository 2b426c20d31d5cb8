// The NUnit option object: where the 2.6 and 3.0 console runners are, machine-wide in section
// "NUnit"; an empty 2.6 location is looked for through NUnit's file associations.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/options/options_object.h"

namespace quillon {

class IRegistryStore;

class IKWNUnitOptions : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{D001E238-8E2F-490B-9085-A84484368DC6}";
  // Looks for the runner first while none is stored.
  virtual std::string GetNUnitLocation() = 0;
  virtual void SetNUnitLocation(const std::string& value) = 0;
  virtual std::string GetNUnit30Location() = 0;
  virtual void SetNUnit30Location(const std::string& value) = 0;
};

class TKWNUnitOptions : public TKWOptionsObject, public IKWNUnitOptions {
  QUILLON_OPTIONS_CLASS(TKWNUnitOptions, "NUnit", "Unit Testing")
  QUILLON_CLASS(TKWNUnitOptions, TKWOptionsObject)

 public:
  std::string GetOptionKey() override { return "NUnit"; }
  void LoadOptions(IKWOptionsReader& reader) override;
  void SaveOptions(IKWOptionsWriter& writer) override;

  std::string GetNUnitLocation() override;
  void SetNUnitLocation(const std::string& value) override;
  std::string GetNUnit30Location() override { return nunit30Location_; }
  void SetNUnit30Location(const std::string& value) override;

 private:
  // A runner found beside the program NUnit's files open with becomes the stored location,
  // without marking the object modified.
  void AutodetectNUnitPath();

  std::string nunitLocation_;
  std::string nunit30Location_;
};

namespace nunit_options {

// Registers the option class (nothing in the package calls it); with ide also its page.
void RegisterOptions(bool ide);
// The registered object; none while nothing registered it.
std::shared_ptr<IKWNUnitOptions> NUnitOptions();
// The console runner beside the program of an association's command ("<program>" "%1"), when
// both exist; empty otherwise.
std::string RunnerOfAssociation(std::string command);

}  // namespace nunit_options

}  // namespace quillon
