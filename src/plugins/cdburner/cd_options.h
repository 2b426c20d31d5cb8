// The disc package's machine settings: the user's burner aliases, each naming the burner string
// of one recorder, and the maximum image size new actions start with. Section "CDBurning".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/string_list.h"
#include "core/options/options_object.h"

namespace quillon {

class IKWCDOptions : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{371BB058-FBB2-4BBC-B193-804809BEABAD}";

  virtual TKWOptionsObject* GetImplementation() = 0;
  virtual const TStringList& GetBurnerAliases() = 0;
  virtual const TStringList& GetBurnerList() = 0;
  // Both setters copy the lines and mark the object; the other list is cut or padded with
  // empty lines to the same count, so a half-made change can never be saved out of step.
  virtual void SetBurnerAliases(const TStringList& value) = 0;
  virtual void SetBurnerList(const TStringList& value) = 0;
  virtual bool GetCaptureAllDebugMsgs() = 0;
  virtual void SetCaptureAllDebugMsgs(bool value) = 0;
  virtual int32_t GetDefaultMaxImageSize() = 0;
  virtual void SetDefaultMaxImageSize(int32_t value) = 0;
};

class TKWCDOptions : public TKWOptionsObject, public IKWCDOptions {
  QUILLON_OPTIONS_CLASS(TKWCDOptions, "CD/DVD Burning", "Other")
  QUILLON_CLASS(TKWCDOptions, TKWOptionsObject)

 public:
  TKWCDOptions() = default;

  std::string GetOptionKey() override { return "CDBurning"; }
  // Pairs are read from index 0 up to the first index where the alias or the burner is empty.
  void LoadOptions(IKWOptionsReader& reader) override;
  void SaveOptions(IKWOptionsWriter& writer) override;
  TKWOptionsObject* GetImplementation() override { return this; }

  const TStringList& GetBurnerAliases() override { return aliases_; }
  const TStringList& GetBurnerList() override { return burners_; }
  void SetBurnerAliases(const TStringList& value) override;
  void SetBurnerList(const TStringList& value) override;
  bool GetCaptureAllDebugMsgs() override { return captureAllDebugMsgs_; }
  void SetCaptureAllDebugMsgs(bool value) override;
  int32_t GetDefaultMaxImageSize() override { return defaultMaxImageSize_; }
  void SetDefaultMaxImageSize(int32_t value) override;

 private:
  static void MatchCount(TStringList& list, int count);

  bool captureAllDebugMsgs_ = false;
  TStringList aliases_;
  TStringList burners_;
  int32_t defaultMaxImageSize_ = 640;
};

namespace cd_options {

// Registers the option class with the options service, icon "CDOPTIONS".
void Register();
// The registered object; none while the package is not registered.
std::shared_ptr<IKWCDOptions> CDOptions();

}  // namespace cd_options

}  // namespace quillon
