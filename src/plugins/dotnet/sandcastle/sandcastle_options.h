// Where the Sandcastle documentation tools are: MRefBuilder, BuildAssembler and XslTransform,
// machine-wide settings in section "SandCastle", defaulting to the tool set's production folder
// under the program-files folder when a tool lies there.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/options/options_object.h"

namespace quillon {

class IKWSandCastleOptions : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{6F3B2E61-4C7A-4D85-9E0B-2A61C8D4F7B3}";
  virtual std::string GetMRefBuilderPath() = 0;
  virtual void SetMRefBuilderPath(const std::string& value) = 0;
  virtual std::string GetBuildAssemblerPath() = 0;
  virtual void SetBuildAssemblerPath(const std::string& value) = 0;
  virtual std::string GetXslTransformPath() = 0;
  virtual void SetXslTransformPath(const std::string& value) = 0;
};

class TKWSandCastleOptions : public TKWOptionsObject, public IKWSandCastleOptions {
  QUILLON_OPTIONS_CLASS(TKWSandCastleOptions, "SandCastle", ".Net Tools")
  QUILLON_CLASS(TKWSandCastleOptions, TKWOptionsObject)

 public:
  std::string GetOptionKey() override { return "SandCastle"; }
  // An empty stored path takes the tool in the program-files folder, when it exists there.
  void LoadOptions(IKWOptionsReader& reader) override;
  void SaveOptions(IKWOptionsWriter& writer) override;

  std::string GetMRefBuilderPath() override { return mrefBuilder_; }
  void SetMRefBuilderPath(const std::string& value) override;
  std::string GetBuildAssemblerPath() override { return buildAssembler_; }
  void SetBuildAssemblerPath(const std::string& value) override;
  std::string GetXslTransformPath() override { return xslTransform_; }
  void SetXslTransformPath(const std::string& value) override;

  // "<PROGRAMFILES>/Sandcastle/ProductionTools/<tool>" when that file exists, else empty.
  static std::string DefaultToolPath(const std::string& tool);

 private:
  void Set(std::string& field, const std::string& value);

  std::string mrefBuilder_;
  std::string buildAssembler_;
  std::string xslTransform_;
};

namespace sandcastle_options {

// Registers the option class with the options service (nothing in the package calls it).
void Register();
// The registered object; none while nothing registered it.
std::shared_ptr<IKWSandCastleOptions> SandCastleOptions();

}  // namespace sandcastle_options

}  // namespace quillon
