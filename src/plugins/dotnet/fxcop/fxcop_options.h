// Where FxCopCmd.exe is: an installation-wide option object that keeps the path and looks for the
// stand-alone tool, then the development environment's copy, in the registry while none is stored.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/options/options_object.h"

namespace quillon {

class IRegistryStore;

class IKWFxCopOptions : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{2C78757E-11C6-4C36-88D8-0F7F7601A7FC}";
  // The stored path; an empty one is looked for first, again on every call while none is found.
  virtual std::string GetFxCopExe() = 0;
  virtual void SetFxCopExe(const std::string& value) = 0;
  // Every "$(FxCopDir)", without regard to case, becomes the tool's folder with its delimiter.
  virtual std::string ReplaceFxCopDir(const std::string& text) = 0;
};

class TKWFxCopOptions : public TKWOptionsObject, public IKWFxCopOptions {
  QUILLON_OPTIONS_CLASS(TKWFxCopOptions, "FxCop", ".Net Tools")
  QUILLON_CLASS(TKWFxCopOptions, TKWOptionsObject)

 public:
  std::string GetOptionKey() override { return "FxCop"; }
  void LoadOptions(IKWOptionsReader& reader) override;
  void SaveOptions(IKWOptionsWriter& writer) override;

  std::string GetFxCopExe() override;
  void SetFxCopExe(const std::string& value) override;
  std::string ReplaceFxCopDir(const std::string& text) override;

 private:
  // Each stores what it found (marking the object) or clears the path.
  void TryAutodetectStandaloneFxCop(IRegistryStore& store);
  void TryAutodetectVisualStudioFxCop(IRegistryStore& store);
  void Found(const std::string& path);

  std::string exe_;
};

namespace fxcop_options {

// The registered object; none while nothing registered the class.
std::shared_ptr<IKWFxCopOptions> FxCopOptions();
// ReplaceFxCopDir of the registered object; the text unchanged without one.
std::string ReplaceFxCopDir(const std::string& text);

}  // namespace fxcop_options

}  // namespace quillon
