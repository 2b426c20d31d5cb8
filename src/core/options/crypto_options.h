// The crypto options: which algorithm option objects encipher their protected settings with.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/options/options_object.h"

namespace quillon {

class ICryptoOptions : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{0D4C101E-76A1-408B-BA25-9D48E3F7E54A}";
  virtual TCryptoAlgorithm GetDefaultCryptoAlgorithm() = 0;
  // Takes effect at once for every option object; it does not mark the options modified.
  virtual void SetDefaultCryptoAlgorithm(TCryptoAlgorithm value) = 0;
};

// The setting is the option objects' shared default algorithm, so this object has no fields.
class TCryptoOptionsObject : public TKWOptionsObject, public ICryptoOptions {
  QUILLON_OPTIONS_CLASS(TCryptoOptionsObject, "Encryption", "Tessera")
 public:
  TKWOptionType GetOptionType() override { return ktUser; }
  std::string GetOptionKey() override { return "Tessera\\Encryption"; }
  void SaveOptions(IKWOptionsWriter& writer) override;
  // A number that names no algorithm loads as Blowfish: enciphering with no algorithm would
  // store empty texts in place of the protected settings.
  void LoadOptions(IKWOptionsReader& reader) override;

  TCryptoAlgorithm GetDefaultCryptoAlgorithm() override { return DefaultCryptoAlgorithm(); }
  void SetDefaultCryptoAlgorithm(TCryptoAlgorithm value) override {
    TKWOptionsObject::SetDefaultCryptoAlgorithm(value);
  }
};

// Registers the crypto options with the options service; the host program calls it.
void RegisterOptionsCrypto();
// The crypto options of the current options list, or empty when they are not registered.
std::shared_ptr<ICryptoOptions> CryptoOptions();

}  // namespace quillon
